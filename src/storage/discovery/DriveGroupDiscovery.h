#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "command/structures/ControllerStructures.h"
#include "command/structures/PhysicalDriveMap.h"
#include "common/containers/CopyPtr.h"
#include "common/containers/List.h"
#include "storage/devices/logical/LogicalDrive.h"

// What parity and mirror group discovery share: the logical drive's RAID
// level, the data drives of the array above it, and the controller's paired
// drive words for the logical drive (Mirror Drive Pair Info, 5Dh).
namespace DriveGroupDiscovery {

using DriveList = Common::list<unsigned short>;

// Word i of pwPairedDrive belongs to drive index i; only the 256 words of
// that member are read, so a drive index of 256 or more has none.
inline constexpr std::uint64_t PAIRED_WORDS = 256;

struct PairedDrives {
    // The array's data drives that have a word, in ascending order.
    std::vector<std::uint16_t> dataDrives;
    // The array's data drive map as a whole (all its bit positions).
    PhysicalDriveMap dataDriveMap;
    Common::copy_ptr<_MIRROR_DRIVE_PAIR_INFO> reply;

    // The word of drive `index`: 0 for an index without one.
    std::uint16_t word(std::uint64_t index) const;
};

// Whether the logical drive's ATTR_NAME_RAID is one of the levels.
bool hasRaidLevel(Schema::LogicalDrive const& drive, std::initializer_list<char const*> levels);

// Finds the array above the logical drive and reads the drive's paired
// drive words through the drive's own controller command channel. False,
// nothing read, when there is no array or the command fails (the failure
// is not recorded).
bool readPairedDrives(Schema::LogicalDrive& drive, PairedDrives& paired);

} // namespace DriveGroupDiscovery
