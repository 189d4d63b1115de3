#include "flash/controller/WriteToggleActiveRomImage.h"

#include "command/controller/NoTransferControllerCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "core/operations/Filter.h"
#include "flash/FlashModVocabulary.h"
#include "storage/filters/FilterControllerStatus.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;

class WriteToggleActiveRomImageFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer = FilterControllerStatus().applyImpl(device);
        if (answer.isAllowed()) {
            answer = FilterOFAStatus(1).applyImpl(device);
        }
        if (answer.isAllowed() && device &&
            device->hasAttributeAndIs(AC::ATTR_NAME_RECOVERY_ROM_SUPPORTED, AC::ATTR_VALUE_RECOVERY_ROM_SUPPORTED_FALSE)) {
            answer = Interface::FlashMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_RECOVERY_ROM_NOT_SUPPORTED;
        }
        return answer;
    }
};

} // namespace

WriteToggleActiveRomImage::WriteToggleActiveRomImage() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

Core::OperationReturn WriteToggleActiveRomImage::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    NoTransferControllerCommand<ToggleActiveRomTrait> command;
    DeviceCommandReturn::executeCommand(command, controller, result);
    return result;
}

std::string WriteToggleActiveRomImage::nameImpl() const
{
    return Interface::FlashMod::ArrayController::OPERATION_WRITE_TOGGLE_ACTIVE_ROM_IMAGE;
}

int WriteToggleActiveRomImage::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteToggleActiveRomImage::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteToggleActiveRomImageFilter());
}

} // namespace Operations
