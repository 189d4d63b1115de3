#include "flash/drive/WriteFlashTapeDrive.h"

#include <cstdint>

#include "command/firmware/FlashPhysicalDriveFirmware.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/streams/DebugLogger.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/Filter.h"
#include "flash/FlashModVocabulary.h"
#include "flash/download/DeviceFlashCapability.h"
#include "flash/download/DeviceFlashVisit.h"
#include "flash/download/ImageArguments.h"
#include "flash/download/PlatformTransferSize.h"
#include "flash/download/WriteBufferDefaults.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/filters/FilterControllerStatus.h"
#include "storage/filters/FilterOFAStatus.h"

namespace Operations {

namespace {

namespace TapeNames = Interface::FlashMod::TapeDrive;
namespace Caps = Interface::MIRTMod::Capability;
namespace Result = Interface::MIRTMod::OperationReturn;

constexpr std::uint32_t ADVERTISED_TRANSFER_SIZE = 4096;

bool segmented(std::uint64_t mode)
{
    return mode == 0x06 || mode == 0x07 || mode == 0x0E || mode == DEFERRED_THEN_ACTIVATE;
}

bool takesImage(std::uint64_t mode)
{
    return mode == 0x04 || mode == 0x05 || segmented(mode);
}

// The status of the command's last WRITE BUFFER, logged after each command.
void logStatus(FlashPhysicalDriveFirmware const& command)
{
    Common::DebugLogger::Log(2,
                             "\nLowLevelStatus...%d\nCommandStatus....0x%X\nScsiStatus.......0x%02X\nSenseKey.........0x%02X"
                             "\nASC..............0x%02X\nASCQ.............0x%02X\n",
                             command.i32LowLevelStatus(), unsigned(command.wCommandStatus()), unsigned(command.bScsiStatus()),
                             unsigned(command.bSenseKey()), unsigned(command.bASC()), unsigned(command.bASCQ()));
}

void download(Schema::TapeDrive& tape, std::uint64_t mode, ::Flash::ImageView const& image, std::uint32_t pieceSize,
              std::uint8_t bufferId, Core::OperationReturn& result)
{
    // The command only reads the image.
    FlashPhysicalDriveFirmware command(static_cast<FlashPhysicalDriveFirmware::EnFlashType>(mode),
                                       const_cast<std::uint8_t*>(image.data), static_cast<std::uint32_t>(image.size),
                                       pieceSize, bufferId);
    DeviceCommandReturn::executeCommand(command, tape, result);
    logStatus(command);
}

class WriteFlashTapeDriveFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer = FilterControllerStatus().applyImpl(device);
        if (answer.isAllowed()) {
            Common::shared_ptr<Core::Device> const controller = arrayControllerFinder(device);
            if (controller) {
                answer = FilterOFAStatus(1).applyImpl(controller);
            }
        }
        return answer;
    }
};

} // namespace

WriteFlashTapeDrive::WriteFlashTapeDrive() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

Core::OperationReturn WriteFlashTapeDrive::visit(Schema::TapeDrive& tape)
{
    Core::OperationReturn result(Result::ATTR_VALUE_STATUS_SUCCESS);
    std::uint64_t const mode = ::Flash::FlashNumberArgument(*this, TapeNames::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, DEFAULT_MODE);
    std::uint64_t const bufferId = ::Flash::FlashNumberArgument(*this, TapeNames::ATTR_NAME_SCSI_WRITE_BUFFER_ID, 0);
    if (mode != 0x0F && !::Flash::RecordMissingImageArguments(*this, result)) {
        return result;
    }
    if (bufferId > 0xFF) {
        ::Flash::RefuseArgument(TapeNames::ATTR_NAME_SCSI_WRITE_BUFFER_ID, result);
        return result;
    }
    ::Flash::ImageView image;
    std::uint32_t transferSize = 0;
    if (takesImage(mode)) {
        if (!::Flash::ReadImageArguments(*this, ::Flash::MAXIMUM_PIECE_SIZE, image, result)) {
            return result;
        }
        if (segmented(mode) && !::Flash::ReadTransferSize(*this, TapeNames::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE,
                                                          DEFAULT_TRANSFER_SIZE, transferSize, result)) {
            return result;
        }
    }

    std::uint8_t const id = static_cast<std::uint8_t>(bufferId);
    Common::DebugLogger::Log(2, "Flash started SCSI WRITE BUFFER - mode:0x%02X id:0x%02X", ::Flash::LoggedNumber(mode), unsigned(id));
    if (mode == 0x04 || mode == 0x05) {
        download(tape, mode, image, static_cast<std::uint32_t>(image.size), id, result);
    } else if (mode == DEFERRED_THEN_ACTIVATE) {
        download(tape, 0x0E, image, transferSize, id, result);
        if (result) {
            Common::DebugLogger::Log(2, "Activating firmware SCSI WRITE BUFFER");
            download(tape, 0x0F, ::Flash::ImageView{}, 0, id, result);
        }
    } else if (segmented(mode)) {
        download(tape, mode, image, transferSize, id, result);
    } else {
        result = Core::OperationReturn(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    }
    ::Flash::LogFlashOutcome(result);
    ::Flash::CopyUniqueId(tape, result);
    return result;
}

Common::shared_ptr<Core::Capability> WriteFlashTapeDrive::getCapabilityPtr(Common::shared_ptr<Core::Device> device)
{
    using ::Flash::DownloadMode;
    static constexpr DownloadMode MODES[] = {
        {0x04, DownloadMode::WHOLE},     {0x05, DownloadMode::WHOLE},     {0x06, DownloadMode::SEGMENTED},
        {0x07, DownloadMode::SEGMENTED}, {0x0E, DownloadMode::SEGMENTED}, {0xEF, DownloadMode::SEGMENTED},
    };
    ::Flash::DownloadModeTreeParts parts;
    parts.modeName = TapeNames::ATTR_NAME_SCSI_WRITE_BUFFER_MODE;
    parts.modeInstanceType = Caps::ATTR_VALUE_INSTANCE_TYPE_STRING;
    parts.bufferAddress = ::Flash::BufferAddressClass(TapeNames::ATTR_NAME_BUFFER_ADDRESS);
    parts.transferSize = [this, device] { return getTransferSizeCapabilityPtr(device); };
    parts.bufferSizeName = TapeNames::ATTR_NAME_BUFFER_SIZE;
    parts.segmentedMaximum = "4294967295";
    parts.wholeMaximum = std::to_string(::Flash::getMaxPlatformTransferSize(device));

    Common::shared_ptr<Core::Capability> const root(new Core::Capability());
    root->Subscribe(::Flash::BufferIdClass(TapeNames::ATTR_NAME_SCSI_WRITE_BUFFER_ID));
    root->Subscribe(::Flash::DownloadModeClass(parts, MODES));
    return root;
}

Common::shared_ptr<Core::Capability> WriteFlashTapeDrive::getTransferSizeCapabilityPtr(
    Common::shared_ptr<Core::Device> device)
{
    return ::Flash::TransferSizeClass(TapeNames::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE,
                                      std::to_string(::Flash::getMaxPlatformTransferSize(device)),
                                      ADVERTISED_TRANSFER_SIZE);
}

std::string WriteFlashTapeDrive::nameImpl() const
{
    return TapeNames::OPERATION_WRITE_FLASH_TAPE_DRIVE;
}

int WriteFlashTapeDrive::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteFlashTapeDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashTapeDriveFilter());
}

} // namespace Operations
