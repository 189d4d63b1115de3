#pragma once

#include <cstdint>

#include "command/ControllerStructures.h"
#include "common/CopyPtr.h"

// The number of logical drives the controller reports configured: the
// identify data's bConfiguredLogicalDrives, or its wExtendedLogicalUnitCount
// when that byte is FFh.
inline std::uint32_t configuredLogicalDrives(Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify)
{
    _IDENTIFY_CONTROLLER const& data = *identify.get();
    return data.bConfiguredLogicalDrives == 0xFF ? data.wExtendedLogicalUnitCount : data.bConfiguredLogicalDrives;
}
