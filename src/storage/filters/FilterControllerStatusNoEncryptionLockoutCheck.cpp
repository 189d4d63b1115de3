#include "storage/filters/FilterControllerStatusNoEncryptionLockoutCheck.h"

#include "storage/devices/DeviceFinders.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

Core::FilterReturn FilterControllerStatusNoEncryptionLockoutCheck::applyImpl(
    Common::shared_ptr<Core::Device> device) const
{
    namespace AC = Interface::StorageMod::ArrayController;
    Core::FilterReturn answer;
    Common::shared_ptr<Core::Device> const controller = arrayControllerFinder(device);
    if (!controller || !controller->hasAttributeAndIs(AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK)) {
        answer = Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK;
        answer.Comment("Controller attr ATTR_NAME_STATUS is not OK");
    }
    return answer;
}
