// Runs inside the test guest: adapter, physical device, logical device,
// volume and extent discovery through the system-access seam against the
// real kernel, printing every device-info string it returns.
//
//   adapters count=<n> raid=<n> csmi=<n> nvme=<n> other=<n>
//   adapter <list> <k>               then the adapter's fields
//   physical <k> count=<n>           then "physical-device <kind>" blocks
//   logical <k> count=<n> external=<n> local=<n>
//   volume <k>                       then the volume's fields, its
//     information line and its extent lines
//
// Field lines are "  NN <label> <value>" for every non-empty field. Exits 0
// when every call returned; a crash is the failure this program looks for.
#include <cstdio>
#include <string>

#include "GuestSupport.h"
#include "sysmod/discovery/LogicalDeviceDiscovery.h"
#include "sysmod/discovery/PhysicalDeviceDiscovery.h"
#include "sysmod/discovery/StorageExtents.h"
#include "sysmod/discovery/StorageVolumeDiscovery.h"

using namespace Interface::SysMod::Discovery;

namespace {

void PrintVolume(std::size_t adapter, const std::string& volume)
{
    Guest::PrintDeviceInfo("volume " + std::to_string(adapter), volume);

    StorageVolumeInformation info;
    const bool ok = GetStorageVolumeInformation(volume, info);
    std::printf("  information ok=%d valid=0x%02x size=%llu logical=%llu physical=%llu cylinders=%llu heads=%llu "
                "sectors=%llu\n",
                ok ? 1 : 0, info.validFlags, static_cast<unsigned long long>(info.size),
                static_cast<unsigned long long>(info.logicalBlockSize),
                static_cast<unsigned long long>(info.physicalBlockSize), static_cast<unsigned long long>(info.cylinders),
                static_cast<unsigned long long>(info.heads), static_cast<unsigned long long>(info.sectorsPerTrack));

    Common::list<StorageExtentInfo> extents;
    const int count = DiscoverStorageExtents(volume, extents);
    Guest::PrintExtents(count, extents.begin(), extents.end());
}

}  // namespace

int main()
{
    const Guest::Adapters adapters = Guest::DiscoverAdapters();
    Guest::PrintAdapters(adapters);

    const auto all = adapters.All();
    for (std::size_t k = 0; k < all.size(); ++k) {
        const std::string& adapter = all[k].second;

        PhysicalDeviceMap physical;
        const int found = DiscoverUnmaskedPhysicalDevices(adapter, physical);
        std::printf("physical %zu count=%d\n", k, found);
        for (const auto& [kind, devices] : physical) {
            for (const std::string& device : devices) {
                Guest::PrintDeviceInfo("physical-device " + std::to_string(kind), device);
            }
        }

        Common::list<std::string> external;
        LogicalDeviceMap local;
        const unsigned listed = DiscoverUnmaskedLogicalDevices(adapter, external, local);
        std::printf("logical %zu count=%u external=%zu local=%zu\n", k, listed, external.size(), local.size());

        Common::list<std::string> volumes;
        DiscoverStorageVolumes(adapter, volumes);
        for (const std::string& volume : volumes) {
            PrintVolume(k, volume);
        }
    }
    return 0;
}
