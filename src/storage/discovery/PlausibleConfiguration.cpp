/*
 * Tests a configuration reply against the controller's physical unit count and against itself, and
 * words the first contradiction it meets. The drive count is tried first because it needs no map,
 * then the data map, the spare map, and last the data map's tally against the stated count. The
 * first failure ends the check, so later tests may rely on the earlier ones having passed.
 */
#include "storage/discovery/PlausibleConfiguration.h"

#include <cstdint>
#include <optional>
#include <string>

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

// The first drive at or past the controller's physical unit count that is
// named (a 16-byte map covers 128 drives whatever the controller
// addresses); none when every named drive is addressable.
std::optional<std::uint64_t> firstUnaddressable(PhysicalDriveMap const& map, std::uint64_t units)
{
    // Starting at the unit count skips every addressable drive. With 64 units and drives 3 and 70
    // named, the answer is 70; when the map is no larger than the unit count, the loop does not
    // run.
    for (std::uint64_t n = units; n < map.size(); ++n) {
        if (map.isSet(n)) {
            return n;
        }
    }
    return std::nullopt;
}

std::string drives(std::uint64_t count)
{
    return std::to_string(count) + (count == 1 ? " drive" : " drives");
}

} // namespace

std::string implausibility(Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> const& configuration, BMICDevice const& controller)
{
    std::uint64_t const assigned = configuration.get()->wAssignedDrives;
    // A zero count returns before either map is read, so bits left set in them are not judged.
    if (assigned == 0) {
        return std::string();
    }
    std::uint64_t const units = controller.maxPhysicalUnits();
    // Made only for an answer that is wrong.
    auto const beyond = [units](std::string const& what) {
        return what + "; the controller addresses " + std::to_string(units);
    };
    if (assigned > units) {
        return beyond("built on " + drives(assigned));
    }
    PhysicalDriveMap const data = Maps::read<Maps::DriveAssignment>(configuration, controller);
    if (std::optional<std::uint64_t> const drive = firstUnaddressable(data, units)) {
        return beyond("data drive " + std::to_string(*drive) + " named");
    }
    PhysicalDriveMap const spare = Maps::read<Maps::SpareAssignment>(configuration, controller);
    if (std::optional<std::uint64_t> const drive = firstUnaddressable(spare, units)) {
        return beyond("spare drive " + std::to_string(*drive) + " named");
    }
    // Fewer names than the count pass: 2 named on a count of 3 is accepted. Spares are not
    // tallied.
    if (std::uint64_t const named = countOf(data); named > assigned) {
        return std::to_string(named) + " data drives named; built on " + std::to_string(assigned);
    }
    return std::string();
}

} // namespace PlausibleConfiguration
