/*
 * Looks below the adapter's folder for the driver's fast path attribute and turns its first line
 * into field 14, with "NO" written first so that each early return leaves a valid answer.
 */
#include "sysmod/discovery/StorageAdapterDiscovery.h"
#include "sysmod/sysfs/FMItem.h"

namespace Interface {
namespace SysMod {
namespace Discovery {

void PublishDriverSPORVINSupport(FMDirectory& directory, Core::SysMod::DeviceInfoArray& fields)
{
    fields[Core::SysMod::DEVICE_INFO_DRIVER_IO_BYPASS] = "NO";
    if (fields[Core::SysMod::DEVICE_INFO_DRIVER_ID] == "tlrix") {
        return;
    }
    const std::string path = directory.FindFirstChild("qv_ssd_vela_path_status", true);
    if (path.empty()) {
        return;
    }
    FMRegularFile attribute(path);
    if (!attribute.isRegularFile()) {
        return;
    }
    // Any line without "enabled" in it, an empty one included, counts as disabled.
    fields[Core::SysMod::DEVICE_INFO_DRIVER_IO_BYPASS] =
        attribute.ReadLine().find("enabled") != std::string::npos ? "YES:ENABLED" : "YES:DISABLED";
}

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
