// Whether another logical drive is the other half of a split mirror set with
// this one, decided from the attributes the information operations published
// on both drives and on their controller.

#include <initializer_list>

#include "common/text/Conversion.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Schema {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace AC = Interface::StorageMod::ArrayController;

namespace {

// Each drive has its attribute and the two texts are equal.
bool matches(Core::Device const& a, char const* aName, Core::Device const& b, char const* bName)
{
    std::string aText;
    std::string bText;
    return a.hasAttribute(aName) && b.hasAttribute(bName) && a.getTextFor(aName, aText) == b.getTextFor(bName, bText);
}

bool matches(Core::Device const& a, Core::Device const& b, char const* name)
{
    return matches(a, name, b, name);
}

bool isMirrored(std::string const& level)
{
    return level == LD::ATTR_VALUE_RAID_1 || level == LD::ATTR_VALUE_RAID_10;
}

} // namespace

bool LogicalDrive::isSplitMirrorSibling(DevicePtr controller, LogicalDrive const& other) const
{
    if (logicalDriveNumber() == other.logicalDriveNumber()) {
        return false;
    }
    // Each drive records the other's signature.
    if (!matches(*this, LD::ATTR_NAME_SIGNATURE_OTHER, other, LD::ATTR_NAME_SIGNATURE) ||
        !matches(*this, LD::ATTR_NAME_SIGNATURE, other, LD::ATTR_NAME_SIGNATURE_OTHER)) {
        return false;
    }

    bool const nWay = controller && controller->hasAttributeAndIs(AC::ATTR_NAME_NWAY_MIRRORING_ENABLED,
                                                                  AC::ATTR_VALUE_NWAY_MIRRORING_ENABLED_TRUE);
    std::string const level = getValueFor(LD::ATTR_NAME_RAID);
    std::string const otherLevel = other.getValueFor(LD::ATTR_NAME_RAID);
    bool const bothStriped = level == LD::ATTR_VALUE_RAID_0 && otherLevel == LD::ATTR_VALUE_RAID_0;
    bool const stripedAndMirrored = (level == LD::ATTR_VALUE_RAID_0 && isMirrored(otherLevel)) ||
                                    (isMirrored(level) && otherLevel == LD::ATTR_VALUE_RAID_0);
    if (!bothStriped && !(nWay && stripedAndMirrored)) {
        return false;
    }

    // A mirrored half of an n-way set holds twice the blocks of its data.
    std::uint64_t blocks = Conversion::toNumber<std::uint64_t>(getValueFor(LD::ATTR_NAME_TOTAL_BLOCKS));
    std::uint64_t otherBlocks = Conversion::toNumber<std::uint64_t>(other.getValueFor(LD::ATTR_NAME_TOTAL_BLOCKS));
    if (nWay && isMirrored(level)) {
        blocks >>= 1;
    }
    if (nWay && isMirrored(otherLevel)) {
        otherBlocks >>= 1;
    }
    if (blocks != otherBlocks) {
        return false;
    }

    for (char const* name : {LD::ATTR_NAME_STRIPE_SIZE, LD::ATTR_NAME_SECTORS, LD::ATTR_NAME_ARRAY_ACCELERATOR,
                             LD::ATTR_NAME_DATA_OFFSET}) {
        if (!matches(*this, other, name)) {
            return false;
        }
    }

    if (!controller ||
        !controller->hasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE)) {
        return true;
    }
    if (!matches(*this, other, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION)) {
        return false;
    }
    if (getValueFor(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION) != LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON) {
        return true;
    }
    for (char const* name :
         {LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT,
          LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING,
          LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING}) {
        if (!matches(*this, other, name)) {
            return false;
        }
    }
    char const* const volatileKeys = LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE;
    if (!hasAttribute(volatileKeys) && !other.hasAttribute(volatileKeys)) {
        return true;
    }
    return matches(*this, other, volatileKeys);
}

} // namespace Schema
