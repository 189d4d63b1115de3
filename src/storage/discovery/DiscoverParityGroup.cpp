/*
 * Groups the data drives of a RAID 10, 50, 60 or 10 ADM logical drive and hands each group over as
 * a parity group. RAID 10 forms pairs from mirror drive numbers, while the other levels read a
 * group number from each drive's word.
 */
#include "storage/discovery/DiscoverParityGroup.h"

#include <cstdint>
#include <map>

#include "storage/devices/logical/ParityGroup.h"
#include "storage/discovery/DriveGroupDiscovery.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
using Groups = std::map<std::uint8_t, DriveGroupDiscovery::DriveList>;

// RAID 50, 60 and 10 ADM: the low byte of each data drive's word numbers its group.
Groups groupsByNumber(DriveGroupDiscovery::PairedDrives const& paired)
{
    Groups groups;
    for (std::uint16_t drive : paired.dataDrives) {
        // Words 0102h and 0002h both give group 2, as the high byte is masked off. The map creates
        // a group at its first drive and keeps the groups in ascending order.
        groups[static_cast<std::uint8_t>(paired.word(drive) & 0xFFu)].push_back(drive);
    }
    return groups;
}

// RAID 10: each drive not yet grouped and the drive its word names.
Groups mirrorPairs(DriveGroupDiscovery::PairedDrives const& paired)
{
    Groups groups;
    // A working copy, from which drives are struck out as they are paired.
    PhysicalDriveMap ungrouped = paired.dataDriveMap;
    std::uint8_t number = 0;
    for (std::uint16_t drive : paired.dataDrives) {
        if (!ungrouped.isSet(drive)) {
            continue;
        }
        std::uint16_t const mirror = paired.word(drive);
        // Numbers run from 0 in the order in which pairs are found: drives 1 to 4 with words 3, 4,
        // 1, 2 give group 0 with 1 and 3, and group 1 with 2 and 4.
        DriveGroupDiscovery::DriveList& group = groups[number++];
        group.push_back(drive);
        group.push_back(mirror);
        ungrouped.set(drive, false);
        // Striking out the mirror keeps it from opening a second group when the loop reaches it.
        ungrouped.set(mirror, false);
    }
    return groups;
}

} // namespace

std::string DiscoverParityGroup::nameImpl() const
{
    return LD::OPERATION_DISCOVER_PARITY_GROUPS;
}

Core::OperationReturn DiscoverParityGroup::visit(Schema::LogicalDrive& drive)
{
    Core::OperationReturn result;
    bool const pairs = DriveGroupDiscovery::hasRaidLevel(drive, {LD::ATTR_VALUE_RAID_10});
    if (!pairs && !DriveGroupDiscovery::hasRaidLevel(
                      drive, {LD::ATTR_VALUE_RAID_50, LD::ATTR_VALUE_RAID_60, LD::ATTR_VALUE_RAID_10ADM})) {
        return result;
    }
    DriveGroupDiscovery::PairedDrives paired;
    if (!DriveGroupDiscovery::readPairedDrives(drive, paired)) {
        return result;
    }
    // Either helper returns its map by value, and the range-based loop keeps that temporary alive
    // until it ends.
    for (auto const& [number, drives] : pairs ? mirrorPairs(paired) : groupsByNumber(paired)) {
        handOverChild(drive, new Schema::ParityGroup(number, drives));
    }
    return result;
}

} // namespace Operations
