// The SCSI path of the drive flash: WRITE BUFFER, or ATA DOWNLOAD MICROCODE
// carried in ATA PASS-THROUGH (16), through the drive's own SCSI interface.

#include <cstdint>

#include "command/firmware/FlashATAPhysicalDriveFirmware.h"
#include "command/firmware/FlashPhysicalDriveFirmware.h"
#include "command/scsi/SCSIDevice.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/streams/DebugLogger.h"
#include "core/MIRTModVocabulary.h"
#include "flash/FlashModVocabulary.h"
#include "flash/download/DeviceFlashCapability.h"
#include "flash/download/DeviceFlashVisit.h"
#include "flash/download/ImageArguments.h"
#include "flash/download/PlatformTransferSize.h"
#include "flash/download/WriteBufferDefaults.h"
#include "flash/drive/WriteFlashPhysicalDrive.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace DriveNames = Interface::FlashMod::PhysicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Caps = Interface::MIRTMod::Capability;
namespace Result = Interface::MIRTMod::OperationReturn;

constexpr std::uint64_t ACTIVATE = 15;
constexpr std::uint32_t BLOCK = 512;
// The block count and the block offset of a DOWNLOAD MICROCODE piece each
// fill a pair of 8-bit registers.
constexpr std::uint64_t MAXIMUM_BLOCKS = 0xFFFF;
// Whole images above this are rejected: a 4-byte length field.
constexpr std::uint64_t MAXIMUM_ATA_IMAGE = 0xFFFFFFFF;

// What the chosen mode or subcommand sends.
enum class Sends { WHOLE, SEGMENTED, NOTHING };

Sends writeBufferSends(std::uint64_t mode)
{
    if (mode == 5) {
        return Sends::WHOLE;
    }
    return mode == 7 || mode == 14 || mode == DEFERRED_THEN_ACTIVATE ? Sends::SEGMENTED : Sends::NOTHING;
}

Sends microcodeSends(std::uint64_t subcommand)
{
    if (subcommand == 7) {
        return Sends::WHOLE;
    }
    return subcommand == 3 || subcommand == 14 || subcommand == DEFERRED_THEN_ACTIVATE ? Sends::SEGMENTED
                                                                                       : Sends::NOTHING;
}

// The image and the pieces of an ATA download must be whole blocks, and
// every piece's block count and block offset must fit its registers.
bool checkMicrocodePieces(Sends sends, std::uint64_t size, std::uint32_t transferSize, Core::OperationReturn& result)
{
    if (size % BLOCK != 0) {
        return ::Flash::RefuseArgument(DriveNames::ATTR_NAME_BUFFER_SIZE, result);
    }
    if (sends == Sends::WHOLE) {
        return size / BLOCK <= MAXIMUM_BLOCKS || ::Flash::RefuseArgument(DriveNames::ATTR_NAME_BUFFER_SIZE, result);
    }
    if (transferSize % BLOCK != 0 || transferSize / BLOCK > MAXIMUM_BLOCKS) {
        return ::Flash::RefuseArgument(DriveNames::ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_TRANSFER_SIZE, result);
    }
    std::uint64_t const lastOffset = (size - 1) / transferSize * transferSize;
    return lastOffset / BLOCK <= MAXIMUM_BLOCKS || ::Flash::RefuseArgument(DriveNames::ATTR_NAME_BUFFER_SIZE, result);
}

void writeBuffer(SCSIDevice& drive, std::uint64_t mode, ::Flash::ImageView const& image, std::uint32_t pieceSize,
                 Core::OperationReturn& result)
{
    // The command only reads the image.
    FlashPhysicalDriveFirmware command(static_cast<FlashPhysicalDriveFirmware::EnFlashType>(mode),
                                       const_cast<std::uint8_t*>(image.data), static_cast<std::uint32_t>(image.size),
                                       pieceSize, 0);
    DeviceCommandReturn::executeCommand(command, drive, result);
}

void downloadMicrocode(SCSIDevice& drive, std::uint64_t subcommand, ::Flash::ImageView const& image,
                       std::uint32_t pieceSize, Core::OperationReturn& result)
{
    FlashATAPhysicalDriveFirmware command(static_cast<FlashATAPhysicalDriveFirmware::EnFlashType>(subcommand),
                                          const_cast<std::uint8_t*>(image.data),
                                          static_cast<std::uint32_t>(image.size), pieceSize);
    DeviceCommandReturn::executeCommand(command, drive, result);
}

} // namespace

Core::OperationReturn WriteFlashPhysicalDrive::visitSCSI(Common::shared_ptr<Core::Device> drive)
{
    Core::OperationReturn result(Result::ATTR_VALUE_STATUS_SUCCESS);
    bool const ata = hasArgument(DriveNames::ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND);
    SCSIDevice* const scsi = dynamic_cast<SCSIDevice*>(drive.get());
    if (scsi == nullptr) {
        return Core::OperationReturn(Result::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    }
    std::uint64_t mode = 0;
    if (ata) {
        mode = ::Flash::FlashNumberArgument(*this, DriveNames::ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND, 0);
    } else {
        bool const nvme = drive->hasAttributeAndIs(PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_NVME);
        mode = ::Flash::FlashNumberArgument(*this, DriveNames::ATTR_NAME_SCSI_WRITE_BUFFER_MODE,
                                            nvme ? 7 : DEFERRED_THEN_ACTIVATE);
    }
    if (mode != ACTIVATE && !::Flash::RecordMissingImageArguments(*this, result)) {
        return result;
    }

    Sends const sends = ata ? microcodeSends(mode) : writeBufferSends(mode);
    ::Flash::ImageView image;
    std::uint32_t transferSize = 0;
    if (sends != Sends::NOTHING) {
        std::uint64_t const maximumImage = ata ? MAXIMUM_ATA_IMAGE : ::Flash::MAXIMUM_PIECE_SIZE;
        if (!::Flash::ReadImageArguments(*this, maximumImage, image, result)) {
            return result;
        }
        transferSize = static_cast<std::uint32_t>(image.size);
        char const* const transferName = ata ? DriveNames::ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_TRANSFER_SIZE
                                             : DriveNames::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE;
        if (sends == Sends::SEGMENTED &&
            !::Flash::ReadTransferSize(*this, transferName, DEFAULT_TRANSFER_SIZE, transferSize, result)) {
            return result;
        }
        if (ata && !checkMicrocodePieces(sends, image.size, transferSize, result)) {
            return result;
        }
    }

    if (ata) {
        Common::DebugLogger::Log(2, "Flash started ATA DOWNLOAD UCODE - mode:0x%02X", ::Flash::LoggedNumber(mode));
    } else {
        Common::DebugLogger::Log(2, "Flash started SCSI WRITE BUFFER - mode:0x%02X", ::Flash::LoggedNumber(mode));
    }
    auto const send = ata ? downloadMicrocode : writeBuffer;
    if (sends == Sends::NOTHING) {
        result = Core::OperationReturn(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    } else if (mode == DEFERRED_THEN_ACTIVATE) {
        send(*scsi, 14, image, transferSize, result);
        if (result) {
            Common::DebugLogger::Log(2, ata ? "Activating firmware ATA DOWNLOAD UCODE"
                                            : "Activating firmware SCSI WRITE BUFFER");
            send(*scsi, ACTIVATE, ::Flash::ImageView{}, 0, result);
        }
    } else {
        send(*scsi, mode, image, transferSize, result);
    }
    ::Flash::LogFlashOutcome(result);
    return result;
}

Common::shared_ptr<Core::Capability> WriteFlashPhysicalDrive::getScsiDriveCapabilityPtr(
    Common::shared_ptr<Core::Device> drive)
{
    using ::Flash::DownloadMode;
    static constexpr DownloadMode NVME_MODES[] = {{239, DownloadMode::SEGMENTED, true}};
    static constexpr DownloadMode MODES[] = {
        {5, DownloadMode::WHOLE},
        {7, DownloadMode::SEGMENTED, true},
        {14, DownloadMode::SEGMENTED},
        {239, DownloadMode::SEGMENTED},
    };
    static constexpr DownloadMode SUBCOMMANDS[] = {
        {3, DownloadMode::SEGMENTED},
        {7, DownloadMode::WHOLE},
        {14, DownloadMode::SEGMENTED},
        {239, DownloadMode::SEGMENTED},
    };
    Common::shared_ptr<Core::Capability> const root(new Core::Capability());
    root->Subscribe(::Flash::BufferAddressClass(DriveNames::ATTR_NAME_BUFFER_ADDRESS));

    ::Flash::DownloadModeTreeParts writeBuffer;
    writeBuffer.modeName = DriveNames::ATTR_NAME_SCSI_WRITE_BUFFER_MODE;
    writeBuffer.modeInstanceType = Caps::ATTR_VALUE_INSTANCE_TYPE_STRING;
    writeBuffer.transferSize = [this, drive] {
        return getTransferSizeCapabilityPtr(drive, DriveNames::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE);
    };
    writeBuffer.bufferSizeName = DriveNames::ATTR_NAME_BUFFER_SIZE;
    writeBuffer.segmentedMaximum = "4294967295";
    writeBuffer.wholeMaximum = std::to_string(::Flash::getMaxPlatformTransferSize(drive));
    bool const nvme = drive && drive->hasAttributeAndIs(PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_NVME);
    root->Subscribe(nvme ? ::Flash::DownloadModeClass(writeBuffer, NVME_MODES)
                         : ::Flash::DownloadModeClass(writeBuffer, MODES));

    if (drive && drive->hasAttributeAndIs(PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SATA)) {
        ::Flash::DownloadModeTreeParts microcode;
        microcode.modeName = DriveNames::ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND;
        microcode.modeInstanceType = Caps::ATTR_VALUE_INSTANCE_TYPE_NUMERIC;
        microcode.transferSize = [this, drive] {
            return getTransferSizeCapabilityPtr(drive, DriveNames::ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_TRANSFER_SIZE);
        };
        microcode.bufferSizeName = DriveNames::ATTR_NAME_BUFFER_SIZE;
        microcode.segmentedMaximum = "130560";
        microcode.wholeMaximum = "130560";
        root->Subscribe(::Flash::DownloadModeClass(microcode, SUBCOMMANDS));
    }
    return root;
}

} // namespace Operations
