/*
 * Gathers what is needed to group a logical drive's disks: a RAID level test, the array's data
 * drives and the controller's pairing words. readPairedDrives must succeed before word gives
 * meaningful pairs, because it stores the reply that word reads.
 */
#include "storage/discovery/DriveGroupDiscovery.h"

#include <algorithm>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/LogicalDriveCommand.h"
#include "command/structures/DriveMap.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceFinder.h"
#include "storage/devices/logical/Array.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"

namespace DriveGroupDiscovery {

std::uint16_t PairedDrives::word(std::uint64_t index) const
{
    std::uint64_t value = 0;
    if (index < PAIRED_WORDS) {
        // The limit is 512 bytes or the reply's size if shorter. Index 255 reads bytes 510 and
        // 511, the last word.
        std::uint64_t const member = std::min<std::uint64_t>(reply.byteSize(), 2 * PAIRED_WORDS);
        ReadStructureNumber(reinterpret_cast<unsigned char const*>(reply.get()), member, 2 * index, 2, value);
    }
    return static_cast<std::uint16_t>(value);
}

// An empty list of levels gives false.
bool hasRaidLevel(Schema::LogicalDrive const& drive, std::initializer_list<char const*> levels)
{
    char const* const raid = Interface::StorageMod::LogicalDrive::ATTR_NAME_RAID;
    return std::any_of(levels.begin(), levels.end(),
                       [&](char const* level) { return drive.hasAttributeAndIs(raid, level); });
}

bool readPairedDrives(Schema::LogicalDrive& drive, PairedDrives& paired)
{
    Core::DeviceFinder finder(drive.getDevicePtr());
    finder.AddAttribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                        Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY);
    auto const* array = dynamic_cast<Schema::Array const*>(finder.find(Core::DeviceFinder::UP).get());
    if (array == nullptr) {
        return false;
    }
    SenseLogicalDriveCommand<MirrorDrivePairInfoTrait> pairs(drive.logicalDriveNumber());
    if (!pairs(drive)) {
        return false;
    }
    // Filled only after both checks pass, so a failure leaves the caller's earlier contents
    // untouched.
    paired.reply = pairs.buffer();
    paired.dataDriveMap = array->dataDriveList();
    paired.dataDrives.clear();
    // Bits 3, 40 and 300 give the list 3, 40; bit 300 remains only in dataDriveMap.
    for (std::uint64_t index = 0; index < std::min(paired.dataDriveMap.size(), PAIRED_WORDS); ++index) {
        if (paired.dataDriveMap.isSet(index)) {
            paired.dataDrives.push_back(static_cast<std::uint16_t>(index));
        }
    }
    return true;
}

} // namespace DriveGroupDiscovery
