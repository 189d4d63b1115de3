#pragma once

// The steps of the logical drive dump (ReadDeviceDiagnosticInfo::visit of a
// logical drive), each reading one controller structure of the drive into
// the dump root: the configuration and status steps here, the frame with
// the identify, mirror pair and vital product data steps in
// LogicalDriveDump.cpp. A step whose command fails leaves its error section
// and nothing else.

#include <array>
#include <cstdint>

#include "command/controller/BMICDevice.h"
#include "command/structures/DriveMap.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "diagnostics/frame/DumpTree.h"
#include "diagnostics/frame/IdentifyAfterComingUp.h"

namespace Operations::LogicalDriveDump {

using DumpTree::NodePtr;

// The data and spare drives 0 to 127 of the drive (drive n at bit n mod 8 of
// byte n div 8), filled by the configuration step, read by the status and
// mirror pair steps; clear when the configuration could not be read.
using AssignedDrives = std::array<unsigned char, 16>;

inline bool isAssigned(AssignedDrives const& drives, unsigned n)
{
    return n < 128 && (drives[n / 8] >> (n % 8) & 1u) != 0;
}

// What every step is given.
struct Context {
    ReadDeviceDiagnosticInfo& reader;
    BMICDevice& bmic;
    std::uint16_t number;
    NodePtr root;
    ReadDeviceDiagnosticInfo::DevicePtr device;
};

using DumpAnnotation::bytesOf;
using DumpAnnotation::numberAt;

// A copy of the 16-byte drive map at `offset`, zero where the buffer ends.
template <class Buffer>
AssignedDrives mapAt(Buffer const& buffer, std::uint64_t offset)
{
    AssignedDrives map{};
    for (std::size_t i = 0; i < map.size(); ++i) {
        map[i] = static_cast<unsigned char>(numberAt(buffer, offset + i, 1));
    }
    return map;
}

// A section named `name` appended to the root, then filled by the dump.
template <class Buffer>
NodePtr dumpSection(Context const& context, char const* name, Buffer const& buffer)
{
    NodePtr const section = DumpAnnotation::addStructure(context.root, name);
    context.reader.ProcessStructure(name, bytesOf(buffer), buffer.byteSize(), section, context.device);
    return section;
}

// Identify (10h), answering what it gave.
IdentifyAfterComingUp::Answer identifyStep(Context const& context);

// Configuration (50h): clears `assigned`, then fills it on success.
void configurationStep(Context const& context, AssignedDrives& assigned);

// Status (12h).
void statusStep(Context const& context, AssignedDrives const& assigned);

// Mirror drive pair information (5Dh), for a drive of a paired level only.
void mirrorPairStep(Context const& context, Core::Device const& drive, AssignedDrives const& assigned);

}  // namespace Operations::LogicalDriveDump
