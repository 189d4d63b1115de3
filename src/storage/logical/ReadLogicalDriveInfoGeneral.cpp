// The general and size attributes of the logical drive information read.

#include <array>
#include <cstring>

#include "command/controller/LogicalDriveCommand.h"
#include "command/iterators/VolumeIdentification.h"
#include "common/text/Conversion.h"
#include "common/text/Strings.h"
#include "storage/logical/ReadLogicalDriveInfo.h"
#include "storage/logical/ReadLogicalDriveInfoSupport.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
namespace AR = Interface::StorageMod::Array;
using namespace LogicalDriveInfo;

// The length is part of the parameter type of cleanLabel, so a label field of any other size fails
// to compile instead of being read past its end.
constexpr std::size_t LABEL_LENGTH = 64;

// The volume label with trailing NULs (and the unprintable characters among
// them) dropped and embedded NULs and unprintable characters made blanks.
std::string cleanLabel(char const (&label)[LABEL_LENGTH])
{
    // One element longer than the label and zero filled, so the text stays NUL-terminated even
    // when all 64 label characters are printable.
    std::array<char, LABEL_LENGTH + 1> copy{};
    // Trailing characters are dropped only if the very last byte is NUL. With 0x01 in the last
    // byte the flag starts false, and the unprintable tail is kept as blanks.
    bool trailing = label[LABEL_LENGTH - 1] == '\0';
    // Walks backwards so that the last printable character ends the trailing run. The bytes 'A',
    // 0, 'B', 1, 0 and then NULs to the end give "A B": the tail stays NUL and the inner NUL
    // becomes a blank. The test runs before the decrement, so index 0 is still handled.
    for (std::size_t index = LABEL_LENGTH; index-- > 0;) {
        unsigned char const c = static_cast<unsigned char>(label[index]);
        if (c >= 0x20 && c <= 0x7E) {
            copy[index] = static_cast<char>(c);
            trailing = false;
        } else {
            copy[index] = trailing ? '\0' : ' ';
        }
    }
    // The conversion stops at the first NUL. By now NULs stand only behind the last kept
    // character, so nothing printable is cut off, and a label of NULs gives an empty string.
    return std::string(copy.data());
}

// 16 bytes as 32 upper-case hexadecimal digits; empty when all are zero.
std::string identifierText(std::uint8_t const* bytes)
{
    // Exactly 16 bytes are read from the pointer, so a caller must pass a field of at least that
    // length.
    bool any = false;
    for (std::size_t index = 0; index < 16; ++index) {
        any = any || bytes[index] != 0;
    }
    return any ? Conversion::arrayToString(bytes, 16, "") : std::string();
}

// Pads but never shortens: 7 gives "07", 12 gives "12" and 123 would stay "123".
std::string twoDigits(unsigned value)
{
    std::string text = value < 10 ? "0" : "";
    return text.append(std::to_string(value));
}

// year-month-day hour:minute from the packed backup time stamp.
std::string backupTimestampText(std::uint32_t packed)
{
    // From the top: 12 bits of year, 4 of month, 5 of day, 5 of hour and 6 of minute. 0x7E837A45
    // splits into 2024, 3, 15, 9 and 5 and gives "2024-03-15 09:05". The fields are not range
    // checked, so a month of 0 is printed as "00".
    return std::to_string(packed >> 20) + "-" + twoDigits((packed >> 16) & 0xFu) + "-" +
           twoDigits((packed >> 11) & 0x1Fu) + " " + twoDigits((packed >> 6) & 0x1Fu) + ":" +
           twoDigits(packed & 0x3Fu);
}

// The factor is a code and not a stripe count: 4 selects the text for 16 stripes. A factor other
// than 0, 4 and 64 is reported as unknown.
char const* parityShift(unsigned char factor)
{
    switch (factor) {
    case 0: return LD::ATTR_VALUE_PARITY_SHIFT_EVERY_STRIPE;
    case 4: return LD::ATTR_VALUE_PARITY_SHIFT_EVERY_16_STRIPES;
    case 64: return LD::ATTR_VALUE_PARITY_SHIFT_NEVER;
    default: return LD::ATTR_VALUE_PARITY_SHIFT_UNKNOWN;
    }
}

char const* parityDistribution(unsigned char mode)
{
    // The position in this table is the encoding, so the order must not change. Bit 0 selects
    // right over left, and bit 1 symmetric over asymmetric.
    static char const* const distributions[4] = {
        LD::ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_ASYMMETRIC, LD::ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_ASYMMETRIC,
        LD::ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_SYMMETRIC, LD::ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_SYMMETRIC};
    // The mask keeps the index within the four entries whatever the controller returns; a mode of
    // 6 is read as 2, left symmetric.
    return distributions[mode & 3u];
}

// Name and unique identifier: the identify data (10h), else the volume's
// device identification page.
void publishNameAndIdentifier(Schema::LogicalDrive& drive)
{
    // Must come first, because the check further down uses the presence of this attribute to
    // decide on the second query. An identifier left from an earlier read would suppress it.
    drive.Clear(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
    SenseLogicalDriveCommand<IdentifyLogicalDriveTrait> identify(drive.logicalDriveNumber());
    if (identify(drive)) {
        _IDENTIFY_LOGICAL_DRIVE const& data = *identify.buffer().get();
        publish(drive, LD::ATTR_NAME_LOGICAL_DRIVE_NAME, cleanLabel(data.sVolumeLabel));
        publish(drive, LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, identifierText(data.bPage83Identifier));
    }
    // Reached with no identifier when the identify command failed or did not yield one; only then
    // is the cost of a further command paid.
    if (!drive.hasAttribute(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER)) {
        // Zeroed so that identifierText sees no stray bytes, and declared before the inquiry,
        // which is built on it and has to be outlived by it.
        _VolumeIdentifier volume{};
        VolumeIdentification inquiry(volume);
        if (inquiry(drive)) {
            publish(drive, LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, identifierText(volume.bNAAIdentifier));
        }
    }
}

} // namespace

// The configuration is dereferenced without a check, so the caller must pass a filled buffer. The
// number of drives for fault tolerance published here is read back by publishStatusInfo to weigh
// the rebuild progress, so this has to run before it.
void ReadLogicalDriveInfo::publishGeneralInfo(Schema::LogicalDrive& drive,
                                              Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> const& config)
{
    _LOGICAL_DRIVE_CONFIG const& c = *config.get();
    publish(drive, LD::ATTR_NAME_SIGNATURE, unsignedText(c.dwSignature));
    publish(drive, LD::ATTR_NAME_SIGNATURE_OTHER, unsignedText(c.dwOtherVolumeSignature));
    // Two bits of one byte are used in opposite senses: bit 1 set means hidden, while bit 0 set
    // means that boot support is disabled, as tested further down.
    publishFlag(drive, LD::ATTR_NAME_IS_VOLUME_HIDDEN, (c.bBIOSDisableFlag & 0x02) != 0,
                LD::ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE, LD::ATTR_VALUE_IS_VOLUME_HIDDEN_FALSE);
    publishFlag(drive, LD::ATTR_NAME_DRIVE_MIX, c.bDriveTypeMixFlag == 1, LD::ATTR_VALUE_DRIVE_MIX_TRUE,
                LD::ATTR_VALUE_DRIVE_MIX_FALSE);
    publish(drive, LD::ATTR_NAME_DRIVE_MIX_FLAG, static_cast<std::uint8_t>(c.bDriveTypeMixFlag));

    // Only the low byte of the mode word is passed on. The resulting text is kept because it also
    // decides below whether parity attributes apply.
    std::string const raid = Schema::LogicalDrive::faultTolerance(
        static_cast<unsigned char>(c.wFaultToleranceMode & 0xFFu), c.bDataDistributionMode,
        c.wDrivesConsumedForFaultTolerance);
    publish(drive, LD::ATTR_NAME_RAID, raid);

    // The count applies to distribution mode 7 only. Clearing first removes the value of an
    // earlier read if the drive has changed its mode since.
    drive.Clear(LD::ATTR_NAME_PARITY_GROUP_COUNT);
    if (c.bDataDistributionMode == 7) {
        publish(drive, LD::ATTR_NAME_PARITY_GROUP_COUNT, static_cast<std::uint8_t>(c.bNumberOfParityGroups));
    }
    publish(drive, LD::ATTR_NAME_STRIPE_SIZE, static_cast<std::uint32_t>(c.wDistributionBlocks));
    // Widened before multiplying, and divided last so that small blocks do not round to zero: 256
    // blocks of 512 bytes are 131072 bytes, or 128 KB.
    publish(drive, LD::ATTR_NAME_STRIPE_SIZE_KB,
            static_cast<std::uint32_t>((static_cast<std::uint32_t>(c.wDistributionBlocks) * c.wBlockSize) / 1024u));

    // Both are filled by reference in one call. Only the offset is published here; publishSizeInfo
    // repeats the call for the blocks per drive.
    std::uint64_t dataOffset = 0;
    std::uint64_t blocksPerDrive = 0;
    Schema::LogicalDrive::ReadDataOffsetAndBlocksPerDrive(drive, config, dataOffset, blocksPerDrive);
    publish(drive, LD::ATTR_NAME_DATA_OFFSET, unsignedText(dataOffset));
    publish(drive, LD::ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE, unsignedText(c.wDrivesConsumedForFaultTolerance));

    // Cleared before the level is tested, so a drive migrated to one of the levels without parity
    // does not keep its old parity layout.
    drive.Clear(LD::ATTR_NAME_PARITY_SHIFT);
    drive.Clear(LD::ATTR_NAME_PARITY_DISTRIBUTION);
    if (raid != LD::ATTR_VALUE_RAID_0 && raid != LD::ATTR_VALUE_RAID_1 && raid != LD::ATTR_VALUE_RAID_10 &&
        raid != LD::ATTR_VALUE_RAID_1E) {
        publish(drive, LD::ATTR_NAME_PARITY_SHIFT, std::string(parityShift(c.bParityShiftFactor)));
        publish(drive, LD::ATTR_NAME_PARITY_DISTRIBUTION, std::string(parityDistribution(c.bParityDistributionMode)));
    }

    publishFlag(drive, LD::ATTR_NAME_BOOT_SUPPORT, (c.bBIOSDisableFlag & 0x01) == 0,
                LD::ATTR_VALUE_BOOT_SUPPORT_ENABLED, LD::ATTR_VALUE_BOOT_SUPPORT_DISABLED);
    if ((c.bConfigurationFlags & 0x01) != 0) {
        drive.AddState(LD::ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP);
    }

    publishNameAndIdentifier(drive);

    // Zero stands for no backup; decoded it would read "0-00-00 00:00".
    if (c.dwTVKScratchPadBackupTimestamp != 0) {
        publish(drive, LD::ATTR_NAME_BACKUP_TIMESTAMP, backupTimestampText(c.dwTVKScratchPadBackupTimestamp));
    }
    // The attribute comes from the array vocabulary but is set on the logical drive, from the
    // drive's own configuration.
    publishFlag(drive, AR::ATTR_NAME_SPARE_REBUILD_MODE, (c.bMoreUnitFlags & 0x01) != 0,
                AR::ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING, AR::ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED);
    // The encryption-mixing warning follows the status read of the same
    // perform (publishEncryptionMixingWarning); until then it is absent.
    drive.Clear(AC::ATTR_NAME_ENCRYPTION_SPORVIN_MIXING_WARNING);
}

// Depends on the encryption attribute that publishStatusInfo sets on the drive. The warning needs
// three things at once: an array using the accelerated I/O path, an encrypted drive and a
// controller that reports mixing as unsupported.
void ReadLogicalDriveInfo::publishEncryptionMixingWarning(Schema::LogicalDrive& drive)
{
    // Cleared here as well, so a call on its own drops a warning whose conditions no longer hold.
    drive.Clear(AC::ATTR_NAME_ENCRYPTION_SPORVIN_MIXING_WARNING);
    DevicePtr const array = arrayOf(drive);
    DevicePtr const controller = controllerOf(drive);
    if (attributeIs(array, AR::ATTR_NAME_ACCELERATION_MODE, AR::ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH) &&
        drive.hasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON) &&
        attributeIs(controller, AC::ATTR_NAME_ENCRYPTION_SPORVIN_MIXING_SUPPORTED,
                    AC::ATTR_VALUE_ENCRYPTION_SPORVIN_MIXING_SUPPORTED_FALSE)) {
        publish(drive, AC::ATTR_NAME_ENCRYPTION_SPORVIN_MIXING_WARNING,
                std::string(AC::ATTR_VALUE_ENCRYPTION_SPORVIN_MIXING_WARNING_TRUE));
    }
}

// Must run before publishStatusInfo, which reads the blocks per drive and the usable blocks back
// from the attributes as the totals for its percentages.
void ReadLogicalDriveInfo::publishSizeInfo(Schema::LogicalDrive& drive,
                                           Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> const& config)
{
    _LOGICAL_DRIVE_CONFIG const& c = *config.get();
    publish(drive, LD::ATTR_NAME_HEADS, unsignedText(c.logicalDriveParamTable.bMaxHeads));
    publish(drive, LD::ATTR_NAME_SECTORS, unsignedText(c.logicalDriveParamTable.bSectorsPerTrack));
    publish(drive, LD::ATTR_NAME_CYLINDERS, unsignedText(c.logicalDriveParamTable.wMaxCylinders));

    std::uint64_t dataOffset = 0;
    std::uint64_t blocksPerDrive = 0;
    Schema::LogicalDrive::ReadDataOffsetAndBlocksPerDrive(drive, config, dataOffset, blocksPerDrive);
    // Covers the blocks on all assigned drives, whereas the usable blocks below come from the
    // volume's own size fields.
    publish(drive, LD::ATTR_NAME_TOTAL_BLOCKS, unsignedText(blocksPerDrive * c.wAssignedDrives));
    publish(drive, LD::ATTR_NAME_BLOCKS_PER_DRIVE, unsignedText(blocksPerDrive));
    publish(drive, LD::ATTR_NAME_BLOCK_SIZE, unsignedText(c.wBlockSize));

    // The 32-bit count holds 0xFFFFFFFF when the size is to be taken from the 64-bit field. With
    // 512-byte blocks that limit lies at about 2 TiB.
    std::uint64_t const usable = c.dwBlocksOnVolume == 0xFFFFFFFFu ? c.qwBigBlocksInLogicalDrive : c.dwBlocksOnVolume;
    publish(drive, LD::ATTR_NAME_USEABLE_BLOCKS, usable);
    // Multiplied before dividing, since 512 / 1024 alone would be zero. An odd count rounds down:
    // 1001 blocks of 512 bytes give 500 KB.
    publish(drive, LD::ATTR_NAME_VOLUME_SIZE_KB, static_cast<std::uint64_t>((usable * c.wBlockSize) / 1024u));
    if ((c.bTVKScratchPadLogicalDriveProperty & 0x01) != 0) {
        publish(drive, LD::ATTR_NAME_IS_BIG_LOGICAL_DRIVE, std::string(LD::ATTR_VALUE_IS_BIG_LOGICAL_DRIVE_TRUE));
    }

    DevicePtr const array = arrayOf(drive);
    // Without an array both values stay zero, and the drive then counts as aligned.
    std::uint64_t const alignment =
        array ? Common::toQWord(array->getValueFor(AR::ATTR_NAME_ALIGNMENT_SIZE)) : 0;
    std::uint64_t const blockSize =
        array ? Common::toQWord(array->getValueFor(AR::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE)) : 0;
    // The test for zero has to stand first, as it keeps the remainder from dividing by zero. With
    // 512-byte blocks and an alignment of 262144, an offset of 2048 blocks is 1048576 bytes and
    // aligned, while 63 blocks are 32256 bytes and not.
    bool const aligned = alignment == 0 || (blockSize * dataOffset) % alignment == 0;
    publishFlag(drive, LD::ATTR_NAME_ALIGNED, aligned, LD::ATTR_VALUE_ALIGNED_TRUE, LD::ATTR_VALUE_ALIGNED_FALSE);
}

} // namespace Operations
