#include "flash/drive/PhysicalDriveWriteDeferredUpdate.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/controller/PhysicalDriveCommand.h"
#include "command/controller/SetControllerCommand.h"
#include "common/streams/DebugLogger.h"
#include "core/operations/Filter.h"
#include "core/MIRTModVocabulary.h"
#include "flash/drive/DeferredUpdateController.h"
#include "flash/download/DeviceFlashCapability.h"
#include "flash/download/DeviceFlashVisit.h"
#include "flash/FlashModVocabulary.h"
#include "flash/FlashProgressLog.h"
#include "flash/download/ImageArguments.h"
#include "flash/download/WriteBufferDefaults.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/PortVocabulary.h"
#include "sysmod/Platform.h"

namespace Operations {

namespace {

namespace DriveNames = Interface::FlashMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Port = Interface::StorageMod::Port;
namespace Reason = Interface::FlashMod::UnavailableOperationReason;
namespace Caps = Interface::MIRTMod::Capability;
namespace Result = Interface::MIRTMod::OperationReturn;
namespace DU = ::Flash::DeferredUpdate;

constexpr int LOG_DETAIL = 8191;
constexpr std::uint32_t PADDING = 512;
constexpr std::size_t LOG_PIECE = 2046;
constexpr std::uint32_t APPLY_AT_NEXT_REBOOT = 2;

// Long texts go to the log in pieces a log line holds.
void logInPieces(std::string const& text)
{
    for (std::size_t at = 0; at < text.size(); at += LOG_PIECE) {
        Common::DebugLogger::Log(LOG_DETAIL, "\n%s", text.substr(at, LOG_PIECE).c_str());
    }
}

std::string valueOr(Core::Device const& device, char const* name, char const* missing)
{
    return device.hasAttribute(name) ? device.getValueFor(name) : std::string(missing);
}

// Whether the drive, its controller or its port runs (or will run) in HBA
// mode, so the controller would not apply a package to it.
bool inHbaMode(Core::Device& drive, Core::Device const& controller)
{
    std::string const driveType = drive.getValueFor(PD::ATTR_NAME_DRIVE_TYPE);
    std::string const controllerMode =
        valueOr(controller, AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_UNKNOWN);
    std::string const pendingControllerMode =
        valueOr(controller, AC::ATTR_NAME_PENDING_CONTROLLER_MODE, AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_UNKNOWN);
    std::string portMode = Port::ATTR_VALUE_PORT_MODE_UNKNOWN;
    std::string pendingPortMode = Port::ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN;
    if (drive.hasAssociation(Port::ASSOCIATION_PORT_DEVICE)) {
        auto const association = drive.getAssociation(Port::ASSOCIATION_PORT_DEVICE);
        Common::shared_ptr<Core::Device> port;
        if (association && association->beginDevice() != association->endDevice()) {
            port = *association->beginDevice();
        }
        if (port) {
            portMode = valueOr(*port, Port::ATTR_NAME_PORT_MODE, Port::ATTR_VALUE_PORT_MODE_UNKNOWN);
            pendingPortMode = valueOr(*port, Port::ATTR_NAME_PENDING_PORT_MODE, Port::ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN);
        }
    }
    return driveType == PD::ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID || driveType == PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE ||
           driveType == PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING || controllerMode == AC::ATTR_VALUE_CONTROLLER_MODE_HBA ||
           pendingControllerMode == AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA || portMode == Port::ATTR_VALUE_PORT_MODE_HBA ||
           pendingPortMode == Port::ATTR_VALUE_PENDING_PORT_MODE_HBA ||
           (driveType == PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED &&
            (portMode == Port::ATTR_VALUE_PORT_MODE_MIXED || pendingPortMode == Port::ATTR_VALUE_PENDING_PORT_MODE_MIXED));
}

class WriteDeferredUpdateFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer = DU::FilterControllerAndPackage(device, 1);
        if (!answer.isAllowed()) {
            return answer;
        }
        if (!device->hasAttribute(PD::ATTR_NAME_DRIVE_TYPE)) {
            answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_UNAVAILABLE;
            return answer;
        }
        if (inHbaMode(*device, *DU::ControllerOf(device))) {
            answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_HBA;
        }
        // The package carries the revision in four bytes; measured as it stands.
        if (device->hasAttribute(PD::ATTR_NAME_FIRMWARE_REVISION) &&
            device->getValueFor(PD::ATTR_NAME_FIRMWARE_REVISION).size() > 4) {
            answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_FW_REVISION_LENGTH_NOT_SUPPORTED_BY_DDFF;
        }
        return answer;
    }
};

// The package mode of an argument: 5, 7 and 14 as given, 239 as 14; 0 for
// any other.
int packageMode(std::uint64_t mode)
{
    if (mode == 5 || mode == 7 || mode == 14) {
        return static_cast<int>(mode);
    }
    return mode == DEFERRED_THEN_ACTIVATE ? 14 : 0;
}

} // namespace

PhysicalDriveWriteDeferredUpdate::PhysicalDriveWriteDeferredUpdate() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

Core::OperationReturn PhysicalDriveWriteDeferredUpdate::visit(Schema::PhysicalDrive& drive)
{
    Core::OperationReturn result(Result::ATTR_VALUE_STATUS_SUCCESS);
    if (::Flash::RecordMissingImageArguments(*this, result)) {
        int const mode = packageMode(::Flash::FlashNumberArgument(*this, DriveNames::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, DEFAULT_MODE));
        std::uint64_t const transferSize =
            ::Flash::FlashNumberArgument(*this, DriveNames::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, DEFAULT_TRANSFER_SIZE);
        ::Flash::ImageView image;
        PhysicalDriveZelmar package;
        if (mode == 0) {
            ::Flash::RefuseArgument(DriveNames::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, result);
        } else if ((transferSize == 0 && mode != 5) || transferSize > MAXIMUM_TRANSFER_SIZE) {
            ::Flash::RefuseArgument(DriveNames::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, result);
        } else if (::Flash::ReadImageArguments(*this, std::uint64_t(MAXIMUM_SEGMENTS) * SEGMENT_SIZE, image, result) &&
                   (!package.build(drive.getDevicePtr(), image.data, image.size, mode, false, transferSize,
                                  Common::time(Core::SysMod::Platform::Current().WallClock())) ||
                    std::uint64_t(package.size()) > std::uint64_t(MAXIMUM_SEGMENTS) * SEGMENT_SIZE)) {
            ::Flash::RefuseArgument(DriveNames::ATTR_NAME_BUFFER_SIZE, result);
        }
        if (result) {
            std::string const text = package.dump();
            Common::DebugLogger::Log(LOG_PROGRESS, "Flash Started Zelmar Deferred");
            result = transfer(drive, package);
            if (!result) {
                logInPieces(text);
            } else {
                result = activate(drive);
            }
        }
    }
    ::Flash::LogFlashOutcome(result);
    return result;
}

Core::OperationReturn PhysicalDriveWriteDeferredUpdate::transfer(Schema::PhysicalDrive& drive, Zelmar const& package)
{
    Core::OperationReturn result(Result::ATTR_VALUE_STATUS_SUCCESS);
    std::uint16_t const index = DU::DriveIndex(drive);
    std::uint32_t const size = static_cast<std::uint32_t>(std::max(package.size(), 0));
    std::uint32_t const padded = (size + PADDING - 1) / PADDING * PADDING;
    std::uint32_t const count = (size + SEGMENT_SIZE - 1) / SEGMENT_SIZE;
    std::vector<std::uint8_t> staging(SEGMENT_SIZE, 0);
    Common::DebugLogger::Log(LOG_DETAIL, "size:%d padded:%d chunksize:%d chunks:%d\n", int(size), int(padded),
                             int(SEGMENT_SIZE), int(count));
    std::uint32_t offset = 0;
    for (std::uint32_t segment = 1; result && segment <= count; ++segment) {
        std::uint32_t const take = std::min(size - offset, SEGMENT_SIZE);
        // Whatever follows the package in the last segment is zero.
        std::fill(staging.begin(), staging.end(), std::uint8_t(0));
        std::memcpy(staging.data(), package.get() + offset, take);
        std::uint32_t const parameter = std::uint32_t(index & 0xFF) << 24 | (count & 0xFF) << 16 | (segment & 0xFF) << 8;
        SetControllerCommand<WriteDeferredUpdateTrait> command(staging.data(), SEGMENT_SIZE, parameter,
                                                               static_cast<std::uint8_t>(index >> 8));
        DeviceCommandReturn::executeCommand(command, drive, result);
        Common::DebugLogger::Log(LOG_DETAIL, result ? "Zelmar segment %d/%d transferred" : "Zelmar segment %d/%d transfer FAILED",
                                 int(segment), int(count));
        offset += take;
    }
    return result;
}

Core::OperationReturn PhysicalDriveWriteDeferredUpdate::activate(Schema::PhysicalDrive& drive)
{
    Core::OperationReturn result(Result::ATTR_VALUE_STATUS_SUCCESS);
    Common::DebugLogger::Log(LOG_PROGRESS, "Queuing update on next reboot");
    std::uint8_t const value[4] = {std::uint8_t(APPLY_AT_NEXT_REBOOT), 0, 0, 0};
    SetPhysicalDriveCommand<SetDeferredUpdateStatusTrait, false> command(DU::DriveIndex(drive), value, sizeof value);
    DeviceCommandReturn::executeCommand(command, drive, result);
    return result;
}

Core::OperationReturn PhysicalDriveWriteDeferredUpdate::verify(Schema::PhysicalDrive& drive)
{
    Core::OperationReturn result(Result::ATTR_VALUE_STATUS_SUCCESS);
    std::vector<std::uint8_t> status;
    if (DU::SenseStatus(drive, status, result)) {
        std::string const text = Zelmar::dump(status.data(), status.size());
        Common::DebugLogger::Log(LOG_DETAIL, "Sense Deferred Update Status DUMP:");
        logInPieces(text);
    } else {
        Common::DebugLogger::Log(LOG_PROGRESS, "Sense Deferred Update Status FAILED");
        Common::DebugLogger::Log(LOG_PROGRESS, "  Sense Key: %s", result.getValueFor(Result::ATTR_NAME_SCSI_SENSE_KEY).c_str());
        Common::DebugLogger::Log(LOG_PROGRESS, "  ASC: %s", result.getValueFor(Result::ATTR_NAME_SCSI_ASC).c_str());
        Common::DebugLogger::Log(LOG_PROGRESS, "  ASCQ: %s", result.getValueFor(Result::ATTR_NAME_SCSI_ASCQ).c_str());
    }
    return result;
}

Common::shared_ptr<Core::Capability> PhysicalDriveWriteDeferredUpdate::getCapabilityPtr(
    Common::shared_ptr<Core::Device> device)
{
    using ::Flash::DownloadMode;
    static constexpr DownloadMode MODES[] = {
        {5, DownloadMode::WHOLE},
        {7, DownloadMode::SEGMENTED, true},
        {14, DownloadMode::SEGMENTED},
        {239, DownloadMode::SEGMENTED},
    };
    ::Flash::DownloadModeTreeParts parts;
    parts.modeName = DriveNames::ATTR_NAME_SCSI_WRITE_BUFFER_MODE;
    parts.modeInstanceType = Caps::ATTR_VALUE_INSTANCE_TYPE_STRING;
    parts.transferSize = [this, device] { return getTransferSizeCapabilityPtr(device); };
    parts.bufferSizeName = DriveNames::ATTR_NAME_BUFFER_SIZE;
    parts.segmentedMaximum = "4294967295";
    parts.wholeMaximum = "16777215";
    Common::shared_ptr<Core::Capability> const root(new Core::Capability());
    root->Subscribe(::Flash::BufferAddressClass(DriveNames::ATTR_NAME_BUFFER_ADDRESS));
    root->Subscribe(::Flash::DownloadModeClass(parts, MODES));
    return root;
}

Common::shared_ptr<Core::Capability> PhysicalDriveWriteDeferredUpdate::getTransferSizeCapabilityPtr(
    Common::shared_ptr<Core::Device>)
{
    return ::Flash::TransferSizeClass(DriveNames::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, std::to_string(MAXIMUM_TRANSFER_SIZE),
                                      DEFAULT_TRANSFER_SIZE);
}

std::string PhysicalDriveWriteDeferredUpdate::nameImpl() const
{
    return DriveNames::OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE;
}

int PhysicalDriveWriteDeferredUpdate::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> PhysicalDriveWriteDeferredUpdate::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteDeferredUpdateFilter());
}

} // namespace Operations
