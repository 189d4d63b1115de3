#include "flash/controller/WriteSoftResetArrayController.h"

#include "command/controller/NoTransferControllerCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "core/operations/Filter.h"
#include "flash/FlashModVocabulary.h"
#include "storage/filters/FilterOFAStatus.h"

namespace Operations {

namespace {

class WriteSoftResetArrayControllerFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        return FilterOFAStatus(1).applyImpl(device);
    }
};

} // namespace

WriteSoftResetArrayController::WriteSoftResetArrayController() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

Core::OperationReturn WriteSoftResetArrayController::visit(Schema::ArrayController& controller)
{
    // A reset the controller refuses or never answers is reported as such.
    Core::OperationReturn result;
    NoTransferControllerCommand<SoftResetControllerTrait> command;
    DeviceCommandReturn::executeCommand(command, controller, result);
    return result;
}

std::string WriteSoftResetArrayController::nameImpl() const
{
    return Interface::FlashMod::ArrayController::OPERATION_WRITE_SOFT_RESET_ARRAY_CONTROLLER;
}

int WriteSoftResetArrayController::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteSoftResetArrayController::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSoftResetArrayControllerFilter());
}

} // namespace Operations
