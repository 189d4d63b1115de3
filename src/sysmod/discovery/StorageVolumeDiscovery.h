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
#include <vector>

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

// One read volume discovery sent to a volume's own node (a page of its
// vital product data), and how it ended, as the SCSI entry point reports a
// request sent to the volume's device-info string (which takes the same
// road to the same node): the command cache keeps the good ones for the
// volume, so that a drive reader asking the same page of the disk is
// answered from memory.
struct VolumeRead {
    std::string volume;  // the volume's device-info string
    std::vector<std::uint8_t> cdb;
    std::vector<std::uint8_t> data;   // the whole buffer the read asked for
    std::vector<std::uint8_t> sense;  // the whole sense buffer
    std::uint32_t transferred = 0;    // the bytes that came; 0 when not delivered
    std::uint32_t lowLevelStatus = 0;
    std::uint8_t scsiStatus = 0;
    bool delivered = false;
};

// As above; `reads` receives the reads this call sent to the volumes, in
// the order sent (none when the open walk of the system's files knew the
// adapter's volumes already: nothing was sent).
int DiscoverStorageVolumes(const std::string& adapterInfo, Common::list<std::string>& volumes,
                           std::vector<VolumeRead>& reads);

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
