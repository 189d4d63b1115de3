#pragma once

#include "command/controller/BMICDevice.h"
#include "command/structures/DriveMap.h"

// A bit per physical drive of a controller, indexed by the drive's controller
// index; all bits clear at construction. Users fill it themselves.
class PhysicalDriveMap : public DriveMap {
public:
    // 128 drives (16 bytes).
    PhysicalDriveMap();
    // 16 bytes when the controller addresses at most 128 physical drives,
    // else (maxPhysicalUnits + 7) / 8 bytes.
    explicit PhysicalDriveMap(BMICDevice const& device);
};
