/*
 * Reads a volume's size, geometry and block sizes, and lists its mounted extents: the whole disk
 * and its partitions. GetStorageVolumeInformation asks the opened node first and sysfs for what is
 * missing, and shares the answer within a walk by packing it as text. DiscoverStorageExtents opens
 * no node; it matches sysfs folder entries against s_PartitionMountMap, which it only reads, so
 * the map has to be filled beforehand. Both find the sysfs folder through BlockFolder.
 */
#include <cstdio>
#include <limits>

#include "common/text/Conversion.h"
#include "common/text/Strings.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/sysfs/FMItem.h"
#include "sysmod/transport/IoctlRequests.h"
#include "sysmod/sysfs/FileSystemSnapshot.h"
#include "sysmod/transport/OpenDeviceNode.h"
#include "sysmod/Platform.h"
#include "sysmod/transport/SendIOCTL.h"
#include "sysmod/discovery/StorageExtents.h"
#include "sysmod/discovery/StorageVolumeDiscovery.h"

namespace Interface {
namespace SysMod {
namespace Discovery {

using namespace Core::SysMod;

namespace {

// The sysfs "size" and "start" files count 512-byte units whatever the device's logical block size
// is, so this must not be replaced by that size.
constexpr std::uint64_t SECTOR_SIZE = 512;

// The HDIO_GETGEO record.
struct Geometry {
    // The kernel fills this record itself, so the order and widths of the members have to stay
    // those of its hd_geometry.
    std::uint8_t heads;
    std::uint8_t sectors;
    std::uint16_t cylinders;
    unsigned long start;
};

// The volume's sysfs block folder: field 3, or its "block*" child on the
// old layout.
std::string BlockFolder(const std::string& baseID, bool onlyWithoutSize)
{
    FMDirectory base(baseID);
    // With the flag set, a folder that has a "size" entry is already the block folder and is
    // returned as it is. Without the flag a "block*" child is preferred whenever there is one.
    if (onlyWithoutSize && !base.FindFirstChild("size", false).empty()) {
        return baseID;
    }
    const std::string block = base.FindFirstChild("block*", false);
    return block.empty() ? baseID : FMItem(block).canonicalName();
}

std::uint64_t ReadNumber(const std::string& path)
{
    return Conversion::toNumber<std::uint64_t>(Common::Trim(FMRegularFile(path).ReadLine()));
}

// Sectors to bytes; a count too large for 64 bits gives the largest value.
std::uint64_t Bytes(std::uint64_t sectors)
{
    // Dividing the limit avoids the overflow that multiplying first would cause. 2048 sectors give
    // 1048576 bytes; from 2^55 sectors on the product no longer fits and the result stays at the
    // largest value.
    return sectors > std::numeric_limits<std::uint64_t>::max() / SECTOR_SIZE ? std::numeric_limits<std::uint64_t>::max()
                                                                              : sectors * SECTOR_SIZE;
}

// The leading decimal number of a queue attribute; false when the file does not open.
bool ReadQueueValue(const std::string& path, std::uint64_t& value)
{
    std::FILE* stream = Platform::Current().OpenStream(path, "r");
    if (stream == nullptr) {
        return false;
    }
    char text[256] = {};
    const std::size_t got = std::fread(text, 1, sizeof text - 1, stream);
    std::fclose(stream);
    // Built from the count read, at most 255 bytes. True tells only that the file opened, not that
    // it held a number.
    value = Conversion::toNumber<std::uint64_t>(std::string(text, got));
    return true;
}

StorageExtentInfo Extent(std::uint32_t number, std::uint64_t offset, std::uint64_t size, const std::string& node,
                         const std::string& mountPoints)
{
    StorageExtentInfo extent;
    extent.extentNumber = number;
    extent.offset = offset;
    extent.size = size;
    extent.name = node;
    extent.mountPoint = mountPoints;
    return extent;
}

// GetStorageVolumeInformation's reads of the node and of sysfs.
void ReadStorageVolumeInformation(const std::string& volumeInfo, StorageVolumeInformation& information)
{
    // Reset first, so the early returns below leave no validity flag set from an earlier use.
    information = StorageVolumeInformation();
    DeviceInfoArray fields;
    toPropertyTable(volumeInfo, fields);
    const OpenDeviceNode node(fields, true);
    if (!node.isOpen()) {
        return;
    }
    const std::string block = BlockFolder(fields[DEVICE_INFO_BASE_ID], true);
    // Without a size file nothing else is asked, and the volume is reported with no valid values.
    if (!FMItem(block + "/size").isRegularFile()) {
        return;
    }
    // Kept in 512-byte sectors as sysfs gives it, unlike the extents' sizes, which are turned into
    // bytes.
    information.size = ReadNumber(block + "/size");
    information.validFlags |= StorageVolumeInformation::VALID_SIZE;

    std::uint32_t error = 0;
    Geometry geometry{};
    if (SendIOCTL(node.descriptor(), REQUEST_HDIO_GETGEO, &geometry, error, SEND_IOCTL_MAX_CALLS)) {
        information.cylinders = geometry.cylinders;
        information.heads = geometry.heads;
        information.sectorsPerTrack = geometry.sectors;
        information.validFlags |= StorageVolumeInformation::VALID_CYLINDERS | StorageVolumeInformation::VALID_HEADS |
                                  StorageVolumeInformation::VALID_SECTORS_PER_TRACK;
    }
    // BLKSSZGET writes an int, so the answer needs a variable of that type before it is widened.
    int blockSize = 0;
    if (SendIOCTL(node.descriptor(), REQUEST_BLKSSZGET, &blockSize, error, SEND_IOCTL_MAX_CALLS)) {
        information.logicalBlockSize = static_cast<std::uint64_t>(blockSize);
        information.validFlags |= StorageVolumeInformation::VALID_LOGICAL_BLOCK_SIZE;
    }
    const std::string& nodePath = fields[DEVICE_INFO_NODE];
    const std::size_t slash = nodePath.rfind('/');
    // Both "/dev/sda" and a bare "sda" lead to "/sys/block/sda/queue/".
    const std::string queue =
        "/sys/block" + (slash == std::string::npos ? "/" + nodePath : nodePath.substr(slash)) + "/queue/";
    // The queue file is only the second source, read when the node did not answer the request.
    if ((information.validFlags & StorageVolumeInformation::VALID_LOGICAL_BLOCK_SIZE) == 0 &&
        ReadQueueValue(queue + "logical_block_size", information.logicalBlockSize)) {
        information.validFlags |= StorageVolumeInformation::VALID_LOGICAL_BLOCK_SIZE;
    }
    if (!ReadQueueValue(queue + "physical_block_size", information.physicalBlockSize)) {
        // The logical size stands in for an unreadable physical one, so this step has to follow
        // both attempts at the logical size.
        information.physicalBlockSize = information.logicalBlockSize;
    }
    information.validFlags |= StorageVolumeInformation::VALID_PHYSICAL_BLOCK_SIZE;
}

}  // namespace

bool GetStorageVolumeInformation(const std::string& volumeInfo, StorageVolumeInformation& information)
{
    // Once per walk: a report's passes over the same volume share one
    // answer of its node and of its queue files.
    const FileSystemWalk walk;
    // The label in the key keeps this answer apart from others remembered for the same volume
    // string.
    const std::vector<std::string> values =
        UnpackTexts(FileSystemSnapshot::Current()->Remembered(PackTexts({"volume information", volumeInfo}), [&] {
            StorageVolumeInformation read;
            ReadStorageVolumeInformation(volumeInfo, read);
            // These seven texts are read back by position below; a value added or moved here needs
            // the same change there and in the count check.
            return PackTexts({std::to_string(read.validFlags), std::to_string(read.size),
                              std::to_string(read.logicalBlockSize), std::to_string(read.physicalBlockSize),
                              std::to_string(read.cylinders), std::to_string(read.heads),
                              std::to_string(read.sectorsPerTrack)});
        }));
    information = StorageVolumeInformation();
    if (values.size() == 7) {
        information.validFlags = Conversion::toNumber<std::uint16_t>(values[0]);
        information.size = Conversion::toNumber<std::uint64_t>(values[1]);
        information.logicalBlockSize = Conversion::toNumber<std::uint64_t>(values[2]);
        information.physicalBlockSize = Conversion::toNumber<std::uint64_t>(values[3]);
        information.cylinders = Conversion::toNumber<std::uint64_t>(values[4]);
        information.heads = Conversion::toNumber<std::uint64_t>(values[5]);
        information.sectorsPerTrack = Conversion::toNumber<std::uint64_t>(values[6]);
    }
    // The result is true even when nothing could be read, so callers have to look at validFlags.
    return true;
}

int DiscoverStorageExtents(const std::string& volumeInfo, Common::list<StorageExtentInfo>& extents)
{
    const Core::SysMod::FileSystemWalk walk;
    extents.clear();
    DeviceInfoArray fields;
    toPropertyTable(volumeInfo, fields);
    const std::string& node = fields[DEVICE_INFO_NODE];
    const std::string name = FMItem::baseName(node);
    const std::string block = BlockFolder(fields[DEVICE_INFO_BASE_ID], false);
    const bool tlrix = fields[DEVICE_INFO_DRIVER_ID] == "tlrix";
    // Sysfs writes the "/" of a device name as "!". For /dev/tlrix/c0d0 the prefix is
    // "tlrix!c0d0p", so the entry "tlrix!c0d0p1" leaves the suffix "1" and names the node
    // /dev/tlrix/c0d0p1. For /dev/sda the prefix is "sda", and "sda1" gives /dev/sda1.
    const std::string prefix = tlrix ? "tlrix!" + name + "p" : name;

    int count = 0;
    const auto disk = s_PartitionMountMap.find(node);
    if (disk != s_PartitionMountMap.end()) {
        // A disk that is itself in the mount map, under its node's exact name, becomes extent 0.
        extents.push_back(Extent(0, Bytes(ReadNumber(block + "/start")), Bytes(ReadNumber(block + "/size")), node,
                                 disk->second));
        count = 1;
    }

    // The partitions are the block folder's entries whose names begin with
    // the volume's own name, compared as text: a name read from the file
    // system may hold any character, "*", "?", "[" and "\\" included.
    Common::list<FMItem> entries;
    FMDirectory(block).GetChildren(entries);
    for (const FMItem& partition : entries) {
        const std::string entryName = partition.baseName();
        if (entryName.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const std::string suffix = entryName.substr(prefix.size());
        // Named by the rule the mount table's names were read with.
        const std::string partitionNode = Common::ControlsToSpaces(tlrix ? node + "p" + suffix : node + suffix);
        const auto mounted = s_PartitionMountMap.find(partitionNode);
        // Partitions that are not in the mount map are left out, and so is any other entry that
        // merely shares the prefix.
        if (mounted == s_PartitionMountMap.end()) {
            continue;
        }
        // nvme0n1p2 and mmcblk0p2 carry a "p" before the number.
        const std::string digits = (!suffix.empty() && suffix[0] == 'p') ? suffix.substr(1) : suffix;
        // The suffix "p2" gives extent number 2. Numbers come from the names, so they may have
        // gaps and follow the folder's order.
        extents.push_back(Extent(Conversion::toNumber<std::uint32_t>(digits),
                                 Bytes(ReadNumber(partition.path() + "/start")),
                                 Bytes(ReadNumber(partition.path() + "/size")), partitionNode, mounted->second));
        ++count;
    }
    // Equals the length of `extents`, which was emptied at the start.
    return count;
}

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
