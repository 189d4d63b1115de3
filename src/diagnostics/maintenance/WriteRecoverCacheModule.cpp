#include "diagnostics/maintenance/WriteRecoverCacheModule.h"

#include "command/controller/NoTransferControllerCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/Filter.h"
#include "core/operations/FilterReturn.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/vocabulary/controller/ControllerCacheVocabulary.h"

namespace Operations {

namespace {

namespace SM = Interface::StorageMod::ArrayController;

class WriteRecoverCacheModuleFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer = FilterOFAStatus(1).applyImpl(device);
        if (answer.isAllowed() &&
            !(device && device->hasAttributeAndIs(SM::ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE,
                                                  SM::ATTR_VALUE_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE_TRUE))) {
            answer = Interface::MIRTMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
        }
        return answer;
    }
};

} // namespace

Core::OperationReturn WriteRecoverCacheModule::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    NoTransferControllerCommand<RecoverCacheModuleTrait> recover(0);
    BMICDevice& bmic = controller;
    DeviceCommandReturn::executeCommand(recover, bmic, result);
    return result;
}

std::string WriteRecoverCacheModule::nameImpl() const
{
    return Interface::DiagnosticMod::ArrayController::OPERATION_WRITE_RECOVER_CACHE_MODULE;
}

int WriteRecoverCacheModule::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteRecoverCacheModule::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteRecoverCacheModuleFilter());
}

} // namespace Operations
