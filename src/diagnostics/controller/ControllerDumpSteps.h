#pragma once

// The steps of the controller dump (ReadDeviceDiagnosticInfo::visit of an
// array controller) that read the Identify Controller reply after it was
// dumped: the bit annotations of its flag, mode and status members, the
// drive maps and the redundancy members. The frame and the chain of called
// dumps are in ControllerDump.cpp.

#include <cstdint>
#include <optional>
#include <set>

#include "command/structures/ControllerStructures.h"
#include "common/containers/CopyPtr.h"
#include "diagnostics/frame/DumpTree.h"

namespace Operations::ControllerDump {

using DumpTree::NodePtr;

// The Identify Controller reply as returned: at least the 1024 bytes of the
// fixed structure, more when the controller reports a longer one.
using IdentifyReply = Common::copy_ptr<_IDENTIFY_CONTROLLER>;

// Annotates the members of the "IDENTIFY_CONTROLLER" section `identify`, in
// this order: swapped-cable, controller and expand-disable flags; the three
// 128-bit drive maps; the redundancy members; the more swapped-cable and
// more controller flags; the yet-more controller flags; the yet-more
// swapped-cable flags; the even-more controller flags and the extra
// controller flags, each only when the reply declares it valid; and, only
// for a controller of more than 128 physical units, the extended drive maps
// (pseudo-members appended to the section), the encryption status and the
// reboot reasons. A member the section lacks loses only its annotations.
void annotateIdentifyController(NodePtr const& identify, IdentifyReply const& reply, std::uint16_t maxPhysicalUnits);

// ---- Controller configuration (ControllerConfigurationDumps.cpp) -----------

// The controller parameters (64h) and the cache configuration status (C1h)
// as returned: 512 bytes, the cache status more when it reports a longer
// structure.
using ParametersReply = Common::copy_ptr<_CONTROLLER_PARAMETERS>;
using CacheStatusReply = Common::copy_ptr<_CACHE_CONFIG_STATUS>;

// What the controller parameters' annotations need besides the reply.
struct ParameterFacts {
    // Configured logical drives from Identify Controller; none when it
    // failed (elevator sort, rebuild and expand priority are then left out).
    std::optional<std::uint16_t> logicalDrives;
    bool rapidRebuild = false;
    // bFlags1 of feature page 14/5 when the page was read with that byte.
    std::optional<std::uint8_t> controllerParameterFlags;
    // The expander times are reported (spin-up time support).
    bool expanderTimes = false;
};

// Annotates the "CONTROLLER_PARAMETERS" section `section`, in this order:
// configuration flags, elevator sort, forced transfer mode and width,
// rebuild and expand priority, automatic drive slamming, path selection,
// drive configuration flags, the notify-driver flag (only with bit 1 of
// feature page 14/5's flags), connector mode flags, sanitize locks, the
// eighteen drive write cache policies, the expander times.
void annotateControllerParameters(NodePtr const& section, ParametersReply const& reply, ParameterFacts const& facts);

// What the cache configuration status' annotations need besides the reply.
struct CacheStatusFacts {
    std::set<std::uint32_t> logicalDrives;  // numbers of the existing logical drives
    std::uint16_t maxLogicalUnits = 0;
    bool backupStatus = false;  // backup-power and green-backup status supported
};

// Annotates the "CACHE_CONFIG_STATUS" section `section`, in this order:
// notes of the legacy cache-disabled map, read and write sizes, cache board,
// status flags, disable code (only while the cache is disabled), memory
// sizes, NVRAM load status, the extended cache-disabled map (pseudo-member,
// above 32 logical units; read only inside the reply), backup hardware
// errors and green backup flags (when supported), the backup power type.
void annotateCacheConfigStatus(NodePtr const& section, CacheStatusReply const& reply, CacheStatusFacts const& facts);

}  // namespace Operations::ControllerDump
