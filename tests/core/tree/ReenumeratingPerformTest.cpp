// An operation that re-enumerates inside its perform: the perform takes the
// process's re-enumeration lock before the tree's, so its own walks run, a
// walk nested in them stays refused, and a root re-enumeration on another
// thread waits for it instead of deadlocking with it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/ScriptedDevices.h"
#include "core/tree/ReenumerationHold.h"

namespace ReenumeratingPerformTest {

namespace {

using namespace Scripted;
using Core::DeviceOperation;
using Core::OperationReturn;
namespace Result = MIRT::OperationReturn;

int const READ = DeviceOperation::OPERATION_TYPE_READ;
int const WRITE = DeviceOperation::OPERATION_TYPE_WRITE;
int const DISCOVER = DeviceOperation::OPERATION_TYPE_DISCOVER;

// ReenumeratingOperation is the only thing this adds to ScriptedOperation. Tests build plain
// scripted operations for work that a walk runs, and this class for work that walks by itself.
class ReenumeratingScripted : public ScriptedOperation, public Core::ReenumeratingOperation {
public:
    using ScriptedOperation::ScriptedOperation;
};

// An empty list counts as success, because the loop then finds nothing that failed. A caller that
// needs proof that a walk took place has to check for emptiness as well.
bool allSucceeded(Core::Device::ResultList const& results)
{
    for (OperationReturn const& result : results) {
        if (!result) {
            return false;
        }
    }
    return true;
}

// Runs `work` on its own thread; aborts the test program when it has not
// ended within the limit (a deadlock would otherwise hang the whole run).
void withinLimit(char const* what, std::function<void()> work)
{
    // The future is signalled after `work` returns, so the wait below measures the whole of the
    // work and not just the start of the thread. The lambda can borrow `work` and `finished` by
    // reference because this function does not return before the join.
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    std::thread worker([&work, &finished] {
        work();
        finished.set_value();
    });
    if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        std::fprintf(stderr, "%s did not end: the locks deadlocked\n", what);
        // A stuck worker can't be joined, and destroying a joinable std::thread would end the
        // program anyway, so the message is printed first and the abort is explicit.
        std::abort();
    }
    worker.join();
}

class ReenumeratingPerform : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the registry scope is set up before the device
    // tree and outlives it.
    RegistryScope registry;
    Journal journal;
    DevicePtr root = newRoot();
    // Drives below controller 1; discovery reads it on every walk.
    std::vector<unsigned int> drives{1, 2};
    // Guards `drives`: discovery reads the list on whichever thread is walking, while a test
    // changes it from its own thread.
    std::mutex drivesMutex;

    void SetUp() override
    {
        auto discover = operation("OPERATION_DISCOVER", DISCOVER, DeviceOperation::TYPE_MODIFIER_DEFAULT);
        // One operation serves two levels and picks by the device's dynamic type. The root
        // receives controller 1, and a controller receives one drive per number in `drives`.
        discover->work = [this](Core::Device& device, ScriptedOperation&) {
            if (dynamic_cast<Schema::ModRoot*>(&device) != nullptr) {
                device.receive(DevicePtr(controller(1)));
            } else if (dynamic_cast<Controller*>(&device) != nullptr) {
                std::lock_guard<std::mutex> lock(drivesMutex);
                // The numbers are read afresh on each visit, so a change to `drives` shows up in
                // the tree at the next walk that reaches the controller.
                for (unsigned int number : drives) {
                    device.receive(DevicePtr(drive(number)));
                }
            }
            return OperationReturn();
        };
        attach<Schema::ModRoot>(discover);
        attach<Controller>(discover);
        auto read = operation("READ", READ, DeviceOperation::TYPE_MODIFIER_DEFAULT, &journal);
        attach<Drive>(read);
        // This first walk builds the starting tree: C:1 below the root, with D:1 and D:2 below it.
        // The operations have to be attached before it, since discovery is what creates the
        // devices.
        root->Reenumerate(Core::Device::ReenumeratePredicate());
    }

    DevicePtr controllerDevice() const { return child(root, "C:1"); }

    // Looks at direct children only and returns a null pointer when no id matches, so callers
    // assert on the result before using it.
    static DevicePtr child(DevicePtr const& device, std::string const& id)
    {
        for (auto it = device->beginChild(); it != device->endChild(); ++it) {
            if ((*it)->toString() == id) {
                return *it;
            }
        }
        return DevicePtr();
    }

    // A write operation that re-enumerates the device it is performed on,
    // then refreshes it; `entered` runs first, inside the perform.
    Common::shared_ptr<ReenumeratingScripted> reenumerating(Core::Device::ResultList* walked = nullptr,
                                                            Core::Device::ResultList* refreshed = nullptr,
                                                            std::function<void()> entered = nullptr)
    {
        Common::shared_ptr<ReenumeratingScripted> const op(
            new ReenumeratingScripted("WRITE_REENUMERATE", WRITE, DeviceOperation::TYPE_MODIFIER_DEFAULT));
        // The two list pointers are copied into the lambda, not the lists, so the caller's lists
        // must still exist when the operation is performed. Either may be null when the caller has
        // no use for the results.
        op->work = [walked, refreshed, entered](Core::Device& device, ScriptedOperation&) {
            if (entered) {
                entered();
            }
            Core::Device::ResultList const first = device.Reenumerate(Core::Device::ReenumeratePredicate());
            Core::Device::ResultList const second = device.Refresh();
            if (walked != nullptr) {
                *walked = first;
            }
            if (refreshed != nullptr) {
                *refreshed = second;
            }
            // A single failed entry in either walk turns the whole perform into a failure, so a
            // caller can judge both walks from the one returned status.
            return OperationReturn(allSucceeded(first) && allSucceeded(second) ? Result::ATTR_VALUE_STATUS_SUCCESS
                                                                               : Result::ATTR_VALUE_STATUS_FAILURE);
        };
        return op;
    }
};

TEST_F(ReenumeratingPerform, ItsOwnWalksRunAndNestedOnesStayRefused)
{
    DevicePtr const controller = controllerDevice();
    ASSERT_TRUE(controller);
    {
        // The lock has its own block because discovery takes the same non-recursive mutex. Still
        // holding it during the perform would block the walk until the time limit aborts the
        // program.
        std::lock_guard<std::mutex> lock(drivesMutex);
        // Drive 3 is not in the tree yet. Finding D:3 below the controller afterwards shows that
        // the perform's own walk really ran discovery.
        drives = {1, 2, 3};
    }
    Core::Device::ResultList walked;
    Core::Device::ResultList refreshed;
    OperationReturn result;
    withinLimit("the perform", [&] { result = controller->perform(reenumerating(&walked, &refreshed)); });
    EXPECT_TRUE(static_cast<bool>(result));
    // Needed beside the next check, which an empty list would also pass.
    EXPECT_FALSE(walked.empty());
    EXPECT_TRUE(allSucceeded(walked));
    EXPECT_TRUE(allSucceeded(refreshed));
    EXPECT_EQ(childNames(*controller), (std::vector<std::string>{"D:1", "D:2", "D:3"}));

    // A read that a walk of that perform runs may not start another walk.
    Core::Device::ResultList nested;
    auto reentrant = operation("READ_REENTRANT", READ, DeviceOperation::TYPE_MODIFIER_DEFAULT);
    reentrant->work = [&nested](Core::Device& device, ScriptedOperation&) {
        // Each drive's read overwrites `nested`, so one refused attempt is left to look at,
        // whichever drive made it.
        nested = device.Refresh();
        return OperationReturn();
    };
    attach<Drive>(reentrant);
    withinLimit("the perform with a nested walk", [&] { result = controller->perform(reenumerating()); });
    // A refused walk reports exactly one entry, the refusal itself. The assertion also keeps the
    // next line from dereferencing the start of an empty list.
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(nested.begin()->getValueFor(Result::ATTR_NAME_STATUS), Result::ATTR_VALUE_STATUS_FAILURE);

    // The lock is free again afterwards, on this thread and on others.
    EXPECT_TRUE(static_cast<bool>(*std::prev(root->Refresh().end())));
    // withinLimit runs this on a new thread, so a lock still held by an earlier thread would show
    // up here as a timeout.
    withinLimit("a later root walk", [&] { root->Reenumerate(Core::Device::ReenumeratePredicate()); });
}

TEST_F(ReenumeratingPerform, PerformedFromInsideAWalkIsRefused)
{
    OperationReturn inner;
    bool ran = false;
    auto performer = operation("READ_PERFORMER", READ, DeviceOperation::TYPE_MODIFIER_DEFAULT);
    // `ran` is set from the hook at the start of the operation's work, so it stays false if the
    // refusal comes before that work is entered.
    Common::shared_ptr<ReenumeratingScripted> const inside = reenumerating(nullptr, nullptr, [&ran] { ran = true; });
    performer->work = [&inner, inside](Core::Device& device, ScriptedOperation&) {
        inner = device.perform(inside);
        return OperationReturn();
    };
    // Attached to the controller class, so the root walk below reaches it at C:1 and the inner
    // perform is attempted in the middle of that walk.
    attach<Controller>(performer);
    withinLimit("the walk", [&] { root->Reenumerate(Core::Device::ReenumeratePredicate()); });
    EXPECT_EQ(inner.getValueFor(Result::ATTR_NAME_STATUS), Result::ATTR_VALUE_STATUS_FAILURE);
    // The refusal still names the operation and the device it was meant for, so a caller can tell
    // what was turned down.
    EXPECT_EQ(inner.getValueFor(Result::ATTR_NAME_OPERATION_NAME), "WRITE_REENUMERATE");
    EXPECT_EQ(inner.getValueFor(Result::ATTR_NAME_UNIQUE_ID), "C:1");
    EXPECT_FALSE(ran) << "refused before its visit";
}

TEST_F(ReenumeratingPerform, ARootWalkRacingThePerformEnds)
{
    DevicePtr const controller = controllerDevice();
    ASSERT_TRUE(controller);
    // The root walk starts while the perform is inside its visit, before
    // the perform's own walk begins.
    for (int round = 0; round < 5; ++round) {
        OperationReturn performed;
        withinLimit("the race", [&] {
            // A promise can be fulfilled only once, so each round makes a new pair.
            std::promise<void> entered;
            std::future<void> inside = entered.get_future();
            std::thread performing([&] {
                performed = controller->perform(reenumerating(nullptr, nullptr, [&entered] {
                    entered.set_value();
                    // The pause keeps the perform inside its visit while the other thread starts,
                    // which gives the root walk time to ask for the locks before the perform's own
                    // walk does.
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }));
            });
            // Without this wait the root walk could start before the perform has entered its
            // visit, and the round would not test the intended overlap.
            inside.wait();
            std::thread other([this] { root->Reenumerate(Core::Device::ReenumeratePredicate()); });
            // Both joins happen inside the time limit, so two threads waiting for each other are
            // reported as a deadlock instead of hanging the run.
            performing.join();
            other.join();
        });
        EXPECT_TRUE(static_cast<bool>(performed)) << "round " << round;
    }
}

} // namespace

}  // namespace ReenumeratingPerformTest
