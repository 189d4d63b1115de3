#include "storage/operations/Sanitize.h"

#include <cstring>

#include "command/ata/ATASanitize.h"
#include "command/controller/BmicCommandCatalogue.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/scsi/SCSISanitize.h"
#include "command/controller/SenseControllerCommand.h"
#include "command/controller/SetControllerCommand.h"
#include "common/text/Strings.h"
#include "core/operations/DeviceOperation.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/operations/GlobalCapabilityMaskClass.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/vocabulary/DeviceVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Result = Interface::MIRTMod::OperationReturn;

void fail(Core::OperationReturn& result, char const* status)
{
    Core::AttributePublisher::Publish(result, Core::Attribute(Result::ATTR_NAME_STATUS, Core::AttributeValue(status)));
}

} // namespace

std::array<char const*, Sanitize::WHITELIST_MODELS + 1> const Sanitize::mWhiteList = {
    "DRX0240SSA1", "DRX0480SSA1", "DRX0960SSA1", "DRX1920SSA1", "DRX3840SSA1", "DRX0400SAM2", "DRX0800SAM2",
    "DRX1600SAM2", "DRX3200SAM2", "DRX0480SRB3", "DRX0960SRB3", "DRX1920SRB3", "DRX3840SRB3", "DRX7680SRB3",
    "DRX0960NVC4", "DRX1920NVC4", "DRX3840NVC4", "DRX7680NVC4", "DRX1536NVC4", "",
};

Sanitize::Sanitize(Schema::PhysicalDrive& drive) : mDevice(drive.getDevicePtr()), mPhysicalDrive(&drive)
{
    Initialize();
}

Sanitize::Sanitize(Common::shared_ptr<Core::Device> device)
    : mDevice(device), mPhysicalDrive(dynamic_cast<Schema::PhysicalDrive*>(device.get()))
{
    if (mPhysicalDrive != nullptr) {
        Initialize();
    }
}

std::string Sanitize::driveAttribute(char const* name) const
{
    return mPhysicalDrive != nullptr ? mPhysicalDrive->getValueFor(name) : std::string();
}

void Sanitize::Initialize()
{
    static_cast<DriveSanitize::Capability&>(*this) = DriveSanitize::Capability{};
    mDriveNumber = mPhysicalDrive->physicalDriveNumber();
    mController = arrayControllerFinder(mDevice);
    mControllerSanitizeSupported =
        mController && mController->hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_SANITIZE_SUPPORTED);
    mLockState = DriveSanitize::LOCK_UNKNOWN;
    mDirectAccessSupported = Interface::StorageMod::GlobalCapabilityMaskClass::m_SanitizeSupport && ControllerSupportedThruDirectAccess();
    if (mControllerSanitizeSupported) {
        InitializeWithSupportedController();
    } else if (mDirectAccessSupported) {
        InitializeWithUnsupportedController();
    }
}

bool Sanitize::ControllerSupportedThruDirectAccess() const
{
    if (!mController) {
        return false;
    }
    std::string const family = mController->getValueFor(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
    return (family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO ||
            family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX) &&
           Interface::StorageMod::GlobalCapabilityMaskClass::m_DirectAccessSanitizeSupport;
}

void Sanitize::InitializeWithSupportedController()
{
    // A failed read leaves the zero-filled buffer: no support at all.
    Schema::PhysicalDrive::IdentifyData identify;
    Schema::PhysicalDrive::identifyPhysicalDrive(mDevice, *mPhysicalDrive, mDriveNumber, identify);
    std::uint8_t const support = identify->bSanitizeEraseSupport;
    mEraseSupported = support != 0 && (support & 0x80) == 0;
    mOverwriteSupported = (support & 0x01) != 0;
    mBlockEraseSupported = (support & 0x02) != 0;
    mCryptoScrambleSupported = (support & 0x04) != 0;
    mUnrestrictedSupported = (support & 0x10) != 0;
    mWhitelisted = (support & 0x20) != 0;
    std::uint8_t const policy = identify->bSanitizePolicy;
    mLockState = policy >> 2 & 0x03;
    mFreezeLockSupported = (policy & 0x01) != 0;
    mAntiFreezeLockSupported = (policy & 0x02) != 0;
    mFreezeError = (policy & 0x10) != 0;
    mAntiFreezeError = (policy & 0x20) != 0;
    mEstimatedEraseTime = identify->wMaxOverwriteTime != 0 ? identify->wMaxOverwriteTime : identify->wMaxBlockEraseTime;
    mCryptoScrambleEraseTime = identify->wMaxCryptoEraseTime;
}

void Sanitize::InitializeWithUnsupportedController()
{
    std::string const protocol = driveAttribute(PD::ATTR_NAME_PROTOCOL);
    if (protocol == PD::ATTR_VALUE_PROTOCOL_SATA) {
        ReadDirectSATA();
    } else if (protocol == PD::ATTR_VALUE_PROTOCOL_SAS) {
        ReadDirectSAS();
    }
}

void Sanitize::ReadDirectSAS()
{
    DriveSanitize::ReadSAS(*mPhysicalDrive, driveAttribute(PD::ATTR_NAME_INTERFACE), *this);
}

void Sanitize::ReadDirectSATA()
{
    DriveSanitize::ReadSATA(*mPhysicalDrive, driveAttribute(PD::ATTR_NAME_INTERFACE), *this);
}

bool Sanitize::DriveIsInWhitelist(std::string model) const
{
    if (mWhitelisted) {
        return true;
    }
    if (model.starts_with("QV ")) {
        model = Common::Trim(model.substr(3));
    }
    for (char const* listed : mWhiteList) {
        if (*listed == '\0') {
            break;
        }
        if (model == listed) {
            return true;
        }
    }
    return false;
}

void Sanitize::ReadEraseStatus(std::string& status, std::string& eraseStatus, std::string& pattern,
                               unsigned short& percent)
{
    if (mControllerSanitizeSupported) {
        ReadEraseStatusSupportedController(status, eraseStatus, pattern, percent);
    } else {
        ReadEraseStatusUnsupportedController(status, eraseStatus, pattern, percent);
    }
}

void Sanitize::ReadEraseStatusSupportedController(std::string& status, std::string& eraseStatus,
                                                  std::string& pattern, unsigned short& percent)
{
    if (mPhysicalDrive == nullptr) {
        return;
    }
    SenseControllerCommand<SenseDriveEraseProgressTrait> progress;
    if (!progress(static_cast<BMICDevice&>(*mPhysicalDrive))) {
        return;
    }
    std::uint16_t word = 0;
    if (DriveSanitize::EraseStateWordOf(reinterpret_cast<std::uint8_t const*>(progress.buffer().get()),
                                        progress.buffer().byteSize(), mDriveNumber, word)) {
        DriveSanitize::DecodeEraseStateWord(word, EraseStatus{status, eraseStatus, pattern, percent});
    }
}

void Sanitize::ReadEraseStatusUnsupportedController(std::string& status, std::string& eraseStatus,
                                                    std::string& pattern, unsigned short& percent)
{
    if (!mDirectAccessSupported) {
        return;
    }
    std::string const interface = driveAttribute(PD::ATTR_NAME_INTERFACE);
    if (DriveSanitize::IsSATAInterface(interface)) {
        ReadEraseStatusSATA(status, eraseStatus, pattern, percent);
    } else if (DriveSanitize::IsSASInterface(interface)) {
        ReadEraseStatusSAS(status, eraseStatus, pattern, percent);
    }
}

void Sanitize::ReadEraseStatusSAS(std::string& status, std::string& eraseStatus, std::string& pattern,
                                  unsigned short& percent)
{
    if (mPhysicalDrive != nullptr) {
        DriveSanitize::ReadStatusSAS(*mPhysicalDrive, EraseStatus{status, eraseStatus, pattern, percent});
    }
}

void Sanitize::ReadEraseStatusSATA(std::string& status, std::string& eraseStatus, std::string& pattern,
                                   unsigned short& percent)
{
    if (mPhysicalDrive != nullptr) {
        DriveSanitize::ReadStatusSATA(*mPhysicalDrive, EraseStatus{status, eraseStatus, pattern, percent});
    }
}

void Sanitize::DoSanitizeErase(Core::OperationReturn& result, unsigned short word)
{
    if (mControllerSanitizeSupported) {
        DoSanitizeSupportedController(result, word);
    } else {
        DoSanitizeUnsupportedController(result, word);
    }
}

void Sanitize::DoSanitizeSupportedController(Core::OperationReturn& result, unsigned short word)
{
    if (mPhysicalDrive == nullptr) {
        fail(result, Result::ATTR_VALUE_STATUS_NOT_SUPPORTED);
        return;
    }
    BMICDevice& bmic = *mPhysicalDrive;
    SenseControllerCommand<SenseDriveEraseProgressTrait> progress;
    if (!DeviceCommandReturn::executeCommand(progress, bmic, result)) {
        return;
    }
    auto* structure = reinterpret_cast<std::uint8_t*>(progress.buffer().get());
    std::size_t const length = progress.buffer().byteSize();
    DriveSanitize::EraseStateTable table;
    if (!DriveSanitize::EraseStateTableOf(structure, length, table) || mDriveNumber >= table.entries) {
        fail(result, Result::ATTR_VALUE_STATUS_FAILURE);
        return;
    }
    std::memset(structure + table.offset, 0, 2 * table.entries);
    structure[table.offset + 2 * std::size_t{mDriveNumber}] = static_cast<std::uint8_t>(word);
    structure[table.offset + 2 * std::size_t{mDriveNumber} + 1] = static_cast<std::uint8_t>(word >> 8);
    SetControllerCommand<EraseDriveTrait> erase(progress.buffer());
    DeviceCommandReturn::executeCommand(erase, bmic, result);
}

void Sanitize::DoSanitizeUnsupportedController(Core::OperationReturn& result, unsigned short word)
{
    unsigned const pattern = word >> 5 & 0x07;
    unsigned short method = OVERWRITE;
    if (pattern == 4 || pattern == 5) {
        static constexpr unsigned short METHODS[] = {CRYPTO_SCRAMBLE, BLOCK_ERASE, OVERWRITE, OVERWRITE};
        method = METHODS[word >> 3 & 0x03];
    }
    bool const unrestricted = pattern == 5;
    std::string const interface = driveAttribute(PD::ATTR_NAME_INTERFACE);
    if (mDirectAccessSupported && DriveSanitize::IsSATAInterface(interface)) {
        DoSanitizeDirectSATA(result, method, unrestricted);
    } else if (mDirectAccessSupported && DriveSanitize::IsSASInterface(interface)) {
        DoSanitizeDirectSAS(result, method, unrestricted);
    } else {
        fail(result, Result::ATTR_VALUE_STATUS_NOT_SUPPORTED);
    }
}

void Sanitize::DoSanitizeDirectSAS(Core::OperationReturn& result, unsigned short method, bool unrestricted)
{
    result = Core::OperationReturn();
    static constexpr std::uint8_t SERVICE_ACTIONS[] = {0, SCSISanitize::CRYPTOGRAPHIC_ERASE,
                                                       SCSISanitize::BLOCK_ERASE, 0x01};
    if (mPhysicalDrive == nullptr || method < CRYPTO_SCRAMBLE || method > OVERWRITE) {
        DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID, nullptr, result);
        return;
    }
    SCSISanitize sanitize(nullptr, 0, SERVICE_ACTIONS[method], unrestricted ? 1 : 0);
    DeviceCommandReturn::executeCommand(sanitize, static_cast<SCSIDevice&>(*mPhysicalDrive), result);
}

void Sanitize::DoSanitizeDirectSATA(Core::OperationReturn& result, unsigned short method, bool unrestricted)
{
    if (!mDevice || method < CRYPTO_SCRAMBLE || method > OVERWRITE) {
        result = Core::OperationReturn();
        DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID, nullptr, result);
        return;
    }
    ATASanitizeCryptoScramble crypto(unrestricted);
    ATASanitizeBlockErase blockErase(unrestricted);
    ATASanitizeOverwrite overwrite(unrestricted);
    ATACommand* const commands[] = {nullptr, &crypto, &blockErase, &overwrite};
    Core::Device::OperationPtr const operation =
        mDevice->getOperation(Interface::StorageMod::Device::OPERATION_SEND_ATA_COMMAND);
    if (operation) {
        operation->SetArgument(Core::DeviceOperation::ArgumentEntry(
            Core::DeviceOperation::ACTION_VALUE,
            Core::DeviceOperation::Argument(Interface::StorageMod::Device::ATTR_NAME_ATA_COMMAND,
                                            Core::AttributeValue(commands[method]))));
    }
    result = mDevice->perform(operation);
}
