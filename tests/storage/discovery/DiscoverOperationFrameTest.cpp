// What the discover operations share: the activation rule that admits them,
// and, through re-enumeration of a simulated controller, the refusal they
// leave, the hand-over of children and the removal of stale ones.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControllerDiscoveryBench.h"
#include "storage/TypedDevice.h"
#include "core/operations/FilterReturn.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/discovery/DiscoverOperation.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace DiscoverOperationFrameTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace Reason = Interface::MIRTMod::UnavailableOperationReason;

// Written in the shape answerOf builds, reason value, bar, comment text. The lines of refusals end
// in the same shape, so the running-activation test can reuse this text after an operation name
// and a blank.
std::string const REFUSED = "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE|The controller is performing Online Firmware "
                            "Activation or delay <= 1 minute, config changes are disabled.";

// "" when admitted without attributes, else the reason, a bar and the comment.
std::string answerOf(Core::FilterReturn const& answer)
{
    // An admitted answer that still carries attributes gets a text of its own, so a comparison
    // with "" fails when the rule admits a device but leaves something behind.
    if (answer.isAllowed()) {
        return answer.beginAttribute() == answer.endAttribute() ? "" : "admitted with attributes";
    }
    return answer.getValueFor(Reason::ATTR_NAME_UNAVAILABLE_REASON) + "|" +
           answer.getValueFor(Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT);
}

// Every activation state the controller may report: "" for none.
struct State {
    // The empty text means that the attribute is left off the device, not that it is present with
    // an empty value.
    std::string status;
    bool runs;
};
// The rows split into admitted and refused states. The last one pins the default: a text the
// vocabulary does not know counts as a running activation, so discovery is refused rather than let
// through.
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

// One small tree serves all rows: a controller with a cage below it, and a loose device beside it.
// The status is written to the controller and the loose device, never to the cage, so a refusal
// for the cage can only come from the controller above it.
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
        // The devices live through the whole loop, so the status of the previous row has to go
        // first. Otherwise a row without a status that follows another would be judged by the
        // older value.
        controller->Clear(AC::ATTR_NAME_OFA_STATUS);
        loose->Clear(AC::ATTR_NAME_OFA_STATUS);
        if (!state.status.empty()) {
            put(controller, AC::ATTR_NAME_OFA_STATUS, state.status);
            put(loose, AC::ATTR_NAME_OFA_STATUS, state.status);  // not a controller: never read
        }
        // For FLUSHING, the controller and the cage must both answer REFUSED, while the loose
        // device must answer "" although it carries the same status.
        std::string const expected = state.runs ? REFUSED : "";
        EXPECT_EQ(answerOf(filter.applyImpl(controller)), expected) << "controller";
        EXPECT_EQ(answerOf(filter.applyImpl(cage)), expected) << "device below a controller";
        EXPECT_EQ(answerOf(filter.applyImpl(loose)), "") << "device without a controller";
    }
}

// The names of the operations refused on the device, each with its reason
// and comment.
std::vector<std::string> refusals(DevicePtr const& device)
{
    std::vector<std::string> lines;
    // Keeps the order in which the device lists its refusals. The caller compares whole vectors,
    // so a changed order fails just as a missing entry does.
    for (auto it = device->beginUnavailableOperationReason(); it != device->endUnavailableOperationReason(); ++it) {
        lines.push_back((*it)->getValueFor(Reason::ATTR_NAME_OPERATION_NAME) + " " +
                        (*it)->getValueFor(Reason::ATTR_NAME_UNAVAILABLE_REASON) + "|" +
                        (*it)->getValueFor(Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT));
    }
    return lines;
}

// One controller with two sensors, one remote volume and its surface-scan
// task; the activation status comes from the controller information read.
struct FrameBench : ControllerDiscoveryBench {
    FrameBench()
    {
        // The description has to be complete before add receives it. Two sensor records, one
        // logical unit and the attached task give the four children the tests count.
        description = model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
        description.sensors = {Sim::SensorRecord{30, 1, 1, 31}, Sim::SensorRecord{20, 0, 0, 21}};
        description.logicalUnits = {Sim::LogicalUnit{7, 2, true, {0xAB}}};
        controller = add(description);
        attachTasks();
        activation("");
    }
    void activation(std::string const& status)
    {
        // The assignment replaces the whole entry, which drops the status of an earlier call. For
        // the same reason the sensor support attribute is stated again each time. The device sees
        // the change at the next re-enumeration, not at once.
        info()[""] = {{AC::ATTR_NAME_BMIC_SENSOR_SUPPORTED, AC::ATTR_VALUE_BMIC_SENSOR_SUPPORTED_TRUE}};
        if (!status.empty()) {
            info()[""].push_back({AC::ATTR_NAME_OFA_STATUS, status});
        }
    }
    std::size_t children() const { return only()->childSnapshot().size(); }

    // Kept as a member so that a test can change the simulated hardware later: it edits the
    // description and passes it to Sim::AnswerAsDescribed again.
    Sim::ArrayControllerDescription description;
    std::shared_ptr<Sim::CissController> controller;
};

// Three passes over the same controller: admitted, refused, admitted again. The last one shows
// that a refusal leaves nothing behind that would block later discovery.
TEST(DiscoverOperationFrame, RunningActivationRefusesDiscoveryAndDropsItsChildren)
{
    FrameBench bench;
    bench.reenumerate();
    ASSERT_EQ(bench.children(), 4u) << "two sensors, a remote volume, a task";
    EXPECT_TRUE(refusals(bench.only()).empty());

    bench.activation(AC::ATTR_VALUE_OFA_STATUS_FLUSHING);
    bench.reenumerate();
    std::string const why = " " + REFUSED;
    EXPECT_EQ(refusals(bench.only()), (std::vector<std::string>{AC::OPERATION_DISCOVER_SENSORS + why,
                                                                 AC::OPERATION_DISCOVER_REMOTE_VOLUMES + why,
                                                                 AC::OPERATION_DISCOVER_TASKS + why}));
    EXPECT_EQ(bench.children(), 0u) << "what the refused operations found before is stale";
    // The count runs on from the first pass, which sent the query once. Had the second pass sent
    // the command before asking the filter, it would be 2.
    EXPECT_EQ(bench.controller->Count(Sim::SENSE_SENSOR_INFO_KEY), 1u) << "nothing sent while refused";
    EXPECT_FALSE(bench.only()->hasOperation(AC::OPERATION_DISCOVER_SENSORS));

    // A status that is present but admitted, so the recovery does not depend on the attribute
    // being absent.
    bench.activation(AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING);
    bench.reenumerate();
    EXPECT_TRUE(refusals(bench.only()).empty());
    EXPECT_EQ(bench.children(), 4u);
    EXPECT_TRUE(bench.only()->hasOperation(AC::OPERATION_DISCOVER_SENSORS));
}

TEST(DiscoverOperationFrame, ChildrenNoLongerFoundAreRemovedUnlessThePassKeepsThem)
{
    // Keeps every stale child.
    class KeepStale : public Core::Device::ReenumeratePredicate {
    public:
        // Asked during the pass; false leaves the children that were not found again in place.
        bool canRemoveStaleChildrenFor(DevicePtr) const override { return false; }
    };
    FrameBench bench;
    bench.reenumerate();
    // Holding these pointers keeps the four objects alive, so a newly made child cannot take an
    // old address and pass for the same object in the comparisons below.
    std::vector<DevicePtr> const first = bench.only()->childSnapshot();
    ASSERT_EQ(first.size(), 4u);

    bench.description.sensors.pop_back();
    bench.description.logicalUnits.clear();
    Sim::AnswerAsDescribed(*bench.controller, bench.description);
    bench.reenumerate(KeepStale());
    // Equal vectors show two things: the children no longer reported stayed, and those found again
    // were neither duplicated nor replaced nor moved.
    EXPECT_EQ(bench.only()->childSnapshot(), first);

    // Without the predicate the stale children go: four, less one sensor, less the remote volume,
    // leaves two.
    bench.reenumerate();
    std::vector<DevicePtr> const kept = bench.only()->childSnapshot();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], first[0]) << "sensor 0, found again, is the same child";
    EXPECT_EQ(kept[1]->toString(), bench.only()->toString() + ",Task:SurfaceScan");
    // The task was last of the four and is now at index 1, but it is still the same object.
    EXPECT_EQ(kept[1], first[3]);
}

TEST(DiscoverOperationFrame, OperationsShapeAndFilters)
{
    FrameBench bench;
    for (auto it = DeviceOperationRegistry<Schema::ArrayController>::sm_operations.begin();
         it != DeviceOperationRegistry<Schema::ArrayController>::sm_operations.end(); ++it) {
        Core::DeviceOperation const& operation = **it;
        // 18 is the length of "OPERATION_DISCOVER", so this is a prefix test that passes over the
        // read operations in the same list.
        if (operation.name().compare(0, 18, "OPERATION_DISCOVER") != 0) {
            continue;
        }
        SCOPED_TRACE(operation.name());
        EXPECT_EQ(operation.eType(), Core::DeviceOperation::OPERATION_TYPE_DISCOVER);
        EXPECT_EQ(operation.typeModifier(), Core::DeviceOperation::TYPE_MODIFIER_DEFAULT);
        // The first filter is held while the second is made. If it were released, the second could
        // be allocated at the same address and the two pointers would compare equal.
        Common::shared_ptr<Core::Filter> const one = operation.pFilter();
        EXPECT_NE(one, operation.pFilter()) << "a new filter on every call";
        // The cast gives null for a filter of an unrelated type, so this checks the actual object
        // and not just the declared return type.
        EXPECT_NE(dynamic_cast<Operations::DiscoverActivationRuleFilter*>(one.get()), nullptr);
    }
}

} // namespace

}  // namespace DiscoverOperationFrameTest
