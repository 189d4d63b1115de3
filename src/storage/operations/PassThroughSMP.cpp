// The SMP pass-through operation of expanders.

#include <string>

#include "command/scsi/SCSIDevice.h"
#include "command/scsi/SMPCommand.h"
#include "core/MIRTModVocabulary.h"
#include "command/sending/DeviceCommandReturn.h"
#include "storage/operations/PassThroughOperations.h"
#include "storage/vocabulary/DeviceVocabulary.h"
#include "storage/vocabulary/MaintenanceVocabulary.h"
#include "sysmod/transport/CommandRequests.h"

namespace Operations {

namespace {

namespace DV = Interface::StorageMod::Device;
namespace OR = Interface::MIRTMod::OperationReturn;
namespace MIRT = Interface::MIRTMod;
using SMPRawRequest = Interface::SysMod::Command::SMPRequest;

class SendSMPCommandFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer = passThroughControllerCheck(device, true);
        auto const* scsi = dynamic_cast<SCSIDevice const*>(device.get());
        if (!answer.isAllowed() || scsi == nullptr || !scsi->CanSendSMPCommand()) {
            // Replaces the reason, keeps a comment already given.
            answer = MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
        }
        return answer;
    }
};

Core::OperationReturn smpOutcome(bool sent)
{
    return Core::OperationReturn(sent ? OR::ATTR_VALUE_STATUS_SUCCESS : OR::ATTR_VALUE_STATUS_FAILURE);
}

} // namespace

SendSMPCommand::SendSMPCommand() : Core::DeviceOperation(TYPE_MODIFIER_ON_REQUEST) {}

std::string SendSMPCommand::nameImpl() const
{
    return DV::OPERATION_SEND_SMP_COMMAND;
}

int SendSMPCommand::eTypeImpl() const
{
    return OPERATION_TYPE_READ;
}

Common::shared_ptr<Core::Filter> SendSMPCommand::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new SendSMPCommandFilter());
}

Core::OperationReturn SendSMPCommand::visit(Schema::Expander& expander)
{
    Core::OperationReturn result;
    SCSIDevice& scsi = expander;
    if (hasArgument(DV::ATTR_NAME_SMP_REQUEST)) {
        SMPRawRequest* const request = argumentPointer<SMPRawRequest>(*this, DV::ATTR_NAME_SMP_REQUEST);
        if (request == nullptr) {
            DeviceCommandReturn::ArgumentProblem(OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DV::ATTR_NAME_SMP_REQUEST, result);
            return result;
        }
        SMPCommand command;
        command.Request() = *request;
        bool const sent = command(scsi);
        request->frameType = command.Request().frameType;
        request->function = command.Request().function;
        request->functionResult = command.Request().functionResult;
        request->responseLength = command.Request().responseLength;
        return smpOutcome(sent);
    }
    if (!hasArgument(DV::ATTR_NAME_SMP_COMMAND)) {
        DeviceCommandReturn::ArgumentProblem(OR::ATTR_VALUE_STATUS_ARGUMENT_MISSING, DV::ATTR_NAME_SMP_COMMAND, result);
        return result;
    }
    SMPCommand* const command = argumentPointer<SMPCommand>(*this, DV::ATTR_NAME_SMP_COMMAND);
    if (command == nullptr) {
        DeviceCommandReturn::ArgumentProblem(OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DV::ATTR_NAME_SMP_COMMAND, result);
        return result;
    }
    return smpOutcome((*command)(scsi));
}

} // namespace Operations
