// Preparing a logical drive's configuration before it is written to the
// controller (scratch-pad versions, data offset) and the first block of a
// new drive (master boot record).

#include <bit>
#include <cstring>

#include "command/controller/BMICDevice.h"
#include "command/controller/LogicalDriveCommand.h"
#include "common/streams/DebugLogger.h"
#include "storage/logical/BootRecord.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Schema {

namespace AC = Interface::StorageMod::ArrayController;
using Config = Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>;

namespace {

// The set bits of the drive (or spare) assignment bitmap: the 16-byte big
// map on a controller of at most 128 physical drives, else the extended map
// of (maxPhysicalUnits + 7) / 8 bytes at the offset the configuration names,
// counted only as far as it lies inside the configuration.
unsigned int assignedDrives(BMICDevice& device, Config const& config, bool spares)
{
    _LOGICAL_DRIVE_CONFIG const* const structure = config.get();
    unsigned char const* const bytes = reinterpret_cast<unsigned char const*>(structure);
    std::uint64_t const size = config.byteSize() < sizeof *structure ? config.byteSize() : sizeof *structure;
    std::uint64_t offset = spares ? offsetof(_LOGICAL_DRIVE_CONFIG, pbBigSpareAssignmentMap)
                                  : offsetof(_LOGICAL_DRIVE_CONFIG, pbBigDriveAssignmentMap);
    std::uint64_t length = 16;
    std::uint16_t const maxPhysical = device.maxPhysicalUnits();
    if (maxPhysical > 128) {
        offset = spares ? structure->wOffsetToExtendedSpareAssignmentMap : structure->wOffsetToExtendedDriveAssignmentMap;
        length = (std::uint64_t(maxPhysical) + 7) / 8;
    }
    unsigned int count = 0;
    for (std::uint64_t i = offset; i < offset + length && i < size; ++i) {
        count += static_cast<unsigned int>(std::popcount(bytes[i]));
    }
    return count;
}

// Block 0 of drive `number` through the controller (read without retries),
// in a buffer of one block, changed by `edit` and written back when it holds
// a master boot record and `edit` returns true. `blockCount` is the
// commands' transfer length. False when the read or the write failed.
template <class Block, class Edit>
bool editMBR(BMICDevice& device, unsigned short number, std::uint32_t blockCount, Edit const& edit)
{
    SenseLogicalDriveCommand<ReadLogicalDriveTrait<Block>> read(number, blockCount);
    read.SetNumMaxRetries(0);
    if (!read(device)) {
        Common::DebugLogger::Log(1, "Block 0 of logical drive %u could not be read", number);
        return false;
    }
    auto block = Common::copy_ptr<Block>::copyOf(read.buffer().get(), sizeof(Block));
    unsigned char* const bytes = reinterpret_cast<unsigned char*>(block.get());
    if (!BootRecord::isMBR(bytes, sizeof(Block)) || !edit(bytes, sizeof(Block))) {
        return true;
    }
    SetLogicalDriveCommand<WriteLogicalDriveTrait<Block>> write(number, block, blockCount);
    if (!write(device)) {
        Common::DebugLogger::Log(1, "Block 0 of logical drive %u could not be written", number);
        return false;
    }
    return true;
}

// editMBR for the configuration's block size of 512 or 4096 bytes; any
// other size sends nothing.
template <class Edit>
bool editMBR(BMICDevice& device, unsigned short number, Config const& config, std::uint32_t blockCount,
             Edit const& edit)
{
    switch (config->wBlockSize) {
    case 512:
        return editMBR<_READ_WRITE_BUFFER_512>(device, number, blockCount, edit);
    case 4096:
        return editMBR<_READ_WRITE_BUFFER_4K>(device, number, blockCount, edit);
    default:
        return true;
    }
}

} // namespace

void LogicalDrive::Stamp(DevicePtr controller, BMICDevice& device, Config& config)
{
    _LOGICAL_DRIVE_CONFIG* const structure = config.get();
    structure->bTVKScratchPadGUIMajorVer = 0;
    structure->bTVKScratchPadGUIMinorVer = 0;
    structure->bTVKScratchPadGUIOptions = 8;
    structure->bTVKScratchPadConfigModMajorVer = 4;

    auto const controllerHas = [&controller](char const* name) {
        return controller && controller->hasAttributeAndIsTrue(name);
    };
    std::uint64_t const blocks = structure->qwBigBlocksInLogicalDrive;
    std::uint8_t const property = structure->bTVKScratchPadLogicalDriveProperty;
    std::uint8_t const moreUnitFlags = structure->bMoreUnitFlags;

    unsigned char version = 4;
    if (controllerHas(AC::ATTR_NAME_DRIVE_WRITE_CACHE_POLICY_SUPPORT)) {
        version = 20;
    } else if (controllerHas(AC::ATTR_NAME_SSD_CACHING_CONFIG_CACHE_LINE_SUPPORTED)) {
        version = 19;
    } else if (controllerHas(AC::ATTR_NAME_CONTROLLER_SUPPORTS_NVME_CONFIGURATION)) {
        version = 18;
    } else if (controllerHas(AC::ATTR_NAME_4K_RAID_SUPPORTED)) {
        version = 17;
    } else if (structure->bLUCacheWritePolicy == 3) {
        version = 16;
    } else if (structure->bTVKScratchPadVolumeAlignExponent != 0 || controllerHas(AC::ATTR_NAME_ENCRYPTION_SUPPORTED)) {
        version = 15;
    } else if ((moreUnitFlags & 0x08) != 0) {
        version = 14;
    } else if ((property & 0x04) != 0 || (moreUnitFlags & 0x01) != 0) {
        version = 13;
    } else if ((property & 0x02) != 0 || (structure->bFastParityInitialization & 0x01) != 0) {
        version = 11;
    } else if (isGreaterThan2TiBPDDriveRequired(device, config)) {
        version = 10;
    } else if (blocks > MAX_LOGICAL_DRIVE_BOUNDARY) {
        version = 9;
    } else if (structure->logicalDriveParamTable.bSectorsPerTrack == 32 &&
               structure->logicalDriveParamTable.wMaxCylinders == MAX_CYLINDERS && blocks != 0) {
        version = 8;
    } else if (assignedDrives(device, config, true) > 1) {
        version = 7;
    } else if (blocks != 0) {
        version = 5;
    }
    structure->bTVKScratchPadConfigModMajorVer = version;
}

bool LogicalDrive::isGreaterThan2TiBPDDriveRequired(BMICDevice& device, Config const& config)
{
    _LOGICAL_DRIVE_CONFIG const* const structure = config.get();
    auto const count = static_cast<unsigned short>(assignedDrives(device, config, false));
    std::string const level = faultTolerance(static_cast<unsigned char>(structure->wFaultToleranceMode & 0xFF),
                                             structure->bDataDistributionMode,
                                             structure->wDrivesConsumedForFaultTolerance);
    unsigned short dataDrives = 0;
    isDriveCountValidFor(level, count, structure->bNumberOfParityGroups, dataDrives);
    std::uint64_t const stripe = structure->wDistributionBlocks;
    if (dataDrives == 0 || stripe == 0) {
        return false;
    }
    _DRIVE_PARAM_TABLE const table = structure->logicalDriveParamTable;
    std::uint64_t const total = table.wMaxCylinders == 0xFFFF
                                    ? structure->qwBigBlocksInLogicalDrive
                                    : std::uint64_t(table.bSectorsPerTrack) * table.bMaxHeads * table.wMaxCylinders;
    std::uint64_t const fullStripe = stripe * dataDrives;
    std::uint64_t perDrive = 0;
    if ((total / stripe) % dataDrives != 0) {
        // A partial last stripe takes a whole stripe on every drive.
        if (__builtin_mul_overflow(total / fullStripe + 1, stripe, &perDrive)) {
            return true;
        }
    } else {
        perDrive = stripe * (total / fullStripe) + total % stripe;
    }
    return structure->qwExtendedOffsetToData > 0xFFFFFFFFULL || perDrive > 0xFFFFFFFFULL;
}

bool LogicalDrive::SetDataOffset(Core::Device& device, Config& config, std::uint64_t const& offset)
{
    _LOGICAL_DRIVE_CONFIG* const structure = config.get();
    if (offset < 0xFFFFFFFFULL) {
        structure->dwDataOffset = static_cast<std::uint32_t>(offset);
        return true;
    }
    if (supportsDrivesBeyond2TiB(device)) {
        structure->dwDataOffset = 0xFFFFFFFF;
        structure->qwExtendedOffsetToData = offset;
        return true;
    }
    if (offset == 0xFFFFFFFFULL) {
        structure->dwDataOffset = 0xFFFFFFFF;
        return true;
    }
    Common::DebugLogger::Log(1, "Data offset %llu needs the extended offset, which the controller does not support",
                     static_cast<unsigned long long>(offset));
    return false;
}

bool LogicalDrive::ZeroMBR(BMICDevice& device, unsigned short number, Config const& config)
{
    return editMBR(device, number, config, 1, [](unsigned char* bytes, std::size_t size) {
        std::memset(bytes, 0, size);
        return true;
    });
}

bool LogicalDrive::SetMBRSignatureIfZero(BMICDevice& device, unsigned short number, bool wholeBuffer,
                                         Config const& config)
{
    std::uint32_t const signature = config->dwSignature;
    return editMBR(device, number, config, wholeBuffer ? 0 : 1, [signature](unsigned char* bytes, std::size_t) {
        unsigned char* const diskSignature = bytes + BootRecord::DISK_SIGNATURE_OFFSET;
        if (diskSignature[0] != 0 || diskSignature[1] != 0 || diskSignature[2] != 0 || diskSignature[3] != 0) {
            return false;
        }
        diskSignature[0] = static_cast<unsigned char>(signature >> 24);
        diskSignature[1] = static_cast<unsigned char>(signature >> 16);
        diskSignature[2] = static_cast<unsigned char>(signature >> 8);
        diskSignature[3] = static_cast<unsigned char>(signature);
        return true;
    });
}

} // namespace Schema
