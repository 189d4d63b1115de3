#include "storage/enclosure/PlausibleBusParameters.h"

#include <cstdint>
#include <cstring>

#include "command/structures/PhysicalDriveMap.h"
#include "storage/discovery/ControllerDriveMaps.h"

namespace PlausibleBusParameters {

namespace {

namespace Maps = ControllerDriveMaps;

constexpr unsigned ROOM = 16;  // entries of each device number list

// None of the first `count` device numbers (a count past the list is read
// as the whole list) is past the controller's units.
bool listedAddressable(std::uint16_t const (&numbers)[ROOM], unsigned count, std::uint64_t units)
{
    for (unsigned i = 0; i < count && i < ROOM; ++i) {
        if (numbers[i] >= units) {
            return false;
        }
    }
    return true;
}

} // namespace

bool judge(Common::copy_ptr<_SENSE_BUS_PARAMETERS> const& parameters, BMICDevice const& controller)
{
    _SENSE_BUS_PARAMETERS const& bus = *parameters.get();
    std::uint64_t const units = controller.maxPhysicalUnits();
    // Packed members: copied, never referenced.
    std::uint16_t seps[ROOM];
    std::uint16_t expanders[ROOM];
    static_assert(sizeof seps == sizeof bus.wSEPDeviceNumbers && sizeof expanders == sizeof bus.wExpanderDeviceNumbers);
    std::memcpy(seps, bus.wSEPDeviceNumbers, sizeof seps);
    std::memcpy(expanders, bus.wExpanderDeviceNumbers, sizeof expanders);
    if (!listedAddressable(seps, bus.bSEPCount, units) || !listedAddressable(expanders, bus.bExpanderCount, units)) {
        return false;
    }
    PhysicalDriveMap const installed = Maps::read<Maps::InstalledDrive>(parameters, controller);
    for (std::uint64_t n = units; n < installed.size(); ++n) {
        if (installed.isSet(n)) {
            return false;
        }
    }
    return true;
}

bool read(Command& sense, BMICDevice& sender)
{
    return sense(sender) && judge(sense.buffer(), sender);
}

} // namespace PlausibleBusParameters
