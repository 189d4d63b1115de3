#include "storage/filters/FilterOFAStatus.h"

#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

Core::FilterReturn FilterOFAStatus::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    namespace AC = Interface::StorageMod::ArrayController;
    Core::FilterReturn answer;
    Common::shared_ptr<Core::Device> const controller = arrayControllerFinder(device);
    if (!controller || !Schema::ArrayController::IsOFARunning(controller)) {
        return answer;
    }
    // A status that went unread counts as an activation pending: what that
    // refuses is refused, the rest (the report's reads) goes on.
    bool const unread = controller->hasAttributeAndIs(AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_NOT_READ);
    if ((unread || controller->hasAttributeAndIs(AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING)) &&
        m_refuseWhenPending == 0) {
        return answer;
    }
    if (unread && m_reportRead) {
        return answer;
    }
    answer = "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE";
    answer.Comment(unread ? "The controller's Online Firmware Activation status could not be read: it may be "
                            "performing one, config changes are disabled."
                          : "The controller is performing Online Firmware Activation or delay <= 1 minute, config "
                            "changes are disabled.");
    return answer;
}
