// The ATA pass-through operation of physical drives.

#include <string>

#include "command/ata/ATACommand.h"
#include "command/ata/ATADevice.h"
#include "command/sending/DeviceCommandReturn.h"
#include "core/attributes/AttributePublisher.h"
#include "core/MIRTModVocabulary.h"
#include "storage/operations/PassThroughOperations.h"
#include "storage/vocabulary/DeviceVocabulary.h"
#include "storage/vocabulary/MaintenanceVocabulary.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"
#include "sysmod/transport/CommandRequests.h"

namespace Operations {

namespace {

namespace DV = Interface::StorageMod::Device;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace OR = Interface::MIRTMod::OperationReturn;
namespace MIRT = Interface::MIRTMod;
using RawRequest = Interface::SysMod::Command::ATARequest;

// The caller's raw record, sent with the caller's own timeout and copied
// back whole after a successful send.
class PrivateATACommand : public ATACommand {
public:
    explicit PrivateATACommand(Interface::SysMod::Command::ATARequest* request) : m_caller(request)
    {
        Request() = *request;
        SetTimeout(request->timeout);
    }

    void PostProcessCommand() override { *m_caller = Request(); }

private:
    Interface::SysMod::Command::ATARequest* m_caller;
};

class SendATACommandFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer = passThroughControllerCheck(device, true);
        if (!answer.isAllowed()) {
            return answer;
        }
        if (dynamic_cast<ATADevice*>(device.get()) == nullptr) {
            answer = Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_AN_ATA_DEVICE;
        } else if (!device->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) &&
                   !device->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE,
                                              Interface::StorageMod::NonVelaArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE)) {
            answer = MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
        } else if (!device->hasAttributeAndIs(PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SATA)) {
            answer = MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
        }
        return answer;
    }
};

Core::OperationReturn outcome(bool sent, ATACommand const& command)
{
    Core::OperationReturn result(sent ? OR::ATTR_VALUE_STATUS_SUCCESS : OR::ATTR_VALUE_STATUS_FAILURE);
    Core::AttributePublisher::Publish(result, Core::Attribute(OR::ATTR_NAME_ATA_RESULT_REGISTERS,
                                                              Core::AttributeValue(command.ResultRegisters())));
    return result;
}

} // namespace

SendATACommand::SendATACommand() : Core::DeviceOperation(TYPE_MODIFIER_ON_REQUEST) {}

std::string SendATACommand::nameImpl() const
{
    return DV::OPERATION_SEND_ATA_COMMAND;
}

int SendATACommand::eTypeImpl() const
{
    return OPERATION_TYPE_READ;
}

Common::shared_ptr<Core::Filter> SendATACommand::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new SendATACommandFilter());
}

Core::OperationReturn SendATACommand::visit(Core::Device& device)
{
    Core::OperationReturn result;
    auto* ata = dynamic_cast<ATADevice*>(&device);
    if (ata == nullptr) {
        return Core::OperationReturn(OR::ATTR_VALUE_STATUS_NOT_SUPPORTED);
    }
    if (hasArgument(DV::ATTR_NAME_ATA_REQUEST)) {
        RawRequest* const request = argumentPointer<RawRequest>(*this, DV::ATTR_NAME_ATA_REQUEST);
        if (request == nullptr) {
            DeviceCommandReturn::ArgumentProblem(OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DV::ATTR_NAME_ATA_REQUEST, result);
            return result;
        }
        PrivateATACommand command(request);
        bool const sent = command(*ata);
        return outcome(sent, command);
    }
    if (!hasArgument(DV::ATTR_NAME_ATA_COMMAND)) {
        DeviceCommandReturn::ArgumentProblem(OR::ATTR_VALUE_STATUS_ARGUMENT_MISSING, DV::ATTR_NAME_ATA_COMMAND, result);
        return result;
    }
    ATACommand* const command = argumentPointer<ATACommand>(*this, DV::ATTR_NAME_ATA_COMMAND);
    if (command == nullptr) {
        DeviceCommandReturn::ArgumentProblem(OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DV::ATTR_NAME_ATA_COMMAND, result);
        return result;
    }
    bool const sent = (*command)(*ata);
    return outcome(sent, *command);
}

} // namespace Operations
