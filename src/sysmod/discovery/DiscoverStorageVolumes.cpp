#include <mntent.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "common/text/Conversion.h"
#include "common/text/Strings.h"
#include "sysmod/Platform.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/discovery/DiscoveryFailures.h"
#include "sysmod/discovery/StorageVolumeDiscovery.h"
#include "sysmod/discovery/VitalProductData.h"
#include "sysmod/sysfs/FMItem.h"
#include "sysmod/sysfs/FileSystemSnapshot.h"
#include "sysmod/transport/IoctlRequests.h"
#include "sysmod/transport/OpenDeviceNode.h"
#include "sysmod/transport/SendIOCTL.h"

namespace Interface {
namespace SysMod {
namespace Discovery {

using namespace Core::SysMod;

Common::map<std::string, std::string> s_PartitionMountMap;

namespace {

constexpr std::size_t IDENTIFY_SIZE = 512;
constexpr char ZERO_UNIQUE_ID[] = "00000000000000000000000000000000";

// The RAID driver's volume information record.
struct LunInfo {
    std::uint32_t lunID;
    std::int32_t openCount;
    std::int32_t partitions;
};
static_assert(sizeof(LunInfo) == 12);

void ReadMountTable(const char* path, bool swapOnly)
{
    std::string content = ReadSystemFile(path);
    if (content.empty()) {
        return;
    }
    std::FILE* stream = ::fmemopen(content.data(), content.size(), "r");
    if (stream == nullptr) {
        return;
    }
    struct mntent entry{};
    char buffer[4096];
    while (::getmntent_r(stream, &entry, buffer, sizeof buffer) != nullptr) {
        // The names are matched against volume nodes, whose control
        // characters are blanks: the same rule here.
        const std::string name = Common::ControlsToSpaces(entry.mnt_fsname != nullptr ? entry.mnt_fsname : "");
        const std::string directory = Common::ControlsToSpaces(Common::Trim(entry.mnt_dir != nullptr ? entry.mnt_dir : ""));
        if (swapOnly && directory != "swap") {
            continue;
        }
        const auto found = s_PartitionMountMap.find(name);
        if (found == s_PartitionMountMap.end()) {
            s_PartitionMountMap[name] = directory;
        } else {
            found->second += "," + directory;
        }
    }
    std::fclose(stream);
}

// The first line of a sysfs file, its control characters blanks, trimmed.
std::string FirstLine(const std::string& path)
{
    return Common::Trim(Common::ControlsToSpaces(FMRegularFile(path).ReadLine()));
}

// The size and removable tests on the entries of `directory`.
bool Keep(const std::string& directory, bool aacraid)
{
    bool keep = true;
    FMRegularFile size(directory + "/size");
    if (size.isRegularFile() && Common::Trim(size.ReadLine()) == "0") {
        keep = false;
    }
    FMRegularFile removable(directory + "/removable");
    if (removable.isRegularFile() && !aacraid) {
        keep = keep && Common::Trim(removable.ReadLine()) != "1";
    }
    return keep;
}

// True when `path` is `folder` or lies below it.
bool Below(const std::string& path, const std::string& folder)
{
    if (folder.empty() || path.compare(0, folder.size(), folder) != 0) {
        return false;
    }
    return path.size() == folder.size() || path[folder.size()] == '/' || folder.back() == '/';
}

// One page of the volume's vital product data: true when it answered GOOD
// and whole. What failed is noted against the volume's node under
// `structure` (DiscoveryFailures.h); `delivered` says whether the command
// reached the volume.
bool InquiryVolumePage(const OpenDeviceNode& node, const std::string& volumeNode, std::uint8_t code,
                       const char* structure, VitalProductDataPage& page, bool& delivered)
{
    DiscoveryFailure failure;
    failure.structure = structure;
    bool good = false;
    delivered = InquiryVitalProductData(node, code, page, nullptr, &failure, &good);
    if (!good) {
        NoteDiscoveryFailure(volumeNode, std::move(failure));
    }
    return good;
}

// Serial number and unique identifier from the vital product data; true
// when the volume answered the list of pages. `identified` tells that
// field 18 is filled. A page that did not come whole gives nothing (its
// end never came); a list cut short gives the pages it names.
bool ReadVitalProductData(const OpenDeviceNode& node, DeviceInfoArray& fields, bool& identified)
{
    const std::string& volumeNode = fields[DEVICE_INFO_NODE];
    VitalProductDataPage page;
    bool delivered = false;
    InquiryVolumePage(node, volumeNode, 0x00, VOLUME_PAGE_LIST, page, delivered);
    if (!delivered) {
        return false;
    }
    bool serialPage = false;
    bool identifierPage = false;
    for (std::size_t i = 0; i < VitalProductDataLength(page); ++i) {
        serialPage = serialPage || page[VPD_PAGE_HEADER + i] == 0x80;
        identifierPage = identifierPage || page[VPD_PAGE_HEADER + i] == 0x83;
    }
    if (serialPage && InquiryVolumePage(node, volumeNode, 0x80, VOLUME_SERIAL_NUMBER_PAGE, page, delivered)) {
        UnitSerialNumber(page, fields[DEVICE_INFO_SERIAL_NUMBER]);
    }
    if (!fields[DEVICE_INFO_VOLUME_UNIQUE_ID].empty()) {
        identified = true;
        return true;
    }
    // The logical unit's own name, of whatever NAA length, wherever the page
    // has it: a disk's is 8 bytes (a SATA disk's from its identify data),
    // and some translating layers name the disk by vendor and model first.
    if (identifierPage && InquiryVolumePage(node, volumeNode, 0x83, VOLUME_IDENTIFICATION_PAGE, page, delivered)) {
        LogicalUnitName(page, fields[DEVICE_INFO_VOLUME_UNIQUE_ID]);
    }
    identified = !fields[DEVICE_INFO_VOLUME_UNIQUE_ID].empty();
    return true;
}

// Serial number and world-wide name from the ATA identify data: true when
// the device answered.
bool ReadIdentify(const OpenDeviceNode& node, DeviceInfoArray& fields)
{
    std::uint8_t identify[IDENTIFY_SIZE] = {};
    std::uint32_t error = 0;
    if (!SendIOCTL(node.descriptor(), REQUEST_HDIO_GET_IDENTITY, identify, error, SEND_IOCTL_MAX_CALLS)) {
        return false;
    }
    if (fields[DEVICE_INFO_SERIAL_NUMBER].empty()) {
        fields[DEVICE_INFO_SERIAL_NUMBER] = Common::Trim(std::string(reinterpret_cast<const char*>(identify + 20), 20));
    }
    if (fields[DEVICE_INFO_VOLUME_UNIQUE_ID].empty()) {
        // Words 108 to 111, each word high byte first.
        const std::uint8_t name[8] = {identify[217], identify[216], identify[219], identify[218],
                                      identify[221], identify[220], identify[223], identify[222]};
        const std::string text = Conversion::arrayToString(name, sizeof name, "");
        if (text != "0000000000000000") {
            fields[DEVICE_INFO_VOLUME_UNIQUE_ID] = text;
        }
    }
    return true;
}

// The volumes of one adapter, appended to `volumes`.
int DiscoverVolumesOf(const std::string& adapterInfo, Common::list<std::string>& volumes)
{
    s_PartitionMountMap.clear();
    ReadMountTable("/etc/mtab", false);
    ReadMountTable("/etc/fstab", true);

    DeviceInfoArray adapter;
    toPropertyTable(adapterInfo, adapter);
    const std::string& driver = adapter[DEVICE_INFO_DRIVER_ID];
    const std::string& adapterType = adapter[DEVICE_INFO_DEVICE_TYPE];
    const bool aacraid = driver == "aacraid";
    const std::string pattern = driver == "tlrix" ? "tlrix*" : driver == "nvme" ? "nvme*" : "*";
    Common::list<FMItem> entries;
    if (FMDirectory("/sys/block").FindChildren(pattern, entries, false, false) == 0) {
        return 0;
    }

    int count = 0;
    for (FMItem& entry : entries) {
        std::string resolved = entry.canonicalName();
        bool keep = true;
        bool oldLayout = false;
        if (entry.isSymLink()) {
            keep = Keep(resolved, aacraid);
        } else if (entry.isDirectory()) {
            keep = Keep(entry.path(), aacraid);
            const std::string device = FMDirectory(entry.path()).FindFirstChild("device", false);
            if (!device.empty()) {
                resolved = FMItem(device).canonicalName();
                oldLayout = true;
            }
        }
        if (!keep || !Below(resolved, adapter[DEVICE_INFO_BASE_ID])) {
            continue;
        }

        DeviceInfoArray fields;
        fields[DEVICE_INFO_BASE_ID] = resolved;
        fields[DEVICE_INFO_DRIVER_ID] = driver;
        fields[DEVICE_INFO_VOLUME_IN_USE] = "UNKNOWN";
        std::string name = entry.baseName();
        const std::size_t bang = name.find('!');
        if (bang != std::string::npos) {
            name[bang] = '/';
        }
        fields[DEVICE_INFO_NODE] = "/dev/" + name;
        fields[DEVICE_INFO_VOLUME_OS_NAME] = fields[DEVICE_INFO_NODE];

        const std::string deviceFolder = oldLayout ? resolved : FMItem(resolved + "/device").canonicalName();
        if (deviceFolder.empty() || !FMItem(deviceFolder).isDirectory()) {
            continue;
        }
        fields[DEVICE_INFO_VOLUME_UNIQUE_ID] = FirstLine(deviceFolder + "/unique_id");
        if (fields[DEVICE_INFO_VOLUME_UNIQUE_ID] == ZERO_UNIQUE_ID && aacraid) {
            fields[DEVICE_INFO_VOLUME_UNIQUE_ID].clear();
        }
        const std::string vendor = FirstLine(deviceFolder + "/vendor");
        const std::string model = FirstLine(deviceFolder + "/model");
        if (!vendor.empty() && !model.empty()) {
            fields[DEVICE_INFO_DEVICE_MODEL] = vendor + std::string(vendor.size() < 8 ? 8 - vendor.size() : 0, ' ') + model;
        } else {
            fields[DEVICE_INFO_DEVICE_MODEL] = fields[DEVICE_INFO_NODE];
        }

        bool scsi = false;
        bool ata = false;
        // What failed is what this discovery's reads met.
        for (const char* structure : {VOLUME_PAGE_LIST, VOLUME_SERIAL_NUMBER_PAGE, VOLUME_IDENTIFICATION_PAGE}) {
            NoteDiscoverySuccess(fields[DEVICE_INFO_NODE], structure);
        }
        const OpenDeviceNode node(fields, true);
        if (node.isOpen() && driver != "nvme") {
            if (adapterType == "ARRAY_CONTROLLER" && driver == "tlrix" && !node.isBSGNode()) {
                LunInfo information{};
                std::uint32_t error = 0;
                if (SendIOCTL(node.descriptor(), REQUEST_TLRIX_GETLUNINFO, &information, error, SEND_IOCTL_MAX_CALLS)) {
                    fields[DEVICE_INFO_VOLUME_IN_USE] = information.openCount > 1 ? "YES" : "NO";
                }
            }
            bool identified = false;
            scsi = ReadVitalProductData(node, fields, identified);
            if (!identified) {
                const std::string& pciClass = adapter[DEVICE_INFO_PCI_DEVICE_CLASS];
                const std::string subclass = pciClass.size() >= 4 ? pciClass.substr(2, 2) : std::string();
                if (subclass == "01" || subclass == "05" || subclass == "06") {
                    ata = ReadIdentify(node, fields);
                }
            }
        }

        if (adapterType == "ARRAY_CONTROLLER") {
            fields[DEVICE_INFO_BUS_TYPE] = "RAID";
        } else if (adapterType == "CSMI_HBA") {
            fields[DEVICE_INFO_BUS_TYPE] = "SCSI";
        } else if (driver == "nvme") {
            fields[DEVICE_INFO_PROTOCOL_TYPE] = "5";
            fields[DEVICE_INFO_BUS_TYPE] = "NVME";
        } else {
            fields[DEVICE_INFO_BUS_TYPE] = scsi ? "SCSIPT" : ata ? "ATA" : "OTHER";
        }
        volumes.push_back(toDeviceInfo(fields));
        ++count;
    }
    return count;
}

}  // namespace

int DiscoverStorageVolumes(const std::string& adapterInfo, Common::list<std::string>& volumes)
{
    // Once per adapter and walk: each volume answers its identity pages once.
    // Only these fields of the adapter's matter: callers with other texts
    // for the same adapter share the answer.
    const FileSystemWalk walk;
    DeviceInfoArray adapter;
    toPropertyTable(adapterInfo, adapter);
    const std::string key = PackTexts({"volumes", adapter[DEVICE_INFO_BASE_ID], adapter[DEVICE_INFO_DRIVER_ID],
                                       adapter[DEVICE_INFO_DEVICE_TYPE], adapter[DEVICE_INFO_PCI_DEVICE_CLASS]});
    const std::string found = FileSystemSnapshot::Current()->Remembered(key, [&] {
            Common::list<std::string> discovered;
            DiscoverVolumesOf(adapterInfo, discovered);
            return PackTexts(std::vector<std::string>(discovered.begin(), discovered.end()));
        });
    int count = 0;
    for (std::string& volume : UnpackTexts(found)) {
        volumes.push_back(std::move(volume));
        ++count;
    }
    return count;
}

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
