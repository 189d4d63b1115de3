#pragma once

#include "command/controller/BMICDevice.h"
#include "command/structures/DriveMap.h"

// A bit per logical drive of a controller, indexed by the logical drive
// number; all bits clear at construction. Users fill it themselves.
class LogicalDriveMap : public DriveMap {
public:
    // 32 drives (4 bytes).
    LogicalDriveMap();
    // 4 bytes when the controller addresses at most 32 logical drives, else
    // (maxLogicalUnits + 7) / 8 bytes.
    explicit LogicalDriveMap(BMICDevice const& device);
};
