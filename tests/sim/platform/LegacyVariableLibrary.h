#pragma once

// A stand-in for the server health driver's interface library, which serves
// the legacy ROM variables of a legacy-BIOS server: installed on a simulated
// platform at the library's path (a link to a versioned name, so the
// program takes the four-argument call form), answering reads and writes of
// the variables held here. One at a time: its entry points are plain
// functions sharing the live instance. Going, it makes the program forget
// the library again.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/platform/SimulatedPlatform.h"

namespace Sim {

class LegacyVariableLibrary {
public:
    explicit LegacyVariableLibrary(SimulatedPlatform& platform);
    ~LegacyVariableLibrary();
    LegacyVariableLibrary(const LegacyVariableLibrary&) = delete;
    LegacyVariableLibrary& operator=(const LegacyVariableLibrary&) = delete;

    // Variables by name; a read of another name fails, a write stores it.
    std::map<std::string, std::vector<std::uint8_t>> variables;
    // How many reads arrived, by name.
    std::map<std::string, unsigned> reads;
};

}  // namespace Sim
