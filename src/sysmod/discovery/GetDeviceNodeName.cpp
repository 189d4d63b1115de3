/*
 * Works out the /dev path for an adapter from its sysfs folder and writes it to the node field of
 * the caller's table. Driver-specific layouts are tried first, and nvme ends there. Other drivers
 * go on to look for a SCSI device of array controller type, through scsi_generic and bsg folders
 * or, when neither exists, through "generic" links. A node found that way replaces one from the
 * tlrix layout, which otherwise stands as the result.
 */
#include "common/streams/DebugLogger.h"
#include "sysmod/LogMasks.h"
#include "sysmod/discovery/StorageAdapterDiscovery.h"
#include "sysmod/sysfs/FMItem.h"

namespace Interface {
namespace SysMod {
namespace Discovery {

namespace {

// Peripheral device type 0Ch, storage array controller, as sysfs writes it.
constexpr char ARRAY_CONTROLLER_TYPE[] = "12";

// The first entry of `directory` whose name matches `pattern`, as a path; empty when none.
std::string Look(const std::string& directory, const std::string& pattern)
{
    return FMDirectory(directory).FindFirstChild(pattern, false);
}

// True when the SCSI device that holds `entry` (its parent folder) is a
// storage array controller.
bool IsArrayController(const FMItem& entry)
{
    // Compares only the first two characters, so text after them is ignored; an empty read, as
    // from a device without a type, doesn't match.
    const std::string type = FMRegularFile(FMItem::dirName(entry.path()) + "/type").ReadLine();
    return type.compare(0, 2, ARRAY_CONTROLLER_TYPE) == 0;
}

// Looks for unit 0 of the controller in two layouts. Once "disk0" exists it decides the result,
// and the "tlrix*" folder is not tried.
bool FindTlrixNode(const std::string& directory, Core::SysMod::DeviceInfoArray& fields)
{
    const std::string disk = Look(directory, "disk0");
    if (!disk.empty()) {
        const std::string name = FMItem::baseName(Look(disk, "block:tlrix!c*d0"));
        // The prefix "block:tlrix!" is 12 characters long, so "block:tlrix!c0d0" gives
        // "/dev/tlrix/c0d0". The size test also keeps substr from throwing when nothing matched.
        if (name.size() >= 12) {
            fields[Core::SysMod::DEVICE_INFO_NODE] = "/dev/tlrix/" + name.substr(12);
            return true;
        }
        return false;
    }
    const std::string controller = Look(directory, "tlrix*");
    if (!controller.empty()) {
        const std::string unit = Look(controller, "c*d0");
        if (!unit.empty()) {
            fields[Core::SysMod::DEVICE_INFO_NODE] = "/dev/tlrix/" + FMItem::baseName(unit);
            return true;
        }
    }
    return false;
}

void FindNvmeNode(const std::string& directory, Core::SysMod::DeviceInfoArray& fields)
{
    const std::string block = Look(directory, "block");
    if (!block.empty()) {
        const std::string found = Look(block, "nvme*");
        const std::string name = found.empty() ? std::string() : FMItem::baseName(found);
        // Cutting at the last 'n' drops the namespace and leaves the controller's node: "nvme0n1"
        // becomes "/dev/nvme0".
        const std::size_t last = name.rfind('n');
        fields[Core::SysMod::DEVICE_INFO_NODE] = "/dev/" + (last == std::string::npos ? name : name.substr(0, last));
        return;
    }
    const std::string controller = Look(directory, "nvme");
    if (!controller.empty()) {
        const std::string found = Look(controller, "nvme*");
        fields[Core::SysMod::DEVICE_INFO_NODE] = "/dev/" + (found.empty() ? std::string() : FMItem::baseName(found));
    }
}

}  // namespace

bool GetDeviceNodeName(FMDirectory& directory, const std::string& driverName, Core::SysMod::DeviceInfoArray& fields)
{
    const std::string path = directory.path();
    bool tlrixFound = false;
    if (driverName == "tlrix") {
        tlrixFound = FindTlrixNode(path, fields);
    } else if (driverName == "nvme") {
        FindNvmeNode(path, fields);
        // False here even when the node field was filled, so for nvme the field carries the
        // result, not the return value.
        return false;
    }

    // Every descendant named scsi_generic, then every one named bsg: the
    // tree walked once for both.
    Common::list<FMItem> entries;
    Common::list<FMItem> bsgEntries;
    directory.FindChildrenOfEach(
        {{"scsi_generic", true, &entries}, {"bsg", driverName != "smartpqi", &bsgEntries}});
    // Appended after the scsi_generic entries, so an array controller reachable both ways gets its
    // sg node.
    for (const FMItem& entry : bsgEntries) {
        entries.push_back(entry);
    }
    if (!entries.empty()) {
        for (const FMItem& entry : entries) {
            if (!IsArrayController(entry)) {
                continue;
            }
            const std::string generic = Look(entry.path(), "sg*");
            // Without an sg child the node is named after the SCSI device's folder:
            // ".../0:3:0:0/bsg" gives "/dev/bsg/0:3:0:0".
            fields[Core::SysMod::DEVICE_INFO_NODE] = generic.empty()
                                           ? "/dev/bsg/" + FMItem::baseName(FMItem::dirName(entry.path()))
                                           : "/dev/" + FMItem::baseName(generic);
            Common::DebugLogger::Log(Core::SysMod::LOG_DISCOVERY, "Found adapter generic scsi node. Node: %s",
                                     fields[Core::SysMod::DEVICE_INFO_NODE].c_str());
            return true;
        }
        // Folders were found but none belongs to an array controller; the "generic" links are not
        // searched then.
        return tlrixFound;
    }

    Common::list<FMItem> generics;
    directory.FindChildren("generic", generics, true, true);
    for (FMItem& entry : generics) {
        if (!IsArrayController(entry)) {
            continue;
        }
        FMSymLink link(entry.path());
        const std::string target = FMItem::baseName(link.ReadLink());
        // A link ending in "sg2" gives "/dev/sg2". The first array controller settles the search,
        // whether or not its link names an sg node.
        if (link.isSymLink() && target.compare(0, 2, "sg") == 0) {
            fields[Core::SysMod::DEVICE_INFO_NODE] = "/dev/" + target;
            return true;
        }
        return tlrixFound;
    }
    return tlrixFound;
}

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
