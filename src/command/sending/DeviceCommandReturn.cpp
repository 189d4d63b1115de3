#include "command/sending/DeviceCommandReturn.h"

#include <cstring>

#include "common/text/SafeCLib.h"
#include "core/MIRTModVocabulary.h"
#include "core/attributes/AttributePublisher.h"

namespace {

namespace Result = Interface::MIRTMod::OperationReturn;

// Room for every value of 32 bits and less, sign included.
constexpr std::size_t NUMBER_TEXT_SIZE = 21;

char const* const DETAIL_NAMES[] = {
    Result::ATTR_NAME_LOW_LEVEL_STATUS, Result::ATTR_NAME_SCSI_COMMAND_STATUS, Result::ATTR_NAME_SCSI_STATUS,
    Result::ATTR_NAME_SCSI_SENSE_KEY,   Result::ATTR_NAME_SCSI_ASC,            Result::ATTR_NAME_SCSI_ASCQ,
    Result::ATTR_NAME_NVME_COMMAND_STATUS,
};

void Publish(Core::OperationReturn& result, char const* name, Core::AttributeValue const& value)
{
    Core::AttributePublisher::Publish(result, Core::Attribute(name, value), false);
}

}  // namespace

void DeviceCommandReturn::PublishSigned(Core::OperationReturn& result, Detail detail, std::int32_t value)
{
    char text[NUMBER_TEXT_SIZE] = {};
    sprintf_s(text, sizeof text, "%d", static_cast<int>(value));
    Publish(result, DETAIL_NAMES[detail], std::string(text));
}

void DeviceCommandReturn::PublishUnsigned(Core::OperationReturn& result, Detail detail, std::uint32_t value)
{
    char text[NUMBER_TEXT_SIZE] = {};
    sprintf_s(text, sizeof text, "%u", static_cast<unsigned>(value));
    Publish(result, DETAIL_NAMES[detail], std::string(text));
}

bool DeviceCommandReturn::PublishStatus(Core::OperationReturn& result, bool hasDescription, char const* description)
{
    char const* status = hasDescription && description != nullptr ? description : Result::ATTR_VALUE_STATUS_FAILURE;
    Publish(result, Result::ATTR_NAME_STATUS, status);
    return std::strcmp(status, Result::ATTR_VALUE_STATUS_SUCCESS) == 0;
}

bool DeviceCommandReturn::PublishFailure(SCSIStatus const& command, Core::OperationReturn& result)
{
    if (command.i32LowLevelStatus() != 0) {
        PublishSigned(result, LOW_LEVEL_STATUS, command.i32LowLevelStatus());
    } else {
        PublishUnsigned(result, COMMAND_STATUS, command.wCommandStatus());
        PublishUnsigned(result, SCSI_STATUS, command.bScsiStatus());
        PublishUnsigned(result, SENSE_KEY, command.bSenseKey());
        PublishUnsigned(result, ASC, command.bASC());
        PublishUnsigned(result, ASCQ, command.bASCQ());
        if (command.wCommandStatus() == 0 && command.bScsiStatus() == 0 && command.bSenseKey() == 0 &&
            command.bASC() == 0 && command.bASCQ() == 0 && !command.isShortAnswer()) {
            return PublishStatus(result, true, SCSIStatus::DEFAULT_COMMUNICATION_ERROR);
        }
    }
    return PublishStatus(result, command.hasStatusDescription(), command.statusDescription());
}

bool DeviceCommandReturn::PublishFailure(NVMECommand const& command, Core::OperationReturn& result)
{
    if (command.i32LowLevelStatus() != 0) {
        PublishSigned(result, LOW_LEVEL_STATUS, command.i32LowLevelStatus());
    } else {
        PublishUnsigned(result, COMMAND_STATUS, command.wCommandStatus());
        PublishUnsigned(result, NVME_STATUS, command.wProtocolStatus());
    }
    return PublishStatus(result, command.hasStatusDescription(), command.statusDescription());
}

void DeviceCommandReturn::ArgumentProblem(char const* status, char const* argumentName, Core::OperationReturn& result)
{
    Publish(result, Result::ATTR_NAME_STATUS, status);
    Publish(result, Result::ATTR_NAME_ARGUMENT_NAME, argumentName);
}
