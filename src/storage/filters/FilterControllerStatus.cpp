#include "storage/filters/FilterControllerStatus.h"

#include "storage/devices/DeviceFinders.h"
#include "storage/filters/FilterControllerStatusNoEncryptionLockoutCheck.h"
#include "storage/vocabulary/controller/ControllerAvailabilityVocabulary.h"

Core::FilterReturn FilterControllerStatus::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    namespace AC = Interface::StorageMod::ArrayController;
    Core::FilterReturn answer = FilterControllerStatusNoEncryptionLockoutCheck().applyImpl(device);
    if (!answer.isAllowed()) {
        return answer;
    }
    Common::shared_ptr<Core::Device> const controller = arrayControllerFinder(device);
    // A state whose read failed refuses as the state would: the controller
    // may be locked, or waiting.
    if (controller->hasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED,
                                      AC::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE)) {
        answer = "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED";
        answer.Comment("The controller is locked due to a missing Encryption boot password - "
                       "(pBootPasswordStatus->wStatus & BIT1)");
    } else if (controller->hasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED,
                                             AC::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_UNKNOWN)) {
        answer = "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED";
        answer.Comment("The controller's boot password status could not be read: it may be locked");
    } else if (controller->hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD)) {
        answer = "ATTR_VALUE_UNAVAILABLE_REASON_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD";
        answer.Comment("The Controller is waiting for the user to input the adapter password");
    } else if (controller->hasAttributeAndIs(
                   AC::ATTR_NAME_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD,
                   AC::ATTR_VALUE_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD_UNKNOWN)) {
        answer = "ATTR_VALUE_UNAVAILABLE_REASON_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD";
        answer.Comment("The controller's self-encrypting drive management status could not be read: it may be "
                       "waiting for the adapter password");
    }
    return answer;
}
