#pragma once

// Volume information and disk extents of one volume found by volume
// discovery: size, block sizes and geometry; and the extents in use (the
// whole disk when its own node is mounted or swap, and every mounted or
// swap partition) with their number, offset and size in bytes. Extents come
// from the mount table the last volume discovery built.

#include <cstdint>
#include <string>

#include "common/containers/List.h"

namespace Interface {
namespace SysMod {
namespace Discovery {

struct StorageVolumeInformation {
    enum : std::uint16_t {
        VALID_SIZE = 0x01,
        VALID_LOGICAL_BLOCK_SIZE = 0x02,
        VALID_PHYSICAL_BLOCK_SIZE = 0x04,
        VALID_CYLINDERS = 0x08,
        VALID_HEADS = 0x10,
        VALID_SECTORS_PER_TRACK = 0x20,
    };
    std::uint16_t validFlags = 0;
    std::uint64_t size = 0;  // in 512-byte units
    std::uint64_t logicalBlockSize = 0;
    std::uint64_t physicalBlockSize = 0;
    std::uint64_t cylinders = 0;
    std::uint64_t heads = 0;
    std::uint64_t sectorsPerTrack = 0;
};

struct StorageExtentInfo {
    std::string partitionType = "UNKNOWN";  // published as the extent's type GUID
    std::string partitionIdentifier;        // published as the extent's GUID; empty here
    std::string reserved;
    std::uint32_t extentNumber = 0;  // the partition number; 0 for the whole disk
    std::uint64_t offset = 0;        // bytes
    std::uint64_t size = 0;          // bytes
    std::string name;                // the extent's node, such as /dev/sda2
    std::string mountPoint;          // its mount points joined by ","
    bool dynamicDisk = false;
};

// Fills `information` from sysfs and the block-device requests; only the
// fields whose flag is set count. Always true: a node that does not open
// leaves every flag clear. Read once per walk while one is open (a
// report's passes over the volume share the answer).
bool GetStorageVolumeInformation(const std::string& volumeInfo, StorageVolumeInformation& information);

// Empties `extents`, then lists the volume's extents that the mount table
// names. Returns their number.
int DiscoverStorageExtents(const std::string& volumeInfo, Common::list<StorageExtentInfo>& extents);

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
