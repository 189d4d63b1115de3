// The array information read: its logical drives (12h and 50h of each),
// how they lie on the drives, and the space left.

#include <bit>
#include <cstdint>
#include <cstdio>
#include <map>

#include "command/controller/LogicalDriveCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/text/Conversion.h"
#include "common/text/Strings.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/discovery/ConfigurationUnread.h"
#include "storage/logical/ReadArrayInfo.h"
#include "storage/logical/ReadLogicalDriveInfoSupport.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

namespace {

namespace AR = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
using DevicePtr = Common::shared_ptr<Core::Device>;
using namespace LogicalDriveInfo;

// Less free space than this per drive (blocks) leaves the array full.
constexpr std::uint64_t FULL_BELOW_FREE_BLOCKS = 32130;
// Alignment exponents beyond this give no unit a drive can have.
constexpr unsigned MAX_ALIGNMENT_SHIFT = 62;

// A logical drive's place on each physical drive (the layout map's value).
struct LayoutEntry {
    // Length on one drive, in blocks: the data offset plus this is the first block after the
    // logical drive.
    std::uint64_t blocksPerDrive = 0;
    // At least one block long whenever the block size is known, so dividing it by the block size
    // gives 1 or more.
    std::uint64_t alignmentUnit = 0;  // bytes
};

// value rounded up to a multiple of step (a step of 0 counts as 1).
std::uint64_t roundUp(std::uint64_t value, std::uint64_t step)
{
    // Returning early also keeps a step of 0 away from the remainder below, which would divide by
    // zero.
    if (step <= 1) {
        return value;
    }
    // For 1000 and a step of 256 the rest is 232, so 24 is added to reach 1024; 1024 itself is
    // returned unchanged.
    std::uint64_t const rest = value % step;
    return rest == 0 ? value : value + (step - rest);
}

std::string percentText(double value)
{
    char text[32] = {};
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::uint64_t setBits(DriveMap const& map)
{
    std::uint64_t count = 0;
    for (std::uint64_t bit = 0; bit < map.size(); ++bit) {
        count += map.isSet(bit) ? 1u : 0u;
    }
    return count;
}

} // namespace

// One loop reads status and configuration of each logical drive and collects the layout by data
// offset; the gaps, the end of the used space and the free space are then worked out from it. The
// two outcomes are separate: `result` carries a failed command, which ends the loop and skips the
// layout, while the returned value only tells whether a volume was failed or locked.
bool ReadArrayInfo::publishLogicalDriveInfo(Schema::Array& array, bool noSizeInformation, bool& erasing,
                                            bool& initializing, bool& sedQualification, Core::OperationReturn& result)
{
    // These are published only on some paths below, so an earlier visit's values would otherwise
    // remain.
    for (char const* name : {AR::ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE, AR::ATTR_NAME_IS_ARRAY_TRANSFORMING,
                             AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, AR::ATTR_NAME_ARRAY_HAS_GAPS,
                             AR::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES}) {
        array.Clear(name);
    }

    std::uint64_t blockSize = 512;
    std::uint64_t alignment = 512;
    std::uint64_t alignmentBlocks = 1;
    if (!noSizeInformation) {
        blockSize = Common::toWord(array.getValueFor(AR::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE));
        alignment = Conversion::toNumber<unsigned long long>(array.getValueFor(AR::ATTR_NAME_ALIGNMENT_SIZE));
        // An alignment of 4096 on 512-byte blocks gives 8 blocks. A block size of 0 is kept out of
        // the division.
        alignmentBlocks = blockSize == 0 ? 1 : alignment / blockSize;
        // An alignment below the block size aligns to single blocks.
        alignmentBlocks = alignmentBlocks == 0 ? 1 : alignmentBlocks;
    }

    DevicePtr const controller = arrayControllerBelowFinder(storageSystemFinder(array.getDevicePtr()));
    bool const multiPath =
        attributeIs(controller, AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE);
    bool const ioBypass =
        attributeIs(controller, AC::ATTR_NAME_IO_BYPASS_SUPPORTED, AC::ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE);
    LogicalDriveMap const& logicalDrives = array.logicalDriveMap();
    std::uint64_t const dataDrives = setBits(array.dataDriveList());
    // Blocks per drive that logical drives can use. The comparison keeps the unsigned subtraction
    // from wrapping when the reserved blocks reach or exceed the total, as they can when the total
    // was published as 0.
    std::uint64_t const usable = [&] {
        std::uint64_t const total = Common::toQWord(array.getValueFor(AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE));
        std::uint64_t const reserved = Common::toDWord(array.getValueFor(AR::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE));
        return total > reserved ? total - reserved : 0;
    }();

    bool answer = true;
    if (setBits(logicalDrives) == 0) {
        // With no logical drive the whole usable space is free: 4 drives of 1000 usable 512-byte
        // blocks give 4000 blocks or 2000 KiB. Without the attribute the drive size is unknown and
        // no figure is given.
        if (array.hasAttribute(AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE)) {
            publish(array, AR::ATTR_NAME_NEXT_DATA_OFFSET, std::string("0"));
            publish(array, AR::ATTR_NAME_FREE_BLOCKS, unsignedText(dataDrives * usable));
            publish(array, AR::ATTR_NAME_FREE_KB, dataDrives * usable * blockSize / 1024);
            publish(array, AR::ATTR_NAME_USED_KB, 0);
            publish(array, AR::ATTR_NAME_PERCENT_USED, std::string("0.00"));
            publish(array, AR::ATTR_NAME_PERCENT_FREE, std::string("100.00"));
        }
    } else {
        // Reset here because the loop only ever turns it on; a single logical drive with the flag
        // is enough.
        array.isAcceleratedIOMode(false);
        array.Clear(AR::ATTR_NAME_SPARE_REBUILD_MODE);

        // The map's ascending order matters: both the gap walk and the packing of the used space
        // go from the lowest offset up.
        std::map<std::uint64_t, LayoutEntry> layout;  // by data offset
        std::uint64_t largestOffset = 0;
        std::uint64_t largestBlocks = 0;
        unsigned short lastNumber = 0;
        std::uint64_t smallestAligned = 0;
        bool transforming = false;
        bool faultTolerant = false;
        bool roaming = false;
        bool unaligned = false;
        bool pathFailure = false;

        // The command takes a 16-bit number, hence the upper bound. The loop also ends once a
        // command has failed, and reads nothing when `result` comes in already failed.
        for (std::uint64_t n = 0; result && n < logicalDrives.size() && n <= 0xFFFF; ++n) {
            if (!logicalDrives.isSet(n)) {
                continue;
            }
            auto const number = static_cast<unsigned short>(n);
            SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(number);
            if (!DeviceCommandReturn::executeCommand(status, array, result)) {
                continue;
            }
            std::string const volume = Schema::LogicalDrive::volumeStatus(status.buffer());
            if (volume == LD::ATTR_VALUE_STATUS_INTERIM_RECOVERY || volume == LD::ATTR_VALUE_STATUS_READY_FOR_RECOVERY ||
                volume == LD::ATTR_VALUE_STATUS_RECOVERING || volume == LD::ATTR_VALUE_STATUS_EXPANDING ||
                volume == LD::ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION ||
                volume == LD::ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION ||
                volume == LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING ||
                volume == LD::ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED ||
                volume == LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED) {
                transforming = true;
            } else if (volume == LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS) {
                erasing = true;
            } else if (volume == LD::ATTR_VALUE_STATUS_FAILED || volume == LD::ATTR_VALUE_STATUS_SED_LOCKED) {
                // This does not stop the loop. The remaining logical drives are still read and the
                // layout is still published.
                answer = false;
            } else if (volume == LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS || volume == LD::ATTR_VALUE_STATUS_RPI_QUEUED) {
                initializing = true;
            } else if (volume == LD::ATTR_VALUE_STATUS_SED_QUAL_IN_PROGRESS ||
                       volume == LD::ATTR_VALUE_STATUS_SED_QUAL_FAILED) {
                sedQualification = true;
            }
            if (multiPath && (status.buffer()->bRedundantCablingFlags & 0x02) != 0) {
                pathFailure = true;
            }

            SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> configuration(number);
            if (!DeviceCommandReturn::executeCommand(configuration, array, result)) {
                continue;
            }
            _LOGICAL_DRIVE_CONFIG const& config = *configuration.buffer().get();
            if (config.wFaultToleranceMode != 0) {
                faultTolerant = true;
            }
            std::uint64_t offset = 0;
            std::uint64_t blocks = 0;
            Schema::LogicalDrive::ReadDataOffsetAndBlocksPerDrive(array, configuration.buffer(), offset, blocks);

            // The exponent counts from 512 bytes: 0 gives 2^9 = 512 and 11 gives 2^20, or 1 MiB.
            // The cap keeps the shift within 64 bits.
            unsigned const shift = std::min<unsigned>(config.bTVKScratchPadVolumeAlignExponent + 9u, MAX_ALIGNMENT_SHIFT);
            // Never less than one block, since the next step divides by the unit's length in
            // blocks: on 4096-byte blocks an exponent of 0 gives 4096, not 512.
            std::uint64_t unit = std::max<std::uint64_t>(std::uint64_t{1} << shift, blockSize);
            if (blockSize != 0) {
                // An offset that does not keep to the stated unit falls back to single blocks.
                // With 1 MiB on 512-byte blocks the unit is 2048 blocks: offset 2048 keeps it,
                // offset 2056 does not. For an array alignment of 8 blocks, 2056 still counts as
                // aligned, while 2049 sets the flag.
                if (offset % (unit / blockSize) != 0) {
                    unit = blockSize;
                }
                if (unit < alignment && offset != 0 && offset % alignmentBlocks != 0) {
                    unaligned = true;
                }
            }
            // Offset 0 fits every block size and has no lowest set bit; its trailing zero count
            // would be 64, too large to shift by.
            if (offset != 0) {
                // The trailing zeros give the largest power of two that divides the offset. Offset
                // 2048 has 11, so 512 << 11 is 1 MiB; offset 2056 has 3, which gives 4096. The
                // smallest over all logical drives is kept, and offsets with more than 20 zeros do
                // not take part.
                unsigned const k = static_cast<unsigned>(std::countr_zero(offset));
                if (k <= 20) {
                    std::uint64_t const aligned = blockSize << k;
                    if (smallestAligned == 0 || (aligned != 0 && aligned < smallestAligned)) {
                        smallestAligned = aligned;
                    }
                }
            }
            layout[offset] = {blocks, unit};
            // Equality matters: the start value is 0, so a sole logical drive at offset 0 would
            // otherwise not be recorded as the last one.
            if (offset >= largestOffset) {
                largestOffset = offset;
                largestBlocks = blocks;
                lastNumber = number;
            }
            if (!roaming) {
                roaming = (config.bMoreUnitFlags & 0x01) != 0;
            }
            if (ioBypass && (config.bMoreUnitFlags & 0x08) != 0) {
                array.isAcceleratedIOMode(true);
            }
        }

        if (multiPath) {
            publish(array, AR::ATTR_NAME_MULTI_DOMAIN_STATUS,
                    std::string(pathFailure ? AR::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                                            : AR::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK));
        }
        // One roaming logical drive makes the whole array roaming. This is published even when a
        // failed command cut the loop short.
        publish(array, AR::ATTR_NAME_SPARE_REBUILD_MODE,
                std::string(roaming ? AR::ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING
                                    : AR::ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED));

        // After a failed command the layout is incomplete, and gaps or free space worked out from
        // it would be wrong.
        if (result) {
            // Gaps between the logical drives, each tolerated up to its own
            // alignment unit less one block.
            std::uint64_t expected = 0;
            std::uint64_t largestGap = 0;
            bool gaps = false;
            for (auto const& [offset, info] : layout) {
                if (offset == expected) {
                    expected += info.blocksPerDrive;
                    continue;
                }
                // Overlapping drives leave no gap.
                std::uint64_t const gap = offset > expected ? offset - expected : 0;
                // With 512-byte blocks, take 1000 blocks at offset 0 and 500 at offset 1024 with a
                // 256 KiB unit (512 blocks). The gap of 24 is within the tolerance of 511, and the
                // next expected offset is 1524. A third logical drive at 4096 with that unit
                // leaves 2572, which counts as a gap.
                std::uint64_t const tolerance = blockSize == 0 ? 0 : info.alignmentUnit / blockSize - 1;
                largestGap = std::max(largestGap, gap);
                if (gap > tolerance) {
                    publish(array, AR::ATTR_NAME_ARRAY_HAS_GAPS, std::string(AR::ATTR_VALUE_ARRAY_HAS_GAPS_TRUE));
                    gaps = true;
                    break;
                }
                // The maximum keeps the expected offset from moving back when an overlapping
                // logical drive ends before the one ahead of it.
                expected = std::max(expected, offset + info.blocksPerDrive);
            }

            // The end of the used space on each drive.
            std::uint64_t end = 0;
            // With a real gap the used space runs to the end of the last logical drive, the gap
            // included. Without one it is rebuilt by packing the lengths in order.
            if (gaps || blockSize == 0) {
                end = largestOffset + largestBlocks;
                if (blockSize != 0) {
                    end = roundUp(end, alignmentBlocks);
                }
            } else {
                end = layout.empty() ? 0 : layout.begin()->first;
                for (auto const& [offset, info] : layout) {
                    // A logical drive's own unit is used only when it is larger than the array's
                    // alignment and a whole multiple of it; otherwise the array's alignment
                    // decides. The block size cannot be 0 in this branch, so the division holds.
                    std::uint64_t const step = info.alignmentUnit > alignment && alignment != 0 &&
                                                       info.alignmentUnit % alignment == 0
                                                   ? info.alignmentUnit / blockSize
                                                   : alignmentBlocks;
                    // For the two logical drives above, 1000 is rounded up to 1024 and 500 added,
                    // giving 1524. The last rounding to 8 blocks then makes it 1528.
                    end = roundUp(end, step) + info.blocksPerDrive;
                }
                end = roundUp(end, alignmentBlocks);
            }

            if (faultTolerant) {
                publish(array, AR::ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE,
                        std::string(AR::ATTR_VALUE_HAS_FAULT_TOLERANT_DRIVE_TRUE));
            }
            if (transforming) {
                publish(array, AR::ATTR_NAME_IS_ARRAY_TRANSFORMING,
                        std::string(AR::ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE));
            }
            publish(array, AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, unsignedText(lastNumber));
            // Taken from the last logical drive alone, not from the packed end. An alignment
            // smaller than a block divides to 0, which roundUp treats as 1.
            std::uint64_t const next =
                roundUp(largestOffset + largestBlocks, blockSize == 0 ? 1 : alignment / blockSize);
            publishFlag(array, AR::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES, unaligned,
                        AR::ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE,
                        AR::ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_FALSE);
            publish(array, AR::ATTR_NAME_NEXT_DATA_OFFSET, unsignedText(next));
            publish(array, AR::ATTR_NAME_MAX_ALIGNED_PHYSICAL_DRIVE_BLOCK_SIZE, unsignedText(smallestAligned));
            publish(array, AR::ATTR_NAME_ALIGNMENT_LARGEST_GAP_BLOCKS, largestGap);

            // A missing total means that publishCommonDriveSize removed it. When it is there
            // despite the missing size information, the space counts as none and is published as 0
            // in the next branch.
            if (noSizeInformation && !array.hasAttribute(AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE)) {
                // A data drive's identify went unanswered: the space is not
                // known.
                for (char const* name : {AR::ATTR_NAME_FREE_BLOCKS, AR::ATTR_NAME_FREE_KB, AR::ATTR_NAME_USED_KB,
                                         AR::ATTR_NAME_TOTAL_KB, AR::ATTR_NAME_PERCENT_USED,
                                         AR::ATTR_NAME_PERCENT_FREE}) {
                    array.Clear(name);
                }
            } else if (noSizeInformation) {
                publish(array, AR::ATTR_NAME_FREE_BLOCKS, std::string("0"));
                publish(array, AR::ATTR_NAME_PERCENT_USED, std::string("0"));
                publish(array, AR::ATTR_NAME_PERCENT_FREE, std::string("0"));
            } else {
                // With 1000000 usable blocks and an end of 1528, each drive has 998472 free. Four
                // drives then have 3993888 free blocks, or 1996944 of 2000000 KiB, so 3056 KiB are
                // used.
                std::uint64_t const freePerDrive = end < usable ? usable - end : 0;
                std::uint64_t const freeBlocks = dataDrives * freePerDrive;
                std::uint64_t const totalKiB = dataDrives * usable * blockSize / 1024;
                std::uint64_t const freeKiB = freeBlocks * blockSize / 1024;
                publish(array, AR::ATTR_NAME_FREE_BLOCKS, unsignedText(freeBlocks));
                publish(array, AR::ATTR_NAME_FREE_KB, freeKiB);
                // Free space per drive does not exceed the usable space, so this difference does
                // not go below 0.
                publish(array, AR::ATTR_NAME_USED_KB, totalKiB - freeKiB);
                publish(array, AR::ATTR_NAME_TOTAL_KB, totalKiB);
                double used = 100.0;
                // Below the limit the array reads 100.00 percent used although its few free blocks
                // are still published. The test also keeps a usable size of 0 out of the division.
                // In the example above the texts are 0.15 and 99.85.
                if (freePerDrive >= FULL_BELOW_FREE_BLOCKS) {
                    used = static_cast<double>(end) / static_cast<double>(usable) * 100.0;
                }
                publish(array, AR::ATTR_NAME_PERCENT_USED, percentText(used));
                publish(array, AR::ATTR_NAME_PERCENT_FREE, percentText(100.0 - used));
            }
        }
    }

    // This has to come after all the publishing above, which would otherwise set the values again,
    // and it covers an array without logical drives too. The total size stays, as it depends on
    // the data drives alone.
    if (LogicalDriveScan::configurationUnread(controller)) {
        // A configuration went unread: the logical drive it may hold could
        // take space on this array.
        for (char const* name :
             {AR::ATTR_NAME_FREE_BLOCKS, AR::ATTR_NAME_FREE_KB, AR::ATTR_NAME_USED_KB, AR::ATTR_NAME_PERCENT_USED,
              AR::ATTR_NAME_PERCENT_FREE, AR::ATTR_NAME_NEXT_DATA_OFFSET, AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE,
              AR::ATTR_NAME_ALIGNMENT_LARGEST_GAP_BLOCKS}) {
            array.Clear(name);
        }
    }

    // Published on every path, also after a failed command, from the flags of the logical drives
    // read so far.
    publish(array, AR::ATTR_NAME_ACCELERATION_MODE,
            std::string(array.isAcceleratedIOMode() ? AR::ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH
                                                    : AR::ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT));
    return answer;
}

} // namespace Operations
