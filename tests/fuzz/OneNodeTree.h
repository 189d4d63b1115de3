// The fixed tree of a harness whose one device node leads to the stand-in
// driver (controller reads sent straight to a node).
#pragma once

#include "MemoryPlatform.h"
#include "StandInDriver.h"
#include "command/CommandMod.h"
#include "sim/platform/SimulatedPlatform.h"

namespace Fuzz {

// Made on the first call, with the node at `path`; the same on every later
// call (a harness program has one such node).
inline Nodes& OneNodeTree(const char* path)
{
    static Nodes* nodes = [path] {
        Interface::CommandMod::InitializeModule(false);
        FixedTree([path](Sim::SimulatedPlatform& simulated) { simulated.AddDeviceNode(path, nullptr); });
        auto* made = new Nodes;
        made->Add(path);
        return made;
    }();
    return *nodes;
}

}  // namespace Fuzz
