// The status, spare and rebuild attributes of the logical drive information
// read.

#include "command/sending/DeviceCommandReturn.h"
#include "command/structures/DriveMapTemplates.h"
#include "command/controller/LogicalDriveCommand.h"
#include "command/structures/PhysicalDriveMap.h"
#include "common/text/Conversion.h"
#include "storage/operations/GlobalCapabilityMaskClass.h"
#include "storage/logical/ReadLogicalDriveInfo.h"
#include "storage/logical/ReadLogicalDriveInfoSupport.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
using namespace LogicalDriveInfo;
using Status = Common::copy_ptr<_LOGICAL_DRIVE_STATUS>;

using ReplacementMap = PhysicalDriveDriveMapTemplate3<Status, 490ul, 4ul, 811ul, 16ul, 1006ul, 2ul>;
using RebuildPercentages = PhysicalDriveByteArrayTemplate1<Status, 1016ul, 2ul>;

// Ties one bit of a status byte to an attribute and its two values. The bit is a position counted
// from 0 and not a mask, because publishStatusFlags shifts by it.
struct StatusFlag {
    char const* name;
    char const* yes;
    char const* no;
    unsigned bit;
};

// Pastes the stem into three vocabulary names, so it fits only flags whose values end in _TRUE and
// _FALSE.
#define DRAVIX_LD_FLAG(stem, bit) {LD::ATTR_NAME_##stem, LD::ATTR_VALUE_##stem##_TRUE, LD::ATTR_VALUE_##stem##_FALSE, bit}

// Bit 0 of this byte is left out because it says whether the drive is encrypted at all;
// publishStatusInfo reads it separately and publishes it with on and off values.
constexpr StatusFlag ENCRYPTION_FLAGS[] = {
    DRAVIX_LD_FLAG(LOGICAL_DRIVE_ENCRYPTION_KEYWAIT, 1),
    DRAVIX_LD_FLAG(LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT, 2),
    DRAVIX_LD_FLAG(LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING, 3),
    DRAVIX_LD_FLAG(LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING, 4),
    DRAVIX_LD_FLAG(LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING, 5),
};

// These are the two lowest bits of the additional encryption byte. The three bits above them form
// a number, which volatileKeyStatus translates.
constexpr StatusFlag VOLATILE_KEY_FLAGS[] = {
    DRAVIX_LD_FLAG(LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE, 0),
    DRAVIX_LD_FLAG(LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP, 1),
};

// Covers bits 0 to 5 of the spare status byte. Bits 6 and 7 have their own table because
// publishSpareInfo publishes them under a different condition.
constexpr StatusFlag SPARE_FLAGS[] = {
    DRAVIX_LD_FLAG(VOLUME_SPARE_STATUS_DESIGNATED, 0),
    DRAVIX_LD_FLAG(VOLUME_SPARE_STATUS_REBUILDING, 1),
    DRAVIX_LD_FLAG(VOLUME_SPARE_STATUS_SPARE_REBUILT, 2),
    DRAVIX_LD_FLAG(VOLUME_SPARE_STATUS_ONLINE_SPARE_FAILED, 3),
    DRAVIX_LD_FLAG(VOLUME_SPARE_STATUS_ACTIVATED, 4),
    DRAVIX_LD_FLAG(VOLUME_SPARE_STATUS_AVAILABLE_FOR_ACTIVATION, 5),
};

constexpr StatusFlag PREDICTIVE_SPARE_FLAGS[] = {
    DRAVIX_LD_FLAG(VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_ACTIVE, 6),
    DRAVIX_LD_FLAG(VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_COMPLETE, 7),
};

#undef DRAVIX_LD_FLAG

// The table length is deduced from the argument, so a new row needs no other change. Each row is
// published as true or false, which also resets flags that have gone off. Bits of 0x0A with the
// encryption table turn on the rows for bits 1 and 3 and turn off those for 2, 4 and 5.
template <std::size_t N>
void publishStatusFlags(Core::Device& device, StatusFlag const (&flags)[N], unsigned bits)
{
    for (StatusFlag const& flag : flags) {
        publishFlag(device, flag.name, ((bits >> flag.bit) & 1u) != 0, flag.yes, flag.no);
    }
}

// The caller passes three bits, so 0 to 7 can arrive; 0 and the unassigned 5, 6 and 7 are shown as
// no operation.
char const* volatileKeyStatus(unsigned value)
{
    switch (value) {
    case 1: return LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_BACKUP_IN_PROGRESS;
    case 2: return LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_BACKUP_AND_SET_IN_PROGRESS;
    case 3: return LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_RESTORE_IN_PROGRESS;
    case 4: return LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_DELETE_IN_PROGRESS;
    default: return LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP;
    }
}

// The 32-bit count is replaced by the 64-bit one only if it is at its maximum and the larger field
// is filled. If that field is zero, 0xFFFFFFFF itself is returned.
std::uint64_t blocksLeft(_LOGICAL_DRIVE_STATUS const& status)
{
    std::uint64_t left = status.dwBlocksLeftToRecover;
    if (left == 0xFFFFFFFFu && status.qwBigBlocksLeftToRecover != 0) {
        left = status.qwBigBlocksLeftToRecover;
    }
    return left;
}

// Turns the text of an attribute back into a number, which is how totals published by the other
// methods reach the progress calculation.
std::uint64_t statusNumberOf(Core::Device const& drive, char const* name)
{
    return Conversion::toNumber<std::uint64_t>(drive.getValueFor(name));
}

} // namespace

// Relies on attributes set by publishGeneralInfo and publishSizeInfo, so it must follow them in a
// read. The status published first selects which progress attributes appear, and only the last
// steps may replace it.
void ReadLogicalDriveInfo::publishStatusInfo(Schema::LogicalDrive& drive, Status const& statusBuffer)
{
    _LOGICAL_DRIVE_STATUS const& status = *statusBuffer.get();
    // A drive may have no parent; the controller then stays empty, and it is checked before it is
    // dereferenced below.
    DevicePtr const parent = drive.pParent();
    DevicePtr const controller = parent ? arrayControllerFinder(parent) : DevicePtr();
    publish(drive, LD::ATTR_NAME_STATUS, Schema::LogicalDrive::volumeStatus(statusBuffer));

    if (attributeIs(controller, AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE)) {
        bool const encrypted = (status.bEncryptionFlags & 0x01) != 0;
        publishFlag(drive, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, encrypted, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON,
                    LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF);
        // The property bit that marks a cache volume is in the configuration, while this method is
        // given only the status, so the configuration is sensed here again.
        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> configuration(drive.logicalDriveNumber());
        Core::OperationReturn scratch;
        DeviceCommandReturn::executeCommand(configuration, drive, scratch);
        bool const cacheVolume = (configuration.buffer()->bTVKScratchPadLogicalDriveProperty & 0x04) != 0;
        // The detail flags are published for encrypted drives that are not cache volumes; for
        // others just the on or off value above is set.
        if (encrypted && !cacheVolume) {
            publishStatusFlags(drive, ENCRYPTION_FLAGS, status.bEncryptionFlags);
            // The additional byte is used only if the controller reports a structure long enough
            // to hold it: a length of 1051 skips this block and 1052 enters it.
            if (status.dwFixedStructureLength > 1051) {
                unsigned const additional = status.bAdditionalEncryptionFlags;
                publishStatusFlags(drive, VOLATILE_KEY_FLAGS, additional);
                // Takes bits 2 to 4 as a number. For 0x0D, bit 0 is set, bit 1 is clear and (13 >>
                // 2) & 7 is 3, a restore in progress.
                publish(drive, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS,
                        std::string(volatileKeyStatus((additional >> 2) & 7u)));
            }
        }
    }

    if (attributeIs(controller, AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE)) {
        publish(drive, LD::ATTR_NAME_MULTI_DOMAIN_STATUS,
                std::string((status.bRedundantCablingFlags & 0x02) != 0 ? LD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                                                                        : LD::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK));
    }

    std::uint64_t const left = blocksLeft(status);
    // Each state below publishes only its own progress attributes. Clearing them all first keeps a
    // finished rebuild or expansion from leaving its last percentage behind.
    for (char const* name : {LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND,
                             LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE,
                             LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE,
                             LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED}) {
        drive.Clear(name);
    }

    // Read back from the attribute set at the top, so the branches work on the same text that
    // users of the attribute see.
    std::string const state = drive.getValueFor(LD::ATTR_NAME_STATUS);
    std::uint64_t const perDrive = statusNumberOf(drive, LD::ATTR_NAME_BLOCKS_PER_DRIVE);
    double percent = 0.0;
    if (state == LD::ATTR_VALUE_STATUS_RECOVERING) {
        DevicePtr const storageSystem = parent ? storageSystemFinder(parent) : DevicePtr();
        ReplacementMap const replacementMap(statusBuffer, drive);
        RebuildMarks marks;
        // The marks hold the union of the drive's own map and the replacement map from the status;
        // publishPhysDriveRebuildingInfo later goes through this union.
        marks.replacement = PhysicalDriveMap(drive);
        marks.replacement.orWith(replacementMap);
        // Counts the replacement map alone and not the union, since faultTolerancePercent needs
        // the number of drives being replaced.
        std::uint64_t inMap = 0;
        for (std::uint64_t index = 0; index < replacementMap.size(); ++index) {
            inMap += replacementMap.isSet(index) ? 1u : 0u;
        }
        // The drive being rebuilt is looked for in three places in turn. 255 in the byte and
        // 0xFFFF in the word mean that the field names no drive. Either field yields one drive,
        // while the percentages can yield several.
        if (status.bBigDriveRebuilding != 255) {
            marks.rebuilding.push_back(status.bBigDriveRebuilding);
        } else if (status.wExtendedDriveRebuilding != 0xFFFF) {
            marks.rebuilding.push_back(status.wExtendedDriveRebuilding);
        } else {
            RebuildPercentages const percentages(statusBuffer, drive);
            // The second bound keeps the index within an unsigned short, so the cast below cannot
            // wrap to another drive's number.
            for (std::uint64_t index = 0; index < percentages.size() && index <= 0xFFFFu; ++index) {
                std::uint64_t const value = percentages.element(index);
                // 0 and 100 do not count as running. Percentages of 0, 40 and 100 for the first
                // three drives mark only index 1.
                if (value >= 1 && value <= 99) {
                    marks.rebuilding.push_back(static_cast<unsigned short>(index));
                }
            }
        }
        if (storageSystem) {
            markRebuilding(storageSystem, marks);
            // Taken after the device searches in markRebuilding, so the mutex covers only the
            // store into the shared map. The entry is keyed by the drive's text and replaces that
            // of an earlier read.
            std::lock_guard<std::mutex> lock(m_marksMutex);
            m_marks[drive.toString()] = marks;
        }

        publish(drive, LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, unsignedText(left));
        // A rebuild is measured against the blocks of one drive, not of the volume. The percentage
        // is published only if percentDone reports that it could be worked out.
        if (percentDone(perDrive, left, percent)) {
            publish(drive, LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, realText(percent));
            std::uint64_t const tolerance = static_cast<std::uint16_t>(statusNumberOf(drive, LD::ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE));
            if (double weighed = 0.0; faultTolerancePercent(tolerance, inMap, percent, weighed)) {
                publish(drive, LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE, realText(weighed));
            }
        }
    } else if (state == LD::ATTR_VALUE_STATUS_READY_FOR_RECOVERY) {
        publish(drive, LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, unsignedText(left));
        // The rebuild has not begun, so zero is published directly instead of being derived from
        // the blocks left.
        publish(drive, LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, realText(0.0));
    } else if (state == LD::ATTR_VALUE_STATUS_EXPANDING || state == LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING ||
               state == LD::ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION) {
        publish(drive, LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, unsignedText(left));
        // Expansion, rekeying and encryption migration share these attributes and are measured
        // against the usable blocks of the whole volume, unlike a rebuild.
        if (percentDone(statusNumberOf(drive, LD::ATTR_NAME_USEABLE_BLOCKS), left, percent)) {
            publish(drive, LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, realText(percent));
        }
    } else if (state == LD::ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION) {
        publish(drive, LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, unsignedText(left));
        publish(drive, LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, realText(0.0));
    } else if (state == LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS) {
        if (percentDone(perDrive, left, percent)) {
            // Passed on as a number, whereas the other percentages go through realText first.
            publish(drive, LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED, percent);
        }
    }

    // This and the expand failure below are present only while they apply; a cleared attribute
    // takes the place of a false value.
    drive.Clear(LD::ATTR_NAME_MEDIA_EXCHANGE_READY);
    if (status.bMediaExchanged != 0) {
        publish(drive, LD::ATTR_NAME_MEDIA_EXCHANGE_READY, std::string(LD::ATTR_VALUE_MEDIA_EXCHANGE_READY_TRUE));
    }
    drive.Clear(LD::ATTR_NAME_EXPAND_FAILURE);
    if (status.bExpandFailure != 0) {
        publish(drive, LD::ATTR_NAME_EXPAND_FAILURE, std::string(LD::ATTR_VALUE_EXPAND_FAILURE_TRUE));
    }

    // Has to stay behind the state branches: it overwrites the published status, while the
    // progress attributes still follow the state the drive reported.
    if (controller && !controller->hasAttributeAndIs(AC::ATTR_NAME_SSD_CACHING_SUPPORTED,
                                                     AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE) &&
        !drive.hasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_NONE)) {
        publish(drive, LD::ATTR_NAME_STATUS, std::string(LD::ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER));
    }
    if (attributeIsTrue(controller, AC::ATTR_NAME_MISSING_DRIVE_COUNT_SUPPORTED)) {
        publish(drive, LD::ATTR_NAME_MISSING_DRIVE_COUNT, static_cast<std::uint16_t>(status.wMissingDriveCount));
    }
}

// Handling the drives one by one also works when several rebuild at once. With 3 and 5 both
// rebuilding and replaced, the first pass sets 3 to rebuilding and 5 to waiting; the second sets 5
// to rebuilding and leaves 3 alone, as its status is no longer OK.
void ReadLogicalDriveInfo::markRebuilding(DevicePtr storageSystem, RebuildMarks const& marks)
{
    for (unsigned short number : marks.rebuilding) {
        publishPhysDriveRebuildingInfo(storageSystem, number, marks.replacement);
    }
}

void ReadLogicalDriveInfo::publishPhysDriveRebuildingInfo(DevicePtr storageSystem, unsigned short rebuilding,
                                                          DriveMap const& replacement)
{
    // Builds a new finder for each number so that search attributes do not pile up, and searches
    // downwards from the storage system for a physical drive with that device number.
    auto find = [&storageSystem](std::uint64_t number) {
        Core::DeviceFinder finder(storageSystem);
        finder.AddAttribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
        finder.AddAttribute(PD::ATTR_NAME_DEVICE_NUMBER, unsignedText(number));
        return finder.find(Core::DeviceFinder::DOWN);
    };
    if (!storageSystem) {
        return;
    }
    // The rebuilding drive gets its status whatever it had before; a number without a matching
    // device is passed over.
    if (DevicePtr const drive = find(rebuilding)) {
        publish(*drive, PD::ATTR_NAME_STATUS, std::string(PD::ATTR_VALUE_STATUS_REBUILDING));
    }
    for (std::uint64_t index = 0; index < replacement.size(); ++index) {
        if (index == rebuilding || !replacement.isSet(index)) {
            continue;
        }
        DevicePtr const drive = find(index);
        // Only a drive that is still OK is set to waiting, so a failed drive or one already
        // rebuilding keeps its more telling status.
        if (drive && drive->hasAttributeAndIs(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_OK)) {
            publish(*drive, PD::ATTR_NAME_STATUS, std::string(PD::ATTR_VALUE_STATUS_REBUILD_WAIT));
        }
    }
}

// Both tables read the same byte under separate conditions. For 0x41 the first reports a
// designated spare from bit 0 and the second an active predictive rebuild from bit 6.
void ReadLogicalDriveInfo::publishSpareInfo(Schema::LogicalDrive& drive, Status const& status)
{
    DevicePtr const parent = drive.pParent();
    DevicePtr const storageSystem = parent ? storageSystemFinder(parent) : DevicePtr();
    unsigned const spare = status->bSpareStatus;
    // The general spare flags appear only with the global experimental switch on; the predictive
    // ones depend on the storage system's setting instead.
    if (Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableExperimental) {
        publishStatusFlags(drive, SPARE_FLAGS, spare);
    }
    if (attributeIs(storageSystem, AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED)) {
        publishStatusFlags(drive, PREDICTIVE_SPARE_FLAGS, spare);
    }
}

} // namespace Operations
