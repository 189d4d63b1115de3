#include "flash/controller/WriteFlashArrayControllerFirmware.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "command/controller/NoTransferControllerCommand.h"
#include "command/controller/SetControllerCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/streams/DebugLogger.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/Filter.h"
#include "flash/FlashModVocabulary.h"
#include "flash/download/FlashCapability.h"
#include "flash/download/ImageArguments.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "sysmod/Platform.h"

namespace Operations {

namespace {

namespace Names = Interface::FlashMod::ArrayController;
namespace Reason = Interface::FlashMod::UnavailableOperationReason;
namespace AC = Interface::StorageMod::ArrayController;
namespace Result = Interface::MIRTMod::OperationReturn;
namespace Caps = Interface::MIRTMod::Capability;

using Member = void (*)(WriteFlashArrayControllerFirmware&, Schema::ArrayController&, Core::OperationReturn&);

// One value of ATTR_NAME_CMD: whether the controller's OFA state rules it
// out, and the member that runs it.
struct Command {
    char const* text;
    bool refusedWhileDelayedOrPending;
    bool refusedWhileRunning;
    Member run;
};

Command const COMMANDS[] = {
    {"", true, true, [](auto& op, auto& c, auto& r) { op.DoSimpleFlash(c, r); }},
    {Names::ATTR_VALUE_CMD_SIMPLE_FLASH, true, true, [](auto& op, auto& c, auto& r) { op.DoSimpleFlash(c, r); }},
    {Names::ATTR_VALUE_CMD_OFA_VALIDATE, false, true, [](auto& op, auto& c, auto& r) { op.DoOFAValidate(c, r); }},
    {Names::ATTR_VALUE_CMD_OFA_INITIATE, true, true, [](auto& op, auto& c, auto& r) { op.DoOFAInitiate(c, r); }},
    {Names::ATTR_VALUE_CMD_OFA_ABORT, false, false, [](auto& op, auto& c, auto& r) { op.DoOFAAbort(c, r); }},
    {Names::ATTR_VALUE_CMD_OFA_SOFT_RESET, true, true, [](auto& op, auto& c, auto& r) { op.DoOFASoftReset(c, r); }},
};

Command const* findCommand(std::string const& text)
{
    for (Command const& command : COMMANDS) {
        if (text == command.text) {
            return &command;
        }
    }
    return nullptr;
}

// The refusal while an activation runs, is delayed or is pending.
Core::OperationReturn ofaRunning()
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_FAILED");
    Core::AttributePublisher::Publish(result, Core::Attribute(Result::ATTR_NAME_OPERATION_FAILURE_REASON,
                                                              Names::ATTR_VALUE_OPERATION_FAILURE_REASON_OFA_RUNNING));
    return result;
}

// Sent straight to the controller: their outcome never reaches the result.
template <class Trait>
void sendDirectly(Schema::ArrayController& controller)
{
    NoTransferControllerCommand<Trait> command;
    command(controller);
}

// The flash command F7h: parameter 2 with TOFU enabled, else 0.
void flashFirmware(Schema::ArrayController& controller, bool tofu, std::uint32_t timeoutWithoutTofu,
                   Core::OperationReturn& result)
{
    NoTransferControllerCommand<FlashControllerFirmwareTrait> command(tofu ? 2u : 0u);
    if (!tofu && timeoutWithoutTofu != 0) {
        command.SetTimeout(timeoutWithoutTofu);
    }
    DeviceCommandReturn::executeCommand(command, controller, result);
}

class WriteFlashArrayControllerFirmwareFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer;
        if (!device || !device->hasAttributeAndIs(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                                                  AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
            answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE;
        } else if (device->hasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_FW_LOCKED,
                                             AC::ATTR_VALUE_ENCRYPTION_FW_LOCKED_TRUE)) {
            answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_FW_LOCKED;
        }
        return answer;
    }
};

using CapabilityPtr = ::Flash::CapabilityPtr;

CapabilityPtr newClass(char const* name, char const* instanceType, char const* range)
{
    return ::Flash::NewCapabilityClass(name, instanceType, range);
}

CapabilityPtr newInstance(Core::AttributeValue const& value, bool isDefault = false, bool isCurrent = false)
{
    return ::Flash::NewCapabilityInstance(value, isDefault, isCurrent);
}

} // namespace

WriteFlashArrayControllerFirmware::WriteFlashArrayControllerFirmware() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT)
{
}

Core::OperationReturn WriteFlashArrayControllerFirmware::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    Command const* command = findCommand(getArgValue(Names::ATTR_NAME_CMD));
    if (command == nullptr) {
        DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Names::ATTR_NAME_CMD,
                                             result);
        return result;
    }
    Common::shared_ptr<Core::Device> const device = controller.getDevicePtr();
    bool const running = Schema::ArrayController::IsOFARunning(device);
    bool const delayedOrPending = Schema::ArrayController::IsOFADelayedOrPending(device);
    if ((running && command->refusedWhileRunning) || (delayedOrPending && command->refusedWhileDelayedOrPending)) {
        return ofaRunning();
    }
    command->run(*this, controller, result);
    return result;
}

void WriteFlashArrayControllerFirmware::DoSimpleFlash(Schema::ArrayController& controller,
                                                      Core::OperationReturn& result)
{
    if (::Flash::HasImageArguments(*this)) {
        result = visitOld(controller);
        return;
    }
    if (!hasArgument(Names::ATTR_NAME_FIRMWARE_FILE_NAME)) {
        DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING,
                                             Names::ATTR_NAME_FIRMWARE_FILE_NAME, result);
        return;
    }
    std::vector<std::uint8_t> image;
    std::uint32_t size = 0;
    ReadFileData(getArgValue(Names::ATTR_NAME_FIRMWARE_FILE_NAME), size, image, result, MAXIMUM_IMAGE_SIZE);
    if (!result || size == 0) {
        return;
    }
    sendDirectly<PauseBackgroundActivityTrait>(controller);
    sendDirectly<FreeCollectedBufferTrait>(controller);
    SendSegments(controller, image.data(), size, false, result);
    if (result) {
        flashFirmware(controller, hasArgumentAndIs(Names::ATTR_NAME_TOFU, Names::ATTR_VALUE_TOFU_ENABLE), 0, result);
    }
    sendDirectly<FreeCollectedBufferTrait>(controller);
    sendDirectly<ResumeBackgroundActivityTrait>(controller);
}

Core::OperationReturn WriteFlashArrayControllerFirmware::visitOld(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    Common::shared_ptr<Core::Device> const device = controller.getDevicePtr();
    if (Schema::ArrayController::IsOFADelayedOrPending(device) || Schema::ArrayController::IsOFARunning(device)) {
        return ofaRunning();
    }
    ::Flash::ImageView image;
    if (!::Flash::ReadImageArguments(*this, MAXIMUM_IMAGE_SIZE, image, result)) {
        return result;
    }
    sendDirectly<PauseBackgroundActivityTrait>(controller);
    sendDirectly<FreeCollectedBufferTrait>(controller);
    SendSegments(controller, image.data, static_cast<std::uint32_t>(image.size), true, result);
    if (result) {
        flashFirmware(controller, hasArgumentAndIs(Names::ATTR_NAME_TOFU, Names::ATTR_VALUE_TOFU_ENABLE),
                      BUFFER_FLASH_TIMEOUT_SECONDS, result);
    }
    sendDirectly<ResumeBackgroundActivityTrait>(controller);
    return result;
}

void WriteFlashArrayControllerFirmware::SendSegments(Schema::ArrayController& controller, std::uint8_t const* image,
                                                     std::uint32_t size, bool log, Core::OperationReturn& result)
{
    std::uint32_t const count = (size + (SEGMENT_SIZE - 1)) / SEGMENT_SIZE;
    std::uint32_t remaining = size;
    for (std::uint32_t number = 1; number <= count && remaining != 0 && result; ++number) {
        std::uint32_t const length = std::min(remaining, SEGMENT_SIZE);
        // Number and count, low bytes then high bytes.
        std::uint32_t const parameter = (number & 0xFF) | (count & 0xFF) << 8 | (number >> 8 & 0xFF) << 16 |
                                        (count >> 8 & 0xFF) << 24;
        SetControllerCommand<CollectBufferTrait> segment(image + (size - remaining), length, parameter);
        DeviceCommandReturn::executeCommand(segment, controller, result);
        if (log) {
            Common::DebugLogger::Log(2, "Firmware segment (%u B) %u/%u %s", length, number, count,
                                     result ? "transferred" : "failed to transfer");
        }
        remaining -= length;
    }
}

void WriteFlashArrayControllerFirmware::ReadFileData(std::string const& fileName, std::uint32_t& size,
                                                     std::vector<std::uint8_t>& data, Core::OperationReturn& result,
                                                     std::uint64_t maximumSize)
{
    auto fail = [&result](int error) {
        result = Core::OperationReturn(Result::ATTR_VALUE_STATUS_FAILURE);
        Core::AttributePublisher::Publish(result, Core::Attribute(Result::ATTR_NAME_OPERATION_FAILURE_REASON,
                                                                  Reason::ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR));
        Core::AttributePublisher::Publish(
            result, Core::Attribute(Result::ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO, Core::AttributeValue(error)));
    };
    errno = 0;
    std::FILE* const file = Core::SysMod::Platform::Current().OpenStream(fileName, "rb");
    if (file == nullptr) {
        fail(errno);
        return;
    }
    off_t length = -1;
    if (fseeko(file, 0, SEEK_END) == 0) {
        length = ftello(file);
    }
    int const seekError = errno;
    if (length < 1) {
        std::fclose(file);
        fail(length < 0 ? seekError : 0);
        return;
    }
    if (static_cast<std::uint64_t>(length) > maximumSize) {
        std::fclose(file);
        DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Names::ATTR_NAME_BUFFER_SIZE,
                                             result);
        return;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    std::size_t read = 0;
    if (fseeko(file, 0, SEEK_SET) == 0) {
        read = std::fread(bytes.data(), 1, bytes.size(), file);
    }
    int const readError = errno;
    std::fclose(file);
    if (read != bytes.size()) {
        // A file that changed or failed while being read is no image.
        fail(readError != 0 ? readError : EIO);
        return;
    }
    size = static_cast<std::uint32_t>(read);
    data = std::move(bytes);
}

Common::shared_ptr<Core::Capability> WriteFlashArrayControllerFirmware::getCapabilityPtr(
    Common::shared_ptr<Core::Device> device)
{
    CapabilityPtr root(new Core::Capability());
    if (!device) {
        return root;
    }
    bool const running = Schema::ArrayController::IsOFARunning(device);
    bool const delayedOrPending = Schema::ArrayController::IsOFADelayedOrPending(device);

    CapabilityPtr const fileName =
        newClass(Names::ATTR_NAME_FIRMWARE_FILE_NAME, Caps::ATTR_VALUE_INSTANCE_TYPE_FILE, Caps::ATTR_VALUE_INSTANCE_RANGE_OPEN);
    fileName->Subscribe(newInstance(Core::AttributeValue(""), true));
    CapabilityPtr const bufferSize =
        newClass(Names::ATTR_NAME_BUFFER_SIZE, Caps::ATTR_VALUE_INSTANCE_TYPE_NUMERIC, Caps::ATTR_VALUE_INSTANCE_RANGE_OPEN);
    Core::AttributePublisher::Publish(*bufferSize, Core::Attribute(Caps::ATTR_NAME_MAXIMUM_VALUE, "4294967295"));
    bufferSize->Subscribe(newInstance(Core::AttributeValue("0")));
    CapabilityPtr const bufferAddress = newClass(Names::ATTR_NAME_BUFFER_ADDRESS, Caps::ATTR_VALUE_INSTANCE_TYPE_NUMERIC,
                                                 Caps::ATTR_VALUE_INSTANCE_RANGE_OPEN);
    CapabilityPtr const addressInstance = newInstance(Core::AttributeValue("0"));
    addressInstance->Subscribe(bufferSize);
    bufferAddress->Subscribe(addressInstance);

    if (!running) {
        root->Subscribe(bufferAddress);
        root->Subscribe(fileName);
    }
    if (device->hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                  AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_XRB_BELSKO) &&
        device->hasAttributeAndIs(AC::ATTR_NAME_IS_TOFU_SUPPORTED, AC::ATTR_VALUE_IS_TOFU_SUPPORTED_TRUE)) {
        CapabilityPtr const tofu =
            newClass(Names::ATTR_NAME_TOFU, Caps::ATTR_VALUE_INSTANCE_TYPE_STRING, Caps::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
        tofu->Subscribe(newInstance(Core::AttributeValue(Names::ATTR_VALUE_TOFU_ENABLE)));
        tofu->Subscribe(newInstance(Core::AttributeValue(Names::ATTR_VALUE_TOFU_DISABLE), true, true));
        root->Subscribe(tofu);
    }

    CapabilityPtr const command =
        newClass(Names::ATTR_NAME_CMD, Caps::ATTR_VALUE_INSTANCE_TYPE_STRING, Caps::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
    CapabilityPtr const simpleFlash = newInstance(Core::AttributeValue(Names::ATTR_VALUE_CMD_SIMPLE_FLASH), true);
    simpleFlash->Subscribe(fileName);
    simpleFlash->Subscribe(bufferAddress);
    if (device->hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_OFA_SUPPORTED) &&
        device->hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_OFA_ENABLED)) {
        if (delayedOrPending) {
            command->Subscribe(newInstance(Core::AttributeValue(Names::ATTR_VALUE_CMD_OFA_ABORT)));
        }
        if (!running) {
            command->Subscribe(newInstance(Core::AttributeValue(Names::ATTR_VALUE_CMD_OFA_VALIDATE)));
        }
        if (!running && !delayedOrPending) {
            command->Subscribe(simpleFlash);
            CapabilityPtr const initiate = newInstance(Core::AttributeValue(Names::ATTR_VALUE_CMD_OFA_INITIATE));
            CapabilityPtr const delay = newClass(Names::ATTR_NAME_OFA_INITIATE_DELAY, Caps::ATTR_VALUE_INSTANCE_TYPE_BLOCK,
                                                 Caps::ATTR_VALUE_INSTANCE_RANGE_OPEN);
            Core::AttributePublisher::Publish(*delay, Core::Attribute(Caps::ATTR_NAME_MINIMUM_VALUE, Core::AttributeValue(0)));
            Core::AttributePublisher::Publish(*delay,
                                              Core::Attribute(Caps::ATTR_NAME_MAXIMUM_VALUE, Core::AttributeValue(65535)));
            delay->Subscribe(newInstance(Core::AttributeValue(0), true));
            initiate->Subscribe(delay);
            command->Subscribe(initiate);
            if (device->hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_OFA_SOFT_RESET_SUPPORTED)) {
                command->Subscribe(newInstance(Core::AttributeValue(Names::ATTR_VALUE_CMD_OFA_SOFT_RESET)));
            }
        }
    } else {
        command->Subscribe(simpleFlash);
    }
    root->Subscribe(command);
    return root;
}

std::string WriteFlashArrayControllerFirmware::nameImpl() const
{
    return Names::OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE;
}

int WriteFlashArrayControllerFirmware::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteFlashArrayControllerFirmware::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashArrayControllerFirmwareFilter());
}

} // namespace Operations
