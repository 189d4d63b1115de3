// The online firmware activation commands of the controller firmware
// operation: validate, initiate, abort and soft reset (opcode D4h).

#include <algorithm>
#include <cstdint>
#include <string>

#include "command/controller/SenseControllerCommand.h"
#include "command/controller/SubCommandClasses.h"
#include "command/firmware/OnlineFirmwareActivation.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/containers/List.h"
#include "core/MIRTModVocabulary.h"
#include "flash/FlashModVocabulary.h"
#include "flash/controller/WriteFlashArrayControllerFirmware.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

namespace {

namespace Names = Interface::FlashMod::ArrayController;
namespace Reason = Interface::FlashMod::UnavailableOperationReason;
namespace AC = Interface::StorageMod::ArrayController;
namespace Result = Interface::MIRTMod::OperationReturn;

using ValidateRead = SenseOFAClass<SenseControllerCommand<SenseOFAValidateTrait>, SenseOFAValidateTrait, 1u>;
// The abort asks for the controller's answer: its record travels both ways.
using AbortBothWays = SetOFACommand<SetOFAAbortTrait, 4, Interface::SysMod::Command::TRANSFER_TYPE_IN_OUT>;

// The failure bits of a response record, in the order their reasons are
// listed.
struct FailureBit {
    unsigned byte;
    unsigned bit;
    char const* reason;
};

FailureBit const FAILURE_BITS[] = {
    {1, 0, Reason::ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_NOT_ENABLED},
    {1, 1, Reason::ATTR_VALUE_VALIDATE_FAILURE_REASON_UNSUPPORTED_PHYSICAL_CONFIG},
    {1, 2, Reason::ATTR_VALUE_VALIDATE_FAILURE_REASON_UNSUPPORTED_LOGICAL_CONFIG},
    {1, 3, Reason::ATTR_VALUE_VALIDATE_FAILURE_REASON_UNSUPPORTED_FEATURE},
    {1, 4, Reason::ATTR_VALUE_VALIDATE_FAILURE_REASON_PROHIBITED_CONTROLLER_STATE},
    {1, 5, Reason::ATTR_VALUE_VALIDATE_FAILURE_REASON_UNINTERRUPTIBLE_PROCESS},
    {1, 6, Reason::ATTR_VALUE_VALIDATE_FAILURE_REASON_INCOMPATIBLE_HEADER_VERSION},
    {1, 7, Reason::ATTR_VALUE_VALIDATE_FAILURE_REASON_COMPONENT_REQUIRES_REBOOT},
    {2, 0, Reason::ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_INCOMPATIBLE},
    {2, 1, Reason::ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_UNDEFINED},
    {2, 2, Reason::ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_RUNNING},
    {2, 3, Reason::ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_FAILED_INIT},
    {2, 4, Reason::ATTR_VALUE_VALIDATE_FAILURE_REASON_NOT_CAPABLE},
    {2, 5, Reason::ATTR_VALUE_VALIDATE_FAILURE_REASON_INVALID_HEADER},
};

// The abort answer's failure codes 1 to 3.
char const* const ABORT_REASONS[] = {
    Reason::ATTR_VALUE_ABORT_FAILURE_REASON_OFA_NOT_ENABLED,
    Reason::ATTR_VALUE_ABORT_FAILURE_REASON_OFA_NOT_RUNNING,
    Reason::ATTR_VALUE_ABORT_FAILURE_REASON_CANNOT_ABORT,
};

void publish(Core::OperationReturn& result, char const* name, Core::AttributeValue const& value)
{
    Core::AttributePublisher::Publish(result, Core::Attribute(name, value), true);
}

// A refused activation: the result becomes a failure, keeping its reasons.
void markFailed(Core::OperationReturn& result)
{
    publish(result, Result::ATTR_NAME_STATUS, Result::ATTR_VALUE_STATUS_FAILURE);
}

// Sends an initiate or soft reset record and judges the controller's answer.
template <class Command>
void activate(Command& command, Schema::ArrayController& controller, Core::OperationReturn& result)
{
    if (!DeviceCommandReturn::executeCommand(command, controller, result) || !result) {
        return;
    }
    auto const* answer = reinterpret_cast<_OFA_RESPONSE_DATA const*>(command.buffer().get());
    WriteFlashArrayControllerFirmware::PublishValidateBuffer(result, answer);
    if (answer->bResponseCode != 0) {
        markFailed(result);
    }
}

// The delay argument: absent is 0; a decimal number, capped at 65535. False
// for anything else.
bool readDelay(std::string const& text, bool present, std::uint16_t& minutes)
{
    if (!present) {
        minutes = 0;
        return true;
    }
    if (text.empty()) {
        return false;
    }
    std::uint32_t value = 0;
    for (char const c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = std::min<std::uint32_t>(value * 10 + static_cast<std::uint32_t>(c - '0'), 0xFFFF);
    }
    minutes = static_cast<std::uint16_t>(value);
    return true;
}

} // namespace

bool WriteFlashArrayControllerFirmware::CheckFWAndDriver(Schema::ArrayController& controller,
                                                         Core::OperationReturn& result)
{
    Common::list<Core::AttributeValue> reasons;
    if (!controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_OFA_SUPPORTED)) {
        reasons.push_back(Core::AttributeValue(Reason::ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_NOT_SUPPORTED));
    } else if (!controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_OFA_ENABLED)) {
        reasons.push_back(Core::AttributeValue(Reason::ATTR_VALUE_VALIDATE_FAILURE_REASON_DRIVER_NOT_LOADED));
    }
    if (reasons.empty()) {
        return true;
    }
    publish(result, Reason::ATTR_NAME_VALIDATE_FAILURE_REASON, Core::AttributeValue(reasons));
    return false;
}

void WriteFlashArrayControllerFirmware::PublishValidateBuffer(Core::OperationReturn& result,
                                                              _OFA_RESPONSE_DATA const* record)
{
    if (record == nullptr || record->bResponseCode == 0) {
        return;
    }
    auto const* bytes = reinterpret_cast<std::uint8_t const*>(record);
    Common::list<Core::AttributeValue> reasons;
    for (FailureBit const& failure : FAILURE_BITS) {
        if ((bytes[failure.byte] >> failure.bit & 1u) != 0) {
            reasons.push_back(Core::AttributeValue(failure.reason));
        }
    }
    publish(result, Reason::ATTR_NAME_VALIDATE_FAILURE_REASON, Core::AttributeValue(reasons));
}

void WriteFlashArrayControllerFirmware::DoOFAValidate(Schema::ArrayController& controller,
                                                      Core::OperationReturn& result)
{
    if (!CheckFWAndDriver(controller, result)) {
        return;
    }
    ValidateRead command;
    command.PassThrough(true);
    if (DeviceCommandReturn::executeCommand(command, controller, result) && result) {
        PublishValidateBuffer(result, command.buffer().get());
    }
}

bool WriteFlashArrayControllerFirmware::DoOFAInitiate(Schema::ArrayController& controller,
                                                      Core::OperationReturn& result)
{
    if (!CheckFWAndDriver(controller, result)) {
        markFailed(result);
        return false;
    }
    std::uint16_t minutes = 0;
    if (!readDelay(getArgValue(Names::ATTR_NAME_OFA_INITIATE_DELAY), hasArgument(Names::ATTR_NAME_OFA_INITIATE_DELAY),
                   minutes)) {
        DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID,
                                             Names::ATTR_NAME_OFA_INITIATE_DELAY, result);
        return true;
    }
    Common::copy_ptr<_OFA_INITIATE_DATA> request;
    request->wDelayTimeMinutes = minutes;
    SetOFAInitiate command(request);
    activate(command, controller, result);
    return true;
}

void WriteFlashArrayControllerFirmware::DoOFAAbort(Schema::ArrayController& controller, Core::OperationReturn& result)
{
    AbortBothWays command{Common::copy_ptr<_OFA_ABORT_DATA>()};
    if (!DeviceCommandReturn::executeCommand(command, controller, result) || !result) {
        return;
    }
    _OFA_ABORT_DATA const* answer = command.buffer().get();
    if (answer->bResponseCode == 0) {
        return;
    }
    markFailed(result);
    if (answer->bFailureReason >= 1 && answer->bFailureReason <= 3) {
        publish(result, Reason::ATTR_NAME_ABORT_FAILURE_REASON, ABORT_REASONS[answer->bFailureReason - 1]);
    }
}

void WriteFlashArrayControllerFirmware::DoOFASoftReset(Schema::ArrayController& controller,
                                                       Core::OperationReturn& result)
{
    if (!CheckFWAndDriver(controller, result)) {
        markFailed(result);
        return;
    }
    if (!controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_OFA_SOFT_RESET_SUPPORTED)) {
        result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILED");
        publish(result, Result::ATTR_NAME_OPERATION_FAILURE_REASON,
                Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED);
        return;
    }
    SetOFASoftReset command{Common::copy_ptr<_OFA_RESPONSE_DATA>()};
    activate(command, controller, result);
}

bool WriteFlashArrayControllerFirmware::DoOFAValidateInitiate(Schema::ArrayController& controller,
                                                              Core::OperationReturn& result)
{
    DoOFAValidate(controller, result);
    if (!result) {
        return false;
    }
    return DoOFAInitiate(controller, result);
}

} // namespace Operations
