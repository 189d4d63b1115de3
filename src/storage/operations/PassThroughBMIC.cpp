// The controller (BMIC) pass-through operations, write and read form.

#include <string>

#include "command/controller/BMICDevice.h"
#include "command/controller/BmicCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "core/MIRTModVocabulary.h"
#include "storage/operations/PassThroughOperations.h"
#include "storage/vocabulary/DeviceVocabulary.h"
#include "storage/vocabulary/MaintenanceVocabulary.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"
#include "sysmod/transport/CommandRequests.h"

namespace Operations {

namespace {

namespace DV = Interface::StorageMod::Device;
namespace OR = Interface::MIRTMod::OperationReturn;
using BMICRawRequest = Interface::SysMod::Command::BMICRequest;

// The caller's raw record, sent as it stands; its address is the command's
// key before the send as well.
class PrivateBMICCommand : public BmicCommand {
public:
    explicit PrivateBMICCommand(Interface::SysMod::Command::BMICRequest* request) : m_caller(request) {}

    Interface::SysMod::Command::BMICRequest KeyOfRequest() const override { return *m_caller; }

    bool sendCommand(BMICDevice& device) override
    {
        Request() = *m_caller;
        return device.sendBMICCommand(*this);
    }

private:
    Interface::SysMod::Command::BMICRequest* m_caller;
};

class BMICCommandFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer = passThroughControllerCheck(device, false);
        if (answer.isAllowed() && dynamic_cast<BMICDevice*>(device.get()) == nullptr) {
            answer = Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_BMIC_DEVICE;
        }
        return answer;
    }
};

} // namespace

WriteBMICCommand::WriteBMICCommand() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

std::string WriteBMICCommand::nameImpl() const
{
    return DV::OPERATION_WRITE_BMIC_COMMAND;
}

int WriteBMICCommand::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteBMICCommand::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new BMICCommandFilter());
}

Core::OperationReturn WriteBMICCommand::visit(Core::Device& device)
{
    Core::OperationReturn result;
    auto* bmic = dynamic_cast<BMICDevice*>(&device);
    if (bmic == nullptr) {
        return result;
    }
    if (hasArgument(DV::ATTR_NAME_BMIC_COMMAND)) {
        BmicCommand* const command = argumentPointer<BmicCommand>(*this, DV::ATTR_NAME_BMIC_COMMAND);
        if (command == nullptr) {
            DeviceCommandReturn::ArgumentProblem(OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DV::ATTR_NAME_BMIC_COMMAND, result);
            return result;
        }
        DeviceCommandReturn::executeCommand(*command, *bmic, result);
        return result;
    }
    if (hasArgument(DV::ATTR_NAME_BMIC_REQUEST)) {
        BMICRawRequest* const request = argumentPointer<BMICRawRequest>(*this, DV::ATTR_NAME_BMIC_REQUEST);
        if (request == nullptr) {
            DeviceCommandReturn::ArgumentProblem(OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DV::ATTR_NAME_BMIC_REQUEST, result);
            return result;
        }
        PrivateBMICCommand command(request);
        DeviceCommandReturn::executeCommand(command, *bmic, result);
        return result;
    }
    DeviceCommandReturn::ArgumentProblem(OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DV::ATTR_NAME_BMIC_COMMAND, result);
    return result;
}

ReadBMICCommand::ReadBMICCommand() : Core::DeviceOperation(TYPE_MODIFIER_ON_REQUEST) {}

std::string ReadBMICCommand::nameImpl() const
{
    return DV::OPERATION_READ_BMIC_COMMAND;
}

int ReadBMICCommand::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> ReadBMICCommand::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new BMICCommandFilter());
}

Core::OperationReturn ReadBMICCommand::visit(Core::Device& device)
{
    Core::OperationReturn result;
    if (!hasArgument(DV::ATTR_NAME_BMIC_COMMAND)) {
        DeviceCommandReturn::ArgumentProblem(OR::ATTR_VALUE_STATUS_ARGUMENT_MISSING, DV::ATTR_NAME_BMIC_COMMAND, result);
        return result;
    }
    BmicCommand* const command = argumentPointer<BmicCommand>(*this, DV::ATTR_NAME_BMIC_COMMAND);
    if (command == nullptr) {
        DeviceCommandReturn::ArgumentProblem(OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DV::ATTR_NAME_BMIC_COMMAND, result);
        return result;
    }
    if (auto* bmic = dynamic_cast<BMICDevice*>(&device)) {
        DeviceCommandReturn::executeCommand(*command, *bmic, result);
    }
    return result;
}

} // namespace Operations
