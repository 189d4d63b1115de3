/*
 * Runs whole re-enumerations over scripted devices and checks which operations run, in what order,
 * and what remains in the tree. A test fills world with the children to be found, attaches
 * operations to device classes and then calls Reenumerate, Refresh or Reset on the root. The
 * attached discovery reads world while it runs, so changing world between two calls simulates
 * hardware that came or went. Evidence comes from the journal, which holds filter questions and
 * runs in order, from the returned results and from the state of the devices. Journal lines ending
 * in #1 belong to the top-down pass and those ending in #2 to the bottom-up pass; an operation
 * performed directly also shows #1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/ScriptedDevices.h"
#include "core/events/DeviceEventPublisher.h"
#include "core/operations/FilterReturn.h"

namespace ReenumerateTest {

namespace {

using namespace Scripted;
using Core::Attribute;
using Core::AttributeValue;
using Core::DeviceOperation;
using Core::OperationReturn;
namespace Reason = MIRT::UnavailableOperationReason;
namespace Result = MIRT::OperationReturn;

int const READ = DeviceOperation::OPERATION_TYPE_READ;
int const WRITE = DeviceOperation::OPERATION_TYPE_WRITE;
int const DISCOVER = DeviceOperation::OPERATION_TYPE_DISCOVER;
int const ASSOCIATION = DeviceOperation::OPERATION_TYPE_ASSOCIATION;

// What discovery finds below each device, by identity: numbers of
// controllers below a root, of drives below anything else.
using World = std::map<std::string, std::vector<unsigned int>>;

// The world is captured by reference, so later edits are seen by the next run, and the map has to
// outlive the operation. With world["C:1"] = {1, 2}, running on C:1 hands it D:1 and D:2. An
// identity missing from the map is no error: the run succeeds and finds no children.
Common::shared_ptr<ScriptedOperation> discovery(World const& world, Journal* journal)
{
    auto discover = operation("OPERATION_DISCOVER", DISCOVER, DeviceOperation::TYPE_MODIFIER_DEFAULT, journal);
    discover->work = [&world](Core::Device& device, ScriptedOperation&) {
        auto const found = world.find(device.toString());
        if (found != world.end()) {
            // The kind of child follows from the parent's class: only a root receives controllers,
            // and a drive may itself receive drives, which is how deeper trees are built.
            bool const isRoot = dynamic_cast<Schema::ModRoot*>(&device) != nullptr;
            for (unsigned int number : found->second) {
                device.receive(isRoot ? DevicePtr(controller(number)) : DevicePtr(drive(number)));
            }
        }
        return OperationReturn();
    };
    return discover;
}

// The journal without the filter lines.
std::vector<std::string> runs(Journal const& journal)
{
    std::vector<std::string> lines = journal.lines();
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test. remove_if keeps the order of the remaining lines, which the tests compare.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](std::string const& line) { return line.rfind("filter:", 0) == 0; }),
                lines.end());
    return lines;
}

// Looks at direct children only and returns the first match, or an empty handle if there is none.
// The device handle itself must not be empty, as it is dereferenced at once.
DevicePtr child(DevicePtr const& device, std::string const& id)
{
    for (auto it = device->beginChild(); it != device->endChild(); ++it) {
        if ((*it)->toString() == id) {
            return *it;
        }
    }
    return DevicePtr();
}

// Members are destroyed in reverse order, so the fixture lets go of root first, while the world
// and journal that the discovery refers to still exist. Each test gets a new root with its own
// number, which is why expected lines are built from root->toString().
class Reenumeration : public ::testing::Test {
protected:
    RegistryScope registry;
    Journal journal;
    World world;
    DevicePtr root = newRoot();

    void SetUp() override
    {
        // One discovery object serves all three classes. It is attached before a test adds its own
        // operations, and the expected lists rely on it coming first.
        auto discover = discovery(world, &journal);
        attach<Schema::ModRoot>(discover);
        attach<Controller>(discover);
        attach<Drive>(discover);
    }
};

// Three reads that differ only in their type modifier show which passes pick them up: ALL runs in
// both, DEFAULT only on the way down, and ON_REQUEST in neither.
TEST_F(Reenumeration, TypeModifiersChooseThePasses)
{
    world[root->toString()] = {1};
    world["C:1"] = {1, 2};
    std::string sourceSeen;
    auto readAll = operation("READ_ALL", READ, DeviceOperation::TYPE_MODIFIER_ALL, &journal);
    // Each run overwrites sourceSeen, so the value checked later comes from the last run, on C:1
    // in the bottom-up pass. It must still name the root, where the re-enumeration started, and
    // not the device being read.
    readAll->work = [&sourceSeen](Core::Device&, ScriptedOperation& self) {
        sourceSeen = self.getOperationContext()->getContextItemValue(
            Core::OperationContext::ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID);
        return OperationReturn();
    };
    auto readTop = operation("READ_TOP", READ, DeviceOperation::TYPE_MODIFIER_DEFAULT, &journal);
    auto onRequest = operation("READ_ON_REQUEST", READ, DeviceOperation::TYPE_MODIFIER_ON_REQUEST, &journal);
    for (auto const& op : {readAll, readTop, onRequest}) {
        attach<Controller>(op);
        attach<Drive>(op);
    }

    Core::Device::ResultList const results = root->Reenumerate(Core::Device::ReenumeratePredicate());

    std::string const r = root->toString();
    EXPECT_EQ(runs(journal), (std::vector<std::string>{
                                 // top-down, pre-order, the discovery first on each device
                                 "OPERATION_DISCOVER@" + r + "#1",
                                 "OPERATION_DISCOVER@C:1#1", "READ_ALL@C:1#1", "READ_TOP@C:1#1",
                                 "OPERATION_DISCOVER@D:1#1", "READ_ALL@D:1#1", "READ_TOP@D:1#1",
                                 "OPERATION_DISCOVER@D:2#1", "READ_ALL@D:2#1", "READ_TOP@D:2#1",
                                 // bottom-up, children first, modifier 15 only
                                 "READ_ALL@D:1#2", "READ_ALL@D:2#2", "READ_ALL@C:1#2"}));
    EXPECT_EQ(sourceSeen, r);

    // One result per run, then the summary.
    ASSERT_EQ(results.size(), 14u);
    // The summary is the last entry and carries the identity of the starting device. The size
    // assertion above guarantees that there is a last entry to step back to.
    OperationReturn const& summary = *std::prev(results.end());
    EXPECT_TRUE(static_cast<bool>(summary));
    EXPECT_EQ(summary.getValueFor(Result::ATTR_NAME_OPERATION_NAME), MIRT::Device::OPERATION_DEVICE_INTERFACE);
    EXPECT_EQ(summary.getValueFor(Result::ATTR_NAME_UNIQUE_ID), r);
    EXPECT_EQ(results.begin()->getValueFor(Result::ATTR_NAME_OPERATION_NAME), "OPERATION_DISCOVER");

    // The on-request read is listed and runs when asked, with the default context.
    DevicePtr const c1 = child(root, "C:1");
    ASSERT_TRUE(c1);
    // Being listed and being run are separate matters: READ_ON_REQUEST is available on the device
    // although neither pass ran it.
    EXPECT_EQ(operationNames(*c1),
              (std::vector<std::string>{"OPERATION_DISCOVER", "READ_ALL", "READ_TOP", "READ_ON_REQUEST"}));
    journal.clear();
    OperationReturn const asked = c1->perform(c1->getOperation("READ_ON_REQUEST"));
    EXPECT_TRUE(static_cast<bool>(asked));
    EXPECT_EQ(runs(journal), (std::vector<std::string>{"READ_ON_REQUEST@C:1#1"}));
}

// One operation is attached to both classes but refused for D:4 alone, so availability is decided
// per device and not per class.
TEST_F(Reenumeration, RefusedFilterRecordsItsReasonAndComment)
{
    world[root->toString()] = {1};
    world["C:1"] = {4};
    auto picky = operation("READ_PICKY", READ, DeviceOperation::TYPE_MODIFIER_DEFAULT, &journal);
    // A null answer accepts the device; any other answer is the reason for refusing it.
    picky->refusal = [](Core::Device const& device) {
        return device.toString() == "D:4" ? Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE : nullptr;
    };
    picky->comment = "drives are not read this way";
    attach<Controller>(picky);
    attach<Drive>(picky);

    Core::Device::ResultList const results = root->Reenumerate(Core::Device::ReenumeratePredicate());

    DevicePtr const c1 = child(root, "C:1");
    DevicePtr const d4 = child(c1, "D:4");
    ASSERT_TRUE(d4);
    EXPECT_TRUE(c1->hasOperation("READ_PICKY"));
    EXPECT_FALSE(d4->hasOperation("READ_PICKY"));
    // The accepting device must have no reason recorded, so a refusal on a drive does not leak to
    // its parent.
    EXPECT_FALSE(c1->hasUnavailableOperationReason("READ_PICKY"));
    Core::Device::ReasonPtr const reason = d4->getUnavailableOperationReason("READ_PICKY");
    ASSERT_TRUE(reason);
    EXPECT_EQ(reason->getValueFor(Reason::ATTR_NAME_UNAVAILABLE_REASON), Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    EXPECT_EQ(reason->getValueFor(Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT),
              "drives are not read this way");
    EXPECT_EQ(reason->getValueFor(Reason::ATTR_NAME_OPERATION_NAME), "READ_PICKY");

    std::vector<std::string> const ran = runs(journal);
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "READ_PICKY@D:4#1"), 0);
    // A refused operation leaves no trace in the results either, not even a failed entry, so
    // callers learn of the refusal only from the recorded reason.
    for (OperationReturn const& result : results) {
        EXPECT_FALSE(result.getValueFor(Result::ATTR_NAME_OPERATION_NAME) == "READ_PICKY" &&
                     result.getValueFor(Result::ATTR_NAME_UNIQUE_ID) == "D:4");
    }
}

// The first run builds C:1 with D:1 and D:2, and D:10 below D:1. The second finds only 2 and 3
// under C:1, so D:1 goes and takes D:10 with it, although world still lists D:10 under D:1.
TEST_F(Reenumeration, ChildrenNotDiscoveredAgainAreRemovedWithTheirSubtrees)
{
    world[root->toString()] = {1};
    world["C:1"] = {1, 2};
    world["D:1"] = {10};
    root->Reenumerate(Core::Device::ReenumeratePredicate());
    // These handles keep the removed devices alive, so their parent and validity can still be
    // queried after the tree has dropped them.
    DevicePtr const c1 = child(root, "C:1");
    DevicePtr const d1 = child(c1, "D:1");
    DevicePtr const d2 = child(c1, "D:2");
    DevicePtr const d10 = child(d1, "D:10");
    ASSERT_TRUE(d10);

    world["C:1"] = {2, 3};
    root->Reenumerate(Core::Device::ReenumeratePredicate());

    EXPECT_EQ(childNames(*c1), (std::vector<std::string>{"D:2", "D:3"}));
    // Discovery creates a new D:2 object on each run, yet the tree keeps the old one. Handles held
    // by callers therefore stay current across re-enumerations.
    EXPECT_TRUE(child(c1, "D:2") == d2) << "a device found again keeps its object";
    EXPECT_FALSE(d1->hasParent());
    EXPECT_FALSE(d1->isValid());
    EXPECT_FALSE(d10->isValid());
    EXPECT_FALSE(d10->hasParent());
    EXPECT_TRUE(d2->isValid());

    // A predicate that keeps stale children removes none.
    class KeepStale : public Core::Device::ReenumeratePredicate {
    public:
        bool canRemoveStaleChildrenFor(DevicePtr) const override { return false; }
    };
    // Discovery now finds nothing below C:1, which would make both drives stale; they stay only
    // because the predicate refuses removal.
    world["C:1"] = {};
    root->Reenumerate(KeepStale());
    EXPECT_EQ(childNames(*c1), (std::vector<std::string>{"D:2", "D:3"}));
}

// Write filters are asked only after the bottom-up reads, so they can rely on what the reads left
// on the device.
TEST_F(Reenumeration, WriteOperationsAreRegisteredAfterThePassesAndNeverRun)
{
    world[root->toString()] = {1};
    auto read = operation("READ_ALL", READ, DeviceOperation::TYPE_MODIFIER_ALL, &journal);
    auto write = operation("WRITE_W", WRITE, DeviceOperation::TYPE_MODIFIER_DEFAULT, &journal);
    attach<Controller>(write); // registered first, listed last
    attach<Controller>(read);

    root->Reenumerate(Core::Device::ReenumeratePredicate());

    std::vector<std::string> const lines = journal.lines();
    auto const firstWriteFilter = std::find(lines.begin(), lines.end(), "filter:WRITE_W@C:1");
    auto const bottomUpRead = std::find(lines.begin(), lines.end(), "READ_ALL@C:1#2");
    // Both lines must be found before their positions are compared. A missing write filter would
    // give the end position, which is greater than the position of a found read, and the
    // comparison would pass for the wrong reason.
    ASSERT_NE(firstWriteFilter, lines.end());
    ASSERT_NE(bottomUpRead, lines.end());
    EXPECT_GT(firstWriteFilter - lines.begin(), bottomUpRead - lines.begin());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "WRITE_W@C:1#1"), 0);
    DevicePtr const c1 = child(root, "C:1");
    EXPECT_EQ(operationNames(*c1), (std::vector<std::string>{"OPERATION_DISCOVER", "READ_ALL", "WRITE_W"}));
}

// With deferral on, the re-enumeration does not even ask the write filter. The first lookup on the
// device does the registration, and the filter is then asked once.
TEST_F(Reenumeration, DeferredWriteRegistrationHappensAtTheFirstLookup)
{
    world[root->toString()] = {1};
    auto write = operation("WRITE_W", WRITE, DeviceOperation::TYPE_MODIFIER_DEFAULT, &journal);
    attach<Controller>(write);
    class Deferring : public Core::Device::ReenumeratePredicate {
    public:
        bool deferWriteOperationRegistration() const override { return true; }
        // Refuses every write registration, yet the lookup below still finds the operation. The
        // predicate thus applies to its own re-enumeration and is not remembered for the deferred
        // step.
        bool canRegisterWriteOperationsFor(DevicePtr, std::string const&) const override { return false; }
    };

    root->Reenumerate(Deferring());
    std::vector<std::string> lines = journal.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "filter:WRITE_W@C:1"), 0);

    DevicePtr const c1 = child(root, "C:1");
    EXPECT_TRUE(c1->getOperation("WRITE_W")) << "the lookup registers with every hook at its base answer";
    lines = journal.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "filter:WRITE_W@C:1"), 1);
}

// The filter always refuses, so a recorded reason proves that it was asked. Under NoLinks there is
// neither a filter line nor a reason; under the default predicate the reason appears.
TEST_F(Reenumeration, AssociationPassAsksThePredicateBeforeTheFilter)
{
    world[root->toString()] = {1};
    auto link = operation("ASSOCIATION_LINK", ASSOCIATION, DeviceOperation::TYPE_MODIFIER_DEFAULT, &journal);
    link->refusal = [](Core::Device const&) { return Reason::ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN; };
    attach<Controller>(link);
    class NoLinks : public Core::Device::ReenumeratePredicate {
    public:
        bool canPerformAssociateFor(DevicePtr, std::string const&) const override { return false; }
    };

    root->Reenumerate(NoLinks());
    DevicePtr const c1 = child(root, "C:1");
    std::vector<std::string> lines = journal.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "filter:ASSOCIATION_LINK@C:1"), 0);
    EXPECT_FALSE(c1->hasUnavailableOperationReason("ASSOCIATION_LINK"));

    root->Reenumerate(Core::Device::ReenumeratePredicate());
    EXPECT_TRUE(c1->hasUnavailableOperationReason("ASSOCIATION_LINK"));
    EXPECT_FALSE(c1->hasOperation("ASSOCIATION_LINK")) << "association operations are never listed";
}

// The world is emptied after the first run, so any discovery during the refresh would make both
// controllers stale. Their survival shows that no discovery took place.
TEST_F(Reenumeration, RefreshAndResetLimitTheWalk)
{
    world[root->toString()] = {1, 2};
    root->Reenumerate(Core::Device::ReenumeratePredicate());
    ASSERT_EQ(childNames(*root), (std::vector<std::string>{"C:1", "C:2"}));

    // A refresh runs no discovery and leaves the children alone.
    world[root->toString()] = {};
    journal.clear();
    Core::Device::ResultList const refreshed = root->Refresh();
    EXPECT_EQ(refreshed.size(), 1u) << "only the summary: discovery does not run";
    EXPECT_TRUE(runs(journal).empty());
    EXPECT_EQ(childNames(*root), (std::vector<std::string>{"C:1", "C:2"}));
    // The discovery stays registered on the root even though the refresh did not run it.
    EXPECT_TRUE(root->hasOperation("OPERATION_DISCOVER"));

    // A reset runs nothing and removes every child.
    Core::Device::ResultList const reset = root->Reset();
    EXPECT_EQ(reset.size(), 1u);
    EXPECT_TRUE(runs(journal).empty());
    EXPECT_TRUE(childNames(*root).empty());
}

// A deleted device answers before the filter or the work is reached, as the empty journal shows.
// The result still names the device and the operation, so a caller can tell which request was
// turned away.
TEST_F(Reenumeration, DeletedDeviceRunsNothingAndAnswersDeviceDeleted)
{
    auto c1 = controller(1);
    root->receive(c1);
    c1->markDeleted();
    auto read = operation("READ_ALL", READ, DeviceOperation::TYPE_MODIFIER_ALL, &journal);
    read->SetArgument(DeviceOperation::ArgumentEntry(DeviceOperation::ACTION_VALUE,
                                                     DeviceOperation::Argument("ARG", AttributeValue("1"))));

    OperationReturn const result = c1->perform(read);

    EXPECT_EQ(result.getValueFor(Result::ATTR_NAME_STATUS), Result::ATTR_VALUE_STATUS_DEVICE_DELETED);
    EXPECT_EQ(result.getValueFor(Result::ATTR_NAME_UNIQUE_ID), "C:1");
    EXPECT_EQ(result.getValueFor(Result::ATTR_NAME_OPERATION_NAME), "READ_ALL");
    EXPECT_TRUE(journal.lines().empty());
    // The early answer must clear the arguments too; otherwise the next perform on this thread
    // would pick up a value meant for this one.
    EXPECT_FALSE(read->hasArgument("ARG")) << "arguments never outlive one perform";

    // A class the operation does not handle answers PERFORM_NOT_REACHABLE.
    class RootOnly : public DeviceOperation, public Schema::VisitorModRoot {
    public:
        RootOnly() : DeviceOperation(TYPE_MODIFIER_DEFAULT) {}
        std::string nameImpl() const override { return "READ_ROOT"; }
        int eTypeImpl() const override { return OPERATION_TYPE_READ; }
        using Core::VisitorDevice::visit;
        OperationReturn visit(Schema::ModRoot&) override { return OperationReturn(); }
    };
    auto c2 = controller(2);
    root->receive(c2);
    OperationReturn const unreachable = c2->perform(Common::shared_ptr<DeviceOperation>(new RootOnly()));
    EXPECT_EQ(unreachable.getValueFor(Result::ATTR_NAME_STATUS), Result::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    EXPECT_EQ(unreachable.getValueFor(Result::ATTR_NAME_OPERATION_NAME), "READ_ROOT");
}

// The read calls Refresh on its own device while the outer re-enumeration is still running. The
// inner call must return at once with a single failure naming C:1, since waiting for the outer one
// on the same thread could never end.
TEST_F(Reenumeration, NestedReenumerationIsRefusedInsteadOfDeadlocking)
{
    world[root->toString()] = {1};
    Core::Device::ResultList nested;
    auto reentrant = operation("READ_REENTRANT", READ, DeviceOperation::TYPE_MODIFIER_DEFAULT);
    reentrant->work = [&nested](Core::Device& device, ScriptedOperation&) {
        nested = device.Refresh();
        return OperationReturn();
    };
    attach<Controller>(reentrant);

    // On its own thread, so a hang fails the test instead of blocking it
    // (a hung thread is left behind, detached).
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    // The promise is fulfilled only after Reenumerate returns, so the future becoming ready means
    // that the outer call came through.
    std::thread worker([this, &finished] {
        root->Reenumerate(Core::Device::ReenumeratePredicate());
        finished.set_value();
    });
    // The limit only bounds a hang; a normal run wakes the wait as soon as the promise is set.
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        worker.detach();
        FAIL() << "the nested re-enumeration hung";
    }
    // A std::thread that is still joinable when destroyed ends the process, so it is either joined
    // here or detached above. Joining also makes the worker's write to nested visible before it is
    // read below.
    worker.join();

    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(nested.begin()->getValueFor(Result::ATTR_NAME_STATUS), Result::ATTR_VALUE_STATUS_FAILURE);
    EXPECT_EQ(nested.begin()->getValueFor(Result::ATTR_NAME_UNIQUE_ID), "C:1");

    // The lock is free again afterwards.
    EXPECT_TRUE(static_cast<bool>(*std::prev(root->Refresh().end())));
}

// A controller without a parent is refused as a starting point with a single failure result. The
// refusal comes before the notice is sent, so subscribers never hear of a re-enumeration that does
// not take place.
TEST_F(Reenumeration, StartingDeviceMustBeHeldByItsTree)
{
    // Counts the before-re-enumeration notices and the empty handles among
    // them (the subscriber stays attached for the rest of the process).
    class Counter : public Core::DeviceEventSubscriber {
    public:
        void ReceiveDeviceEvent(DevicePtr device) override
        {
            ++notices;
            if (!device) ++empty;
        }
        // Atomic, so the counts stay correct whichever thread delivers the event.
        std::atomic<int> notices{0};
        std::atomic<int> empty{0};
    };
    Common::shared_ptr<Counter> counter(new Counter());
    ASSERT_TRUE(Core::Device::AddDeviceEventSubscriber(
        Interface::MIRTMod::Event::ATTR_VALUE_DEVICE_EVENT_TYPE_BEFORE_REENUMERATE, counter));

    auto detached = controller(9);
    Core::Device::ResultList const results = detached->Refresh();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.begin()->getValueFor(Result::ATTR_NAME_STATUS), Result::ATTR_VALUE_STATUS_FAILURE);
    EXPECT_EQ(counter->notices.load(), 0) << "a refused re-enumeration announces nothing";

    root->Refresh();
    // Read directly after Refresh returns, so the notice must have been delivered by then. The
    // detached attempt added nothing, hence exactly one.
    EXPECT_EQ(counter->notices.load(), 1);
    EXPECT_EQ(counter->empty.load(), 0);
}

// Read and write start with opposite answers and both are then flipped. Only the write follows its
// new answer: READ_R stays refused although its filter would now accept it, and WRITE_W disappears
// from the list.
TEST_F(Reenumeration, RefreshOperationsKeepsReadAvailabilityAndAsksWriteFiltersAgain)
{
    world[root->toString()] = {1};
    bool refuseRead = true;
    bool refuseWrite = false;
    auto read = operation("READ_R", READ, DeviceOperation::TYPE_MODIFIER_DEFAULT);
    // The flags are captured by reference, so flipping the local variables changes what the
    // filters answer the next time they are asked.
    read->refusal = [&refuseRead](Core::Device const&) {
        return refuseRead ? Reason::ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN : nullptr;
    };
    auto write = operation("WRITE_W", WRITE, DeviceOperation::TYPE_MODIFIER_DEFAULT);
    write->refusal = [&refuseWrite](Core::Device const&) {
        return refuseWrite ? Reason::ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN : nullptr;
    };
    attach<Controller>(read);
    attach<Controller>(write);
    root->Reenumerate(Core::Device::ReenumeratePredicate());
    DevicePtr const c1 = child(root, "C:1");
    ASSERT_EQ(operationNames(*c1), (std::vector<std::string>{"OPERATION_DISCOVER", "WRITE_W"}));

    refuseRead = false;
    refuseWrite = true;
    // Works on this one device and needs no walk from the root.
    c1->RefreshOperations();

    EXPECT_EQ(operationNames(*c1), (std::vector<std::string>{"OPERATION_DISCOVER"}));
    EXPECT_TRUE(c1->hasUnavailableOperationReason("READ_R")) << "read availability is not asked again";
    EXPECT_TRUE(c1->hasUnavailableOperationReason("WRITE_W"));
}

// Two threads set different arguments on one shared operation before either
// performs it; each run must see its own.
TEST(OperationArguments, EachThreadPerformsWithItsOwnArguments)
{
    RegistryScope registry;
    DevicePtr const root = newRoot();
    auto c1 = controller(1);
    root->receive(c1);

    // The work runs on both threads at once, and this mutex guards the shared vector they append
    // to.
    std::mutex seenMutex;
    std::vector<std::string> seen;
    auto shared = operation("READ_WITH_ARGUMENT", READ, DeviceOperation::TYPE_MODIFIER_ON_REQUEST);
    shared->work = [&](Core::Device&, ScriptedOperation& self) {
        std::lock_guard<std::mutex> lock(seenMutex);
        // Joins the value and a presence flag, so "one/1" means that the argument was there and
        // held "one". An argument lost to the other thread would show as "/0".
        seen.push_back(self.getArgValue("ARG") + "/" + std::to_string(self.hasArgument("ARG") ? 1 : 0));
        return OperationReturn();
    };

    // Repeated because a clash between threads depends on timing. Twenty rounds with two performs
    // each give the 40 entries checked at the end, 20 for each value.
    for (int round = 0; round < 20; ++round) {
        std::promise<void> bothSet;
        // Holds both threads back until each has set its argument, so that with storage common to
        // the threads one value would already have replaced the other before either performs.
        std::shared_future<void> const go = bothSet.get_future().share();
        std::atomic<int> ready{0};
        auto runner = [&](std::string const& value) {
            shared->SetArgument(DeviceOperation::ArgumentEntry(DeviceOperation::ACTION_VALUE,
                                                               DeviceOperation::Argument("ARG", AttributeValue(value))));
            // The atomic increment returns 2 to exactly one thread, so the promise is set once;
            // setting it a second time would throw.
            if (++ready == 2) {
                bothSet.set_value();
            }
            go.wait();
            OperationReturn const result = c1->perform(shared);
            EXPECT_TRUE(static_cast<bool>(result));
            // Read on the thread that performed, since another thread would see only its own
            // arguments.
            return shared->getArgValue("ARG");
        };
        // The async policy is required. A deferred task would not start until get is called, and
        // the first would then wait forever for the second to set its argument.
        auto first = std::async(std::launch::async, runner, std::string("one"));
        auto second = std::async(std::launch::async, runner, std::string("two"));
        EXPECT_EQ(first.get(), "") << "perform clears the arguments of its own thread";
        EXPECT_EQ(second.get(), "");
    }
    ASSERT_EQ(seen.size(), 40u);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "one/1"), 20);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "two/1"), 20);
}

} // namespace

}  // namespace ReenumerateTest
