#include "storage/discovery/PlausibleConfiguration.h"

#include <cstdint>

#include "command/structures/PhysicalDriveMap.h"
#include "storage/discovery/ControllerDriveMaps.h"

namespace PlausibleConfiguration {

namespace {

namespace Maps = ControllerDriveMaps;

std::uint64_t countOf(PhysicalDriveMap const& map)
{
    std::uint64_t count = 0;
    for (std::uint64_t n = 0; n < map.size(); ++n) {
        count += map.isSet(n) ? 1 : 0;
    }
    return count;
}

// Some drive at or past the controller's physical unit count is named (a
// 16-byte map covers 128 drives whatever the controller addresses).
bool namesUnaddressable(PhysicalDriveMap const& map, std::uint64_t units)
{
    for (std::uint64_t n = units; n < map.size(); ++n) {
        if (map.isSet(n)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool judge(Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> const& configuration, BMICDevice const& controller)
{
    std::uint64_t const assigned = configuration.get()->wAssignedDrives;
    if (assigned == 0) {
        return true;
    }
    std::uint64_t const units = controller.maxPhysicalUnits();
    if (assigned > units) {
        return false;
    }
    PhysicalDriveMap const data = Maps::read<Maps::DriveAssignment>(configuration, controller);
    PhysicalDriveMap const spare = Maps::read<Maps::SpareAssignment>(configuration, controller);
    if (namesUnaddressable(data, units) || namesUnaddressable(spare, units)) {
        return false;
    }
    return countOf(data) <= assigned;
}

} // namespace PlausibleConfiguration
