/*
 * Reports how far a controller's online firmware activation has got by publishing attributes on
 * the controller itself. The filter turns away controllers without support or enablement, and
 * visit passes an admitted one to PublishOFAAttributes with a fresh result. That method clears the
 * old attributes, checks the same two flags, sends one sense command and turns the returned code
 * into a status text. The numeric code then decides whether a percentage and the delay times go
 * out too. What ties one run to the next is the attributes on the controller, so clearing comes
 * before any early return.
 */
#include "storage/controller/ReadOFAStatus.h"

#include <cstdint>

#include "command/cache/CommandCache.h"
#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/SubCommandClasses.h"
#include "command/sending/DeviceCommandReturn.h"
#include "core/MIRTModVocabulary.h"
#include "core/attributes/AttributePublisher.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace MIRTReason = Interface::MIRTMod::UnavailableOperationReason;

using SenseOFAInitiateStatus =
    SenseOFAClass<SenseControllerCommand<SenseOFAInitiateStatusTrait>, SenseOFAInitiateStatusTrait, 3u>;

// These three are named because PublishOFAAttributes compares against them as well as phaseText.
// Their numeric order matters there: FBh lies below the percentage cut-off at FCh, while FDh lies
// above it.
constexpr std::uint8_t STATUS_INITIATE_DELAYING = 0xFB;
constexpr std::uint8_t STATUS_LAST_ATTEMPT_ABORTED = 0xFC;
constexpr std::uint8_t STATUS_INITIATE_PENDING = 0xFD;

// The phase named by an initiate-status code; codes 0 and 7 to FAh are unknown.
char const* phaseText(std::uint8_t code)
{
    switch (code) {
    case 1: return AC::ATTR_VALUE_OFA_STATUS_FLUSHING;
    case 2: return AC::ATTR_VALUE_OFA_STATUS_PAUSING_BKGND;
    case 3: return AC::ATTR_VALUE_OFA_STATUS_FINAL_CHECK;
    case 4: return AC::ATTR_VALUE_OFA_STATUS_HOST_CALMING;
    case 5: return AC::ATTR_VALUE_OFA_STATUS_METADATA_PREP;
    case 6: return AC::ATTR_VALUE_OFA_STATUS_RESETTING;
    case STATUS_INITIATE_DELAYING: return AC::ATTR_VALUE_OFA_STATUS_INITIATE_DELAYING;
    case STATUS_LAST_ATTEMPT_ABORTED: return AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING_LAST_ATTEMPT_ABORTED;
    case STATUS_INITIATE_PENDING: return AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING;
    case 0xFE: return AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING_LAST_ATTEMPT_FAILED;
    case 0xFF: return AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING;
    default: return AC::ATTR_VALUE_OFA_STATUS_UNKNOWN;
    }
}

void publishStatus(Core::Device& device, char const* name, Core::AttributeValue const& value)
{
    Core::AttributePublisher::Publish(device, Core::Attribute(name, value));
}

// Refuses with a reason and a comment, and admits by returning the answer untouched.
// PublishOFAAttributes tests the same flags again because it is public and static, so a caller can
// reach it without passing this filter.
class ReadOFAStatusFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer;
        // The null test must come first, since the attribute lookup dereferences the pointer. A
        // null device gets the same refusal as an unsupported controller.
        if (!device || !device->hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_OFA_SUPPORTED)) {
            answer = MIRTReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
            answer.Comment("OFA Not supported on this controller");
        } else if (!device->hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_OFA_ENABLED)) {
            answer = MIRTReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
            answer.Comment("OFA supported but not Enabled on this controller");
        }
        return answer;
    }
};

} // namespace

ReadOFAStatus::ReadOFAStatus() : Core::DeviceOperation(TYPE_MODIFIER_ALL) {}

std::string ReadOFAStatus::nameImpl() const
{
    return AC::OPERATION_READ_CONTROLLER_OFA_STATUS;
}

int ReadOFAStatus::eTypeImpl() const
{
    return OPERATION_TYPE_DISCOVER;
}

Common::shared_ptr<Core::Filter> ReadOFAStatus::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadOFAStatusFilter());
}

Core::OperationReturn ReadOFAStatus::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    PublishOFAAttributes(controller, result);
    return result;
}

void ReadOFAStatus::PublishOFAAttributes(Schema::ArrayController& controller, Core::OperationReturn& result)
{
    // Cleared before any return below, so a status or delay from an earlier run cannot outlive the
    // state it described.
    controller.Clear(AC::ATTR_NAME_OFA_STATUS);
    controller.Clear(AC::ATTR_NAME_OFA_STATUS_PERCENT_COMPLETE);
    controller.Clear(AC::ATTR_NAME_OFA_DELAY_TIME_SET);
    controller.Clear(AC::ATTR_NAME_OFA_DELAY_TIME_REMAINING);
    if (!controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_OFA_SUPPORTED)) {
        return;
    }
    if (!controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_OFA_ENABLED)) {
        publishStatus(controller, AC::ATTR_NAME_OFA_STATUS, Core::AttributeValue(AC::ATTR_VALUE_OFA_STATUS_NOT_ENABLED));
        return;
    }
    // Tested after the two flag checks, so a caller's earlier failure still lets NOT_ENABLED be
    // published. Past this point such a failure leaves all four attributes cleared, not NOT_READ.
    if (!result) {
        return;
    }
    // Live state: never answered from, nor kept in, the command cache,
    // but inside a report operation, whose report and operation dump show
    // one snapshot of the controller.
    SenseOFAInitiateStatus command;
    command.PassThrough(!GetStateForEveryDevice());
    DeviceCommandReturn::executeCommand(command, controller, result);
    // A null buffer counts as unread even when the result is a success, because the status is
    // dereferenced just below.
    if (!result || command.buffer().get() == nullptr) {
        // Unread: an activation may be under way (FilterOFAStatus).
        publishStatus(controller, AC::ATTR_NAME_OFA_STATUS, Core::AttributeValue(AC::ATTR_VALUE_OFA_STATUS_NOT_READ));
        return;
    }
    _OFA_INITIATE_STATUS_DATA const& status = *command.buffer();
    std::uint8_t const code = status.bCurrentStatus;
    publishStatus(controller, AC::ATTR_NAME_OFA_STATUS, Core::AttributeValue(phaseText(code)));
    // The test is on the number, not on the text, so a code such as 7 publishes UNKNOWN together
    // with its percentage. FBh passes as well, while FCh to FFh publish none.
    if (code < STATUS_LAST_ATTEMPT_ABORTED) {
        publishStatus(controller, AC::ATTR_NAME_OFA_STATUS_PERCENT_COMPLETE,
                Core::AttributeValue(static_cast<std::uint8_t>(status.bPercentComplete)));
    }
    // FBh therefore yields status, percentage and both delays; FDh yields status and both delays;
    // FEh yields the status alone.
    if (code == STATUS_INITIATE_DELAYING || code == STATUS_INITIATE_PENDING) {
        // A remaining time of 0 is raised to 1 while the activation is still waiting. With 30 set
        // and 0 remaining, the attributes read 30 and 1; the set time goes out as read, even when
        // it is 0.
        std::uint16_t const remaining = status.wDelayTimeRemaining == 0 ? 1 : status.wDelayTimeRemaining;
        publishStatus(controller, AC::ATTR_NAME_OFA_DELAY_TIME_SET,
                Core::AttributeValue(static_cast<unsigned long long>(status.wDelayTimeSet)));
        publishStatus(controller, AC::ATTR_NAME_OFA_DELAY_TIME_REMAINING,
                Core::AttributeValue(static_cast<unsigned long long>(remaining)));
    }
}

} // namespace Operations
