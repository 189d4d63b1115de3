// Runs inside the test guest: the command layer's device iterators, as the
// layers above use them, with the command cache on, against the real
// kernel. Prints what realkernel_discovery prints for the same calls made
// straight to the system layer (without the volume information lines), so
// the host can compare the two, plus:
//
//   masked <k> logical0=<0|1> physical0=<0|1>
//                                    whether asking adapter k for logical
//                                    drive 0 and physical device 0 found one
//   cached adapters same=<0|1>       whether a second adapter iterator (from
//                                    the command cache) gave the same lists
//
// Exits 0 when every call returned.
#include <cstdio>
#include <string>

#include "GuestSupport.h"
#include "command/cache/CommandCache.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "command/iterators/LogicalDeviceIterator.h"
#include "command/iterators/PhysicalDeviceIterator.h"
#include "command/iterators/StorageAdapterIterator.h"
#include "command/iterators/StorageExtentIterator.h"
#include "command/iterators/StorageVolumeIterator.h"

namespace {

Guest::Adapters Iterate()
{
    const StorageAdapterIterator iterator;
    Guest::Adapters adapters;
    adapters.raid = iterator.raidControllers;
    adapters.csmi = iterator.csmiAdapters;
    adapters.nvme = iterator.nvmeDevices;
    adapters.other = iterator.otherAdapters;
    adapters.count = static_cast<std::int32_t>(adapters.All().size());
    return adapters;
}

// The device kinds a physical-device iterator groups by.
constexpr std::uint8_t DEVICE_KINDS[] = {0, 1, 5, 6, 7};

void Devices(std::size_t k, const std::string& adapter)
{
    const ConcreteSCSIDevice controller(adapter);

    PhysicalDeviceIterator physical(controller);
    std::size_t count = 0;
    for (const std::uint8_t kind : DEVICE_KINDS) {
        count += physical.size(kind);
    }
    std::printf("physical %zu count=%zu\n", k, count);
    for (const std::uint8_t kind : DEVICE_KINDS) {
        for (auto it = physical.begin(kind); it != physical.end(kind); ++it) {
            Guest::PrintDeviceInfo("physical-device " + std::to_string(kind), *it);
        }
    }

    LogicalDeviceIterator logical(controller);
    std::printf("logical %zu count=%zu external=%zu local=%zu\n", k,
                logical.logicalDevices.size() + logical.logicalDevicesByNumber.size(), logical.logicalDevices.size(),
                logical.logicalDevicesByNumber.size());

    // The lookups of one device that the lists lacked.
    const bool logical0 = logical.findInternal(0) != logical.logicalDevicesByNumber.end();
    const bool physical0 = !physical.GetDeviceInfo(controller, 0, 0).empty();
    std::printf("masked %zu logical0=%d physical0=%d\n", k, logical0 ? 1 : 0, physical0 ? 1 : 0);

    const StorageVolumeIterator volumes(adapter);
    for (const std::string& volume : volumes.volumes) {
        Guest::PrintDeviceInfo("volume " + std::to_string(k), volume);
        const StorageExtentIterator extents(volume);
        Guest::PrintExtents(static_cast<int>(extents.size()), extents.beginExtent(), extents.endExtent());
    }
}

}  // namespace

int main()
{
    SetCommandCacheState(true);
    const Guest::Adapters adapters = Iterate();
    Guest::PrintAdapters(adapters);

    const auto all = adapters.All();
    for (std::size_t k = 0; k < all.size(); ++k) {
        Devices(k, all[k].second);
    }

    const Guest::Adapters again = Iterate();
    std::printf("cached adapters same=%d\n", again.All() == all ? 1 : 0);
    return 0;
}
