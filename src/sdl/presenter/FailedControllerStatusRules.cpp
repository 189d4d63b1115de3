// Status messages of a controller that discovery found but cannot use.

#include <cstring>
#include <string>

#include "common/text/Conversion.h"
#include "sdl/presenter/KVRPresenter.h"
#include "sdl/presenter/StatusRules.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/FailedArrayControllerVocabulary.h"

namespace TVKSDL_PRIVATE::StatusRules {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace FAC = Interface::StorageMod::FailedArrayController;

// Statuses whose message is a fixed text. The locked-up and node-open-failed statuses have no row
// because their messages are put together from further attributes of the controller.
constexpr StatusRow failureRows[] = {
    {AC::ATTR_VALUE_STATUS_SYS_PQI_DRIVER_CONFLICT, KVR_STATUS_CRITICAL,
     "This controller has an incompatible driver. Please resolve the conflict between the aacraid and smartpqi "
     "drivers. Refer to controller documentation for more information.."},
    {AC::ATTR_VALUE_STATUS_MISSING_NODE, KVR_STATUS_CRITICAL,
     "Controller missing module error. This controller requires that the scsi_generic (sg) module be loaded in "
     "order to be configured. Please load the sg module."},
    {AC::ATTR_VALUE_STATUS_COMMUNICATION_FAILED, KVR_STATUS_CRITICAL,
     "Controller communication failure error. The controller is not responding to configuration commands. Please "
     "restart the system."},
    {AC::ATTR_VALUE_STATUS_OFFLINE, KVR_STATUS_CRITICAL,
     "Controller offline error.  The controller is currently offline. Please restart the system."},
    {AC::ATTR_VALUE_STATUS_POWEROFF, KVR_STATUS_CRITICAL,
     "Controller poweroff error.  The controller is currently powered off.  Please restart the system."},
    {AC::ATTR_VALUE_STATUS_UNKNOWN, KVR_STATUS_CRITICAL,
     "Controller unknown error.  The controller is currently in an unknown error state. Please restart the "
     "system. If the problem persists, please replace the controller."},
};

// The lock-up message, with the controller's lock-up code when it has one
// other than 0.
std::string lockupMessage(Core::Device const& controller)
{
    std::string message = "Controller lockup error";
    // A missing code and a code of 0 end the same way: the parenthesis is left out and the text
    // runs "Controller lockup error: Restart the server ...".
    if (controller.hasAttribute(FAC::ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE)) {
        // The code is read as a 16-bit number, so the test below compares a number, not the
        // attribute's spelling of zero.
        auto const code = Conversion::toNumber<unsigned short>(
            controller.getValueFor(FAC::ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE));
        if (code != 0) {
            message += " (code: " + Conversion::hexToString(code) + "h)";
        }
    }
    // The colon is added here, after the optional code, so that it closes the heading in both
    // cases.
    return message + ": Restart the server and run a diagnostic report.  Install the latest version of controller "
                     "firmware.  If the condition persists, the controller may need to be replaced or require "
                     "service.";
}

// The node and why it does not open, as the system words the errno.
std::string nodeMessage(Core::Device const& controller)
{
    std::string const node = controller.getValueFor(FAC::ATTR_NAME_FAILED_ARRAY_CONTROLLER_DEVICE_NODE);
    std::string const error = controller.getValueFor(FAC::ATTR_NAME_FAILED_ARRAY_CONTROLLER_NODE_ERROR);
    // This wording has to stand by itself when the system has no description for the number.
    std::string reason = "error " + error;
    // strerrordesc_np, a GNU extension, returns null for a number that is no known errno. Its text
    // is not translated to the locale and must not be freed.
    if (char const* const description = strerrordesc_np(Conversion::toNumber<int>(error))) {
        // The earlier reason moves into the parentheses: on Linux, "13" gives "Permission denied
        // (error 13)".
        reason = std::string(description) + " (" + reason + ")";
    }
    return "Controller device node error. The controller's device node " + node + " cannot be opened: " + reason +
           ". Check that the controller's driver is loaded and its device node exists, then run the report again.";
}

} // namespace

// Exactly one critical message; a status without a row gives the empty text.
void failedArrayControllerStatus(DevicePtr const& controller, StatusMessages& messages)
{
    std::string const status = controller->getValueFor(AC::ATTR_NAME_STATUS);
    // These two statuses are handled before the table lookup; without their branches they would
    // find no row and end as an empty message.
    if (status == AC::ATTR_VALUE_STATUS_LOCKED_UP) {
        messages.pushStatusMessage(KVR_STATUS_CRITICAL, lockupMessage(*controller));
    } else if (status == AC::ATTR_VALUE_STATUS_NODE_OPEN_FAILED) {
        // Node and error number are read only on this branch, so other statuses do not need those
        // attributes.
        messages.pushStatusMessage(KVR_STATUS_CRITICAL, nodeMessage(*controller));
    } else if (!pushFirstMatch(messages, status, failureRows)) {
        // Reached only when pushFirstMatch reports that no row matched. The entry has no words but
        // still carries the critical severity, so a controller with an unlisted status does not
        // pass as one without messages.
        messages.pushStatusMessage(KVR_STATUS_CRITICAL, "");
    }
}

} // namespace TVKSDL_PRIVATE::StatusRules
