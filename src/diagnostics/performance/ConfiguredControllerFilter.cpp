#include "diagnostics/performance/ConfiguredControllerFilter.h"

#include "common/text/Conversion.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

Core::FilterReturn FilterConfiguredStorageSystem(Common::shared_ptr<Core::Device> const& device,
                                                 bool refuseWhenPending)
{
    namespace SM = Interface::StorageMod;
    Core::FilterReturn answer;
    Common::shared_ptr<Core::Device> const storageSystem = storageSystemFinder(device);
    if (!storageSystem) {
        answer = Interface::MIRTMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
        return answer;
    }
    if (!storageSystem->hasAttribute(SM::ArrayController::ATTR_NAME_LOGICAL_DRIVE_COUNT) ||
        Conversion::toNumber<unsigned long>(
            storageSystem->getValueFor(SM::ArrayController::ATTR_NAME_LOGICAL_DRIVE_COUNT)) == 0) {
        answer = SM::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED;
        return answer;
    }
    return FilterOFAStatus(refuseWhenPending ? 1 : 0).applyImpl(storageSystem);
}

} // namespace Operations
