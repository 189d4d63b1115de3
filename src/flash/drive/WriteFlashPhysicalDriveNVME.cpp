// The NVMe path of the drive flash: Firmware Image Download and Firmware
// Commit through the drive's own NVMe interface.

#include <algorithm>
#include <cstdint>
#include <string>

#include "command/firmware/NVMEFirmwareCommit.h"
#include "command/firmware/NVMEFirmwareDownload.h"
#include "command/nvme/NVMEDevice.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/streams/DebugLogger.h"
#include "core/MIRTModVocabulary.h"
#include "core/attributes/AttributePublisher.h"
#include "flash/FlashModVocabulary.h"
#include "flash/download/DeviceFlashCapability.h"
#include "flash/download/DeviceFlashVisit.h"
#include "flash/download/ImageArguments.h"
#include "flash/drive/WriteFlashPhysicalDrive.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"

namespace Operations {

namespace DriveNames = Interface::FlashMod::PhysicalDrive;

NVMeCommitAction const gNVMECommitActions[6] = {
    {DriveNames::ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_REPLACE_NO_ACTIVATE, 0, true, true, nullptr},
    {DriveNames::ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_REPLACE_ACTIVATE_ON_RESET, 1, true, true,
     DriveNames::ATTR_VALUE_NVME_RESET_REQUIRED_TO_ACTIVATE_FW_RESET},
    {DriveNames::ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_ACTIVATE_ON_RESET, 2, false, true,
     DriveNames::ATTR_VALUE_NVME_RESET_REQUIRED_TO_ACTIVATE_FW_RESET},
    {DriveNames::ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_ACTIVATE_WITHOUT_RESET, 3, false, true,
     DriveNames::ATTR_VALUE_NVME_RESET_REQUIRED_TO_ACTIVATE_FW_NONE},
    {DriveNames::ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_ACTIVATE, -1, false, false, nullptr},
    {DriveNames::ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_REPLACE_ACTIVATE, -1, true, false, nullptr},
};

namespace {

namespace NVAPD = Interface::StorageMod::NonVelaArrayPhysicalDrive;
namespace Caps = Interface::MIRTMod::Capability;
namespace Result = Interface::MIRTMod::OperationReturn;

constexpr std::uint32_t CHUNK_DWORDS = 1024;
constexpr std::uint32_t COMMIT_TIMEOUT = 60;
// The commit command's slot field holds three bits.
constexpr std::uint64_t LAST_SLOT = 7;
// The largest image: the largest size that is a whole number of dwords.
constexpr std::uint64_t MAXIMUM_IMAGE = 0xFFFFFFFC;

NVMeCommitAction const* findAction(std::string const& text)
{
    for (NVMeCommitAction const& action : gNVMECommitActions) {
        if (text == action.text) {
            return &action;
        }
    }
    return nullptr;
}

bool withoutResetRefused(Core::Device const& drive)
{
    return drive.hasAttributeAndIs(NVAPD::ATTR_NAME_NVME_FW_ACTIVATION_WITHOUT_RESET_SUPPORT,
                                   NVAPD::ATTR_VALUE_NVME_FW_ACTIVATION_WITHOUT_RESET_SUPPORT_FALSE);
}

void publish(Core::OperationReturn& result, char const* name, char const* value)
{
    Core::AttributePublisher::Publish(result, Core::Attribute(name, Core::AttributeValue(value)));
}

// The reset a failed commit reports as still needed, from its command
// specific status; null for any other status.
char const* resetRequiredAfterFailure(Core::OperationReturn const& result)
{
    char const* const statusName = Result::ATTR_NAME_NVME_COMMAND_STATUS;
    if (!result.hasAttribute(statusName)) {
        return nullptr;
    }
    std::uint64_t const status = ::Flash::ReadFlashNumber(result.getValueFor(statusName));
    if ((status >> 8) != 1) {
        return nullptr;
    }
    switch (status & 0xFF) {
    case 0x10:
        return DriveNames::ATTR_VALUE_NVME_RESET_REQUIRED_TO_ACTIVATE_FW_NVM_SUBSYSTEM;
    case 0x11:
        return DriveNames::ATTR_VALUE_NVME_RESET_REQUIRED_TO_ACTIVATE_FW_RESET;
    case 0x0B:
        return DriveNames::ATTR_VALUE_NVME_RESET_REQUIRED_TO_ACTIVATE_FW_CONVENTIONAL;
    default:
        return nullptr;
    }
}

} // namespace

Core::OperationReturn WriteFlashPhysicalDrive::visitNVME(Common::shared_ptr<Core::Device> drive)
{
    Core::OperationReturn result(Result::ATTR_VALUE_STATUS_SUCCESS);
    NVMEDevice* const nvme = dynamic_cast<NVMEDevice*>(drive.get());
    if (nvme == nullptr) {
        return Core::OperationReturn(Result::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    }
    std::string const text = hasArgument(DriveNames::ATTR_NAME_NVME_FIRMWARE_COMMIT_ACTION)
                                 ? getArgValue(DriveNames::ATTR_NAME_NVME_FIRMWARE_COMMIT_ACTION)
                                 : std::string(DriveNames::ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_REPLACE_NO_ACTIVATE);
    NVMeCommitAction const* const action = findAction(text);
    if (action == nullptr || action->code < 0 ||
        (action->code == 3 && withoutResetRefused(*drive))) {
        return Core::OperationReturn(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    }
    std::uint64_t const slot = ::Flash::FlashNumberArgument(*this, DriveNames::ATTR_NAME_NVME_FIRMWARE_SLOT, 0);
    std::uint64_t lastSlot = LAST_SLOT;
    if (drive->hasAttribute(NVAPD::ATTR_NAME_NVME_FW_SLOT_COUNT)) {
        lastSlot = std::min(lastSlot, ::Flash::ReadFlashNumber(drive->getValueFor(NVAPD::ATTR_NAME_NVME_FW_SLOT_COUNT)));
    }
    if (slot > lastSlot) {
        ::Flash::RefuseArgument(DriveNames::ATTR_NAME_NVME_FIRMWARE_SLOT, result);
        return result;
    }

    if (action->downloadsImage) {
        for (char const* name : {DriveNames::ATTR_NAME_BUFFER_ADDRESS, DriveNames::ATTR_NAME_BUFFER_SIZE}) {
            if (!hasArgument(name)) {
                DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING, name, result);
                return result;
            }
        }
        ::Flash::ImageView image;
        if (!::Flash::ReadImageArguments(*this, MAXIMUM_IMAGE, image, result)) {
            return result;
        }
        if (image.size % 4 != 0) {
            ::Flash::RefuseArgument(DriveNames::ATTR_NAME_BUFFER_SIZE, result);
            return result;
        }
        Common::DebugLogger::Log(2, "NVMe Download transfer size = %u B", unsigned(CHUNK_DWORDS * 4));
        // The command only reads the image.
        NVMEFirmwareDownload download(const_cast<std::uint8_t*>(image.data), static_cast<std::uint32_t>(image.size / 4),
                                      CHUNK_DWORDS);
        DeviceCommandReturn::executeCommand(download, *nvme, result);
    }
    if (!result) {
        return result;
    }
    Common::DebugLogger::Log(2, "NVMe Commit action = %u, slot = %u", unsigned(action->code), unsigned(slot));
    NVMEFirmwareCommit commit(static_cast<NVMEFirmwareCommit::EnFirmwareCommitAction>(action->code),
                              static_cast<std::uint8_t>(slot), COMMIT_TIMEOUT);
    if (DeviceCommandReturn::executeCommand(commit, *nvme, result)) {
        if (action->resetRequired != nullptr) {
            publish(result, DriveNames::ATTR_NAME_NVME_RESET_REQUIRED_TO_ACTIVATE_FW, action->resetRequired);
        }
    } else if (char const* const reset = resetRequiredAfterFailure(result)) {
        publish(result, DriveNames::ATTR_NAME_NVME_RESET_REQUIRED_TO_ACTIVATE_FW, reset);
    }
    return result;
}

Common::shared_ptr<Core::Capability> WriteFlashPhysicalDrive::getNvmeDriveCapabilityPtr(
    Common::shared_ptr<Core::Device> drive)
{
    Common::shared_ptr<Core::Capability> const root(new Core::Capability());
    if (!drive) {
        return root;
    }
    Common::shared_ptr<Core::Capability> const actions = ::Flash::NewCapabilityClass(
        DriveNames::ATTR_NAME_NVME_FIRMWARE_COMMIT_ACTION, Caps::ATTR_VALUE_INSTANCE_TYPE_STRING,
        Caps::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
    bool const withoutReset = !withoutResetRefused(*drive);
    for (NVMeCommitAction const& action : gNVMECommitActions) {
        if (!action.offered || (action.code == 3 && !withoutReset)) {
            continue;
        }
        bool const byDefault = action.code == 0;
        Common::shared_ptr<Core::Capability> const instance =
            ::Flash::NewCapabilityInstance(Core::AttributeValue(action.text), byDefault, byDefault);
        if (action.downloadsImage) {
            instance->Subscribe(::Flash::BufferAddressClass(DriveNames::ATTR_NAME_BUFFER_ADDRESS));
            Common::shared_ptr<Core::Capability> const size =
                ::Flash::BufferSizeClass(DriveNames::ATTR_NAME_BUFFER_SIZE, std::to_string(MAXIMUM_IMAGE));
            Core::AttributePublisher::Publish(*size, Core::Attribute(Caps::ATTR_NAME_MINIMUM_VALUE, Core::AttributeValue("4")));
            instance->Subscribe(size);
        }
        actions->Subscribe(instance);
    }
    root->Subscribe(actions);

    bool const hasCount = drive->hasAttribute(NVAPD::ATTR_NAME_NVME_FW_SLOT_COUNT);
    std::string const count = drive->getValueFor(NVAPD::ATTR_NAME_NVME_FW_SLOT_COUNT);
    std::uint64_t const firstSlot =
        hasCount && count != "1" && drive->hasAttributeAndIsTrue(NVAPD::ATTR_NAME_NVME_FW_SLOT_1_READ_ONLY) ? 2 : 1;
    std::uint64_t const lastSlot = hasCount ? std::min<std::uint64_t>(::Flash::ReadFlashNumber(count), LAST_SLOT) : 1;
    Common::shared_ptr<Core::Capability> const slots = ::Flash::NewCapabilityClass(
        DriveNames::ATTR_NAME_NVME_FIRMWARE_SLOT, Caps::ATTR_VALUE_INSTANCE_TYPE_STRING, Caps::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
    for (std::uint64_t slot = firstSlot; slot <= lastSlot; ++slot) {
        slots->Subscribe(
            ::Flash::NewCapabilityInstance(Core::AttributeValue(std::to_string(slot)), slot == firstSlot));
    }
    root->Subscribe(slots);
    return root;
}

} // namespace Operations
