#pragma once

// Storage volume discovery: the operating system's block devices that
// belong to one storage adapter, each described by a volume device-info
// string (node, model, serial number, unique identifier, whether it is in
// use, bus type). It also rebuilds the mount table that extent discovery
// reads. Only read-only requests are sent to the volumes (INQUIRY, ATA
// IDENTIFY, the RAID driver's volume information). Volume and extent
// discovery run one at a time (the mount table is process-wide, unlocked).

#include <cstdint>
#include <string>

#include "common/containers/List.h"
#include "common/containers/Map.h"

namespace Interface {
namespace SysMod {
namespace Discovery {

// Device name (the mount tables' file-system column, such as a partition's
// node) -> its mount points joined by ",": every entry of "/etc/mtab" and
// the "swap" entries of "/etc/fstab", as the last volume discovery read them.
extern Common::map<std::string, std::string> s_PartitionMountMap;

// The vital product data pages a volume is asked (its page list, its unit
// serial number, its device identification): the structures under which
// a read that did not come back GOOD and whole is noted against the
// volume's node (DiscoveryFailures.h), each discovery of the volume
// replacing what an earlier one noted. The volume is listed all the same,
// without what the page holds.
inline constexpr char VOLUME_PAGE_LIST[] = "VPD_PAGE_00";
inline constexpr char VOLUME_SERIAL_NUMBER_PAGE[] = "VPD_PAGE_80";
inline constexpr char VOLUME_IDENTIFICATION_PAGE[] = "VPD_PAGE_83";

// Rebuilds the mount table, then appends one volume string per block
// device below the adapter's sysfs folder (field 3) to `volumes`, in the
// order /sys/block lists them; removable devices (except behind aacraid)
// and devices of size 0 are left out. Returns the number appended.
int DiscoverStorageVolumes(const std::string& adapterInfo, Common::list<std::string>& volumes);

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
