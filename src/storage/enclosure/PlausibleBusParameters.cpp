#include "storage/enclosure/PlausibleBusParameters.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "command/structures/PhysicalDriveMap.h"
#include "storage/discovery/ControllerDriveMaps.h"

namespace PlausibleBusParameters {

namespace {

namespace Maps = ControllerDriveMaps;

constexpr unsigned ROOM = 16;  // entries of each device number list

// The first of the first `count` device numbers (a count past the list is
// read as the whole list) that is past the controller's units; none when
// every one is addressable.
std::optional<std::uint16_t> firstUnaddressable(std::uint16_t const (&numbers)[ROOM], unsigned count,
                                                std::uint64_t units)
{
    for (unsigned i = 0; i < count && i < ROOM; ++i) {
        if (numbers[i] >= units) {
            return numbers[i];
        }
    }
    return std::nullopt;
}

} // namespace

std::string implausibility(Common::copy_ptr<_SENSE_BUS_PARAMETERS> const& parameters, BMICDevice const& controller)
{
    _SENSE_BUS_PARAMETERS const& bus = *parameters.get();
    std::uint64_t const units = controller.maxPhysicalUnits();
    // Made only for an answer that is wrong.
    auto const beyond = [units](std::string const& what) {
        return what + "; the controller addresses " + std::to_string(units);
    };
    // Packed members: copied, never referenced.
    std::uint16_t seps[ROOM];
    std::uint16_t expanders[ROOM];
    static_assert(sizeof seps == sizeof bus.wSEPDeviceNumbers && sizeof expanders == sizeof bus.wExpanderDeviceNumbers);
    std::memcpy(seps, bus.wSEPDeviceNumbers, sizeof seps);
    std::memcpy(expanders, bus.wExpanderDeviceNumbers, sizeof expanders);
    if (std::optional<std::uint16_t> const sep = firstUnaddressable(seps, bus.bSEPCount, units)) {
        return beyond("SEP " + std::to_string(*sep) + " listed");
    }
    if (std::optional<std::uint16_t> const expander = firstUnaddressable(expanders, bus.bExpanderCount, units)) {
        return beyond("expander " + std::to_string(*expander) + " listed");
    }
    PhysicalDriveMap const installed = Maps::read<Maps::InstalledDrive>(parameters, controller);
    for (std::uint64_t n = units; n < installed.size(); ++n) {
        if (installed.isSet(n)) {
            return beyond("installed drive " + std::to_string(n) + " named");
        }
    }
    return std::string();
}

bool judge(Common::copy_ptr<_SENSE_BUS_PARAMETERS> const& parameters, BMICDevice const& controller)
{
    return implausibility(parameters, controller).empty();
}

bool read(Command& sense, BMICDevice& sender)
{
    return sense(sender) && judge(sense.buffer(), sender);
}

} // namespace PlausibleBusParameters
