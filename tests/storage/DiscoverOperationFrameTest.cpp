// What the discover operations share: the activation rule that admits them,
// and, through re-enumeration of a simulated controller, the refusal they
// leave, the hand-over of children and the removal of stale ones.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TypedDevice.h"
#include "core/FilterReturn.h"
#include "core/MIRTModVocabulary.h"
#include "core/ModRoot.h"
#include "storage/ArrayController.h"
#include "storage/discovery/DiscoverOperation.h"
#include "storage/vocabulary/ArrayControllerVocabulary.h"

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace Reason = Interface::MIRTMod::UnavailableOperationReason;

std::string const REFUSED = "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE|The controller is performing Online Firmware "
                            "Activation or delay <= 1 minute, config changes are disabled.";

// "" when admitted without attributes, else the reason, a bar and the comment.
std::string answerOf(Core::FilterReturn const& answer)
{
    if (answer.isAllowed()) {
        return answer.beginAttribute() == answer.endAttribute() ? "" : "admitted with attributes";
    }
    return answer.getValueFor(Reason::ATTR_NAME_UNAVAILABLE_REASON) + "|" +
           answer.getValueFor(Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT);
}

// Every activation state the controller may report: "" for none.
struct State {
    std::string status;
    bool runs;
};
std::vector<State> const states = {
    {"", false},
    {AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING, false},
    {AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING_LAST_ATTEMPT_FAILED, false},
    {AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING_LAST_ATTEMPT_ABORTED, false},
    {AC::ATTR_VALUE_OFA_STATUS_NOT_ENABLED, false},
    {AC::ATTR_VALUE_OFA_STATUS_INITIATE_DELAYING, false},
    {AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING, false},  // pending initiation: discovery goes on
    {AC::ATTR_VALUE_OFA_STATUS_PAUSING_BKGND, true},
    {AC::ATTR_VALUE_OFA_STATUS_FLUSHING, true},
    {AC::ATTR_VALUE_OFA_STATUS_HOST_CALMING, true},
    {AC::ATTR_VALUE_OFA_STATUS_METADATA_PREP, true},
    {AC::ATTR_VALUE_OFA_STATUS_FINAL_CHECK, true},
    {AC::ATTR_VALUE_OFA_STATUS_RESETTING, true},
    {AC::ATTR_VALUE_OFA_STATUS_UNKNOWN, true},
    {"SOMETHING_ELSE", true},
};

TEST(DiscoverOperationFrame, ActivationRuleForEveryActivationState)
{
    DevicePtr const root = (new Schema::ModRoot())->getDevicePtr();
    DevicePtr const controller(new Schema::ArrayController("handle", false, 32, 128, "1"));
    DevicePtr const cage = typed("ATTR_VALUE_TYPE_DRIVE_CAGE", "AC:1,DC:1");
    DevicePtr const loose = typed("ATTR_VALUE_TYPE_HBA", "HBA:1");
    root->receive(controller);
    controller->receive(cage);
    root->receive(loose);
    Operations::DiscoverActivationRuleFilter const filter;
    for (State const& state : states) {
        SCOPED_TRACE(state.status);
        controller->Clear(AC::ATTR_NAME_OFA_STATUS);
        loose->Clear(AC::ATTR_NAME_OFA_STATUS);
        if (!state.status.empty()) {
            put(controller, AC::ATTR_NAME_OFA_STATUS, state.status);
            put(loose, AC::ATTR_NAME_OFA_STATUS, state.status);  // not a controller: never read
        }
        std::string const expected = state.runs ? REFUSED : "";
        EXPECT_EQ(answerOf(filter.applyImpl(controller)), expected) << "controller";
        EXPECT_EQ(answerOf(filter.applyImpl(cage)), expected) << "device below a controller";
        EXPECT_EQ(answerOf(filter.applyImpl(loose)), "") << "device without a controller";
    }
}

} // namespace
