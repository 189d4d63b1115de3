/*
 * Splits the data drives of a mirrored logical drive into groups that each hold one copy of the
 * data. The RAID level picks how the paired drive words are read: as the number of the mirror
 * drive for two copies, or as a mirror set number for three. Each resulting list becomes a child
 * whose number is its place in the array of groups.
 */
#include "storage/discovery/DiscoverMirrorGroup.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>

#include "storage/devices/logical/MirrorGroup.h"
#include "storage/discovery/DriveGroupDiscovery.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;

constexpr std::size_t MIRROR_SETS = 96;
constexpr std::size_t ADM_COPIES = 3;

// RAID 1 and 10: each drive not yet named as a mirror, and its mirror.
std::array<DriveGroupDiscovery::DriveList, 2> twoCopies(DriveGroupDiscovery::PairedDrives const& paired)
{
    std::array<DriveGroupDiscovery::DriveList, 2> groups;
    for (std::uint16_t drive : paired.dataDrives) {
        // With drives 1 to 4 and words 3, 4, 1, 2, drives 1 and 2 enter group 0 and their mirrors
        // 3 and 4 group 1; drives 3 and 4 are then found there and skipped. Equal positions in the
        // two lists form a pair.
        if (std::find(groups[1].begin(), groups[1].end(), drive) == groups[1].end()) {
            groups[0].push_back(drive);
            groups[1].push_back(paired.word(drive));
        }
    }
    return groups;
}

// RAID 1 ADM and 10 ADM: the drives of each mirror set, lowest last. False
// when the words do not make whole sets of three.
bool threeCopies(DriveGroupDiscovery::PairedDrives const& paired, std::array<DriveGroupDiscovery::DriveList, ADM_COPIES>& groups)
{
    std::array<std::deque<std::uint16_t>, MIRROR_SETS> sets;
    std::size_t count = 0;
    for (std::uint16_t drive : paired.dataDrives) {
        std::uint16_t const set = paired.word(drive);
        // The word indexes the array of sets, so it must be checked before use.
        if (set >= MIRROR_SETS) {
            return false;
        }
        sets[set].push_back(drive);
        ++count;
    }
    if (count % ADM_COPIES != 0) {
        return false;
    }
    // Six drives must fill sets 0 and 1 with three each. A drive in set 2 would leave one of those
    // short, so the test for an empty set also catches gaps in the numbering.
    for (std::size_t set = 0; set < count / ADM_COPIES; ++set) {
        // Counts 2, 1, 0, so the first drive of the set goes to group 2 and the third to group 0.
        for (std::size_t group = ADM_COPIES; group-- > 0;) {
            if (sets[set].empty()) {
                return false;
            }
            groups[group].push_back(sets[set].front());
            sets[set].pop_front();
        }
    }
    return true;
}

// The list's position becomes the group number, so the order in which the callers fill the array
// matters.
template <std::size_t N>
void handOverGroups(Schema::LogicalDrive& drive, std::array<DriveGroupDiscovery::DriveList, N> const& groups)
{
    for (std::size_t number = 0; number < N; ++number) {
        handOverChild(drive, new Schema::MirrorGroup(static_cast<unsigned char>(number), groups[number]));
    }
}

} // namespace

std::string DiscoverMirrorGroup::nameImpl() const
{
    return LD::OPERATION_DISCOVER_MIRROR_GROUPS;
}

Core::OperationReturn DiscoverMirrorGroup::visit(Schema::LogicalDrive& drive)
{
    Core::OperationReturn result;
    bool const adm = DriveGroupDiscovery::hasRaidLevel(drive, {LD::ATTR_VALUE_RAID_1ADM, LD::ATTR_VALUE_RAID_10ADM});
    if (!adm && !DriveGroupDiscovery::hasRaidLevel(drive, {LD::ATTR_VALUE_RAID_1, LD::ATTR_VALUE_RAID_10})) {
        return result;
    }
    DriveGroupDiscovery::PairedDrives paired;
    if (!DriveGroupDiscovery::readPairedDrives(drive, paired)) {
        return result;
    }
    if (!adm) {
        handOverGroups(drive, twoCopies(paired));
        return result;
    }
    std::array<DriveGroupDiscovery::DriveList, ADM_COPIES> groups;
    // A false return can leave the lists partly filled, so they are used on success alone.
    if (threeCopies(paired, groups)) {
        handOverGroups(drive, groups);
    }
    return result;
}

} // namespace Operations
