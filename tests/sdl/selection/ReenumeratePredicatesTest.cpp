// The re-enumeration limits of the diagnostics API, hook by hook.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/operations/DeviceOperation.h"
#include "sdl/NameTestTree.h"
#include "sdl/selection/ReenumeratePredicates.h"

namespace ReenumeratePredicatesTest {

namespace {

using namespace NameTest;

// Filled by remember() and shared by the tests here, so it is cleared right before the calls whose
// callbacks are counted.
std::vector<DevicePtr> seen;

void remember(DevicePtr device)
{
    seen.push_back(device);
}

// The same devices are put to three predicates that differ only in the root they were built with,
// which shows that the answer depends on where the enumeration started as well as on the device.
TEST(ReenumeratePredicates, DiscoveryStopsBelowControllersAndAdaptersOnlyFromARoot)
{
    DevicePtr const root = newRoot();
    DevicePtr const controller = make("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", {}, root);
    DevicePtr const adapter = make("ATTR_VALUE_TYPE_HBA", {}, root);
    DevicePtr const failed = make("ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER", {}, root);
    DevicePtr const enclosure = make("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", {}, controller);

    Interface::StorageMod::DefaultReenumeratePredicate const fromRoot(root);
    Interface::StorageMod::DefaultReenumeratePredicate const fromController(controller);
    // An empty root is a legal argument. It must behave like a start below the root, not like the
    // root itself.
    Interface::StorageMod::DefaultReenumeratePredicate const fromNothing{DevicePtr()};
    struct Case {
        DevicePtr device;
        bool fromRoot;
        bool elsewhere;
    };
    // Columns are the device, the answer when starting at the root, and the answer shared by the
    // other two starts. A controller gives false, then true. A failed controller is no barrier
    // even from the root, so it must not be matched as an ordinary controller. No device is
    // refused everywhere.
    Case const cases[] = {
        {root, true, true},       {controller, false, true}, {adapter, false, true},
        {failed, true, true},     {enclosure, true, true},   {DevicePtr(), false, false},
    };
    for (Case const& c : cases) {
        // The last row holds no device, so the label must not call through it.
        std::string const what = c.device ? c.device->toString() : "no device";
        EXPECT_EQ(fromRoot.canPerformDiscoverFor(c.device, "OPERATION_DISCOVER_ANYTHING"), c.fromRoot) << what;
        EXPECT_EQ(fromController.canPerformDiscoverFor(c.device, "OPERATION_DISCOVER_ANYTHING"), c.elsewhere) << what;
        EXPECT_EQ(fromNothing.canPerformDiscoverFor(c.device, "OPERATION_DISCOVER_ANYTHING"), c.elsewhere) << what;
    }
}

TEST(ReenumeratePredicates, TopLevelHooksAndTheCallbackOnWalkingPassesOnly)
{
    DevicePtr const root = newRoot();
    DevicePtr const controller = make("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", {}, root);

    TVKCOMMON::TopLevelReenumeratePredicate const topLevel(root);
    EXPECT_FALSE(topLevel.canPerformAssociateFor(controller, "OPERATION_ASSOCIATION_ANYTHING"));
    EXPECT_TRUE(topLevel.deferWriteOperationRegistration());
    EXPECT_TRUE(topLevel.canPerformReadFor(controller, "OPERATION_READ_ANYTHING"));
    EXPECT_FALSE(topLevel.canPerformDiscoverFor(controller, "OPERATION_DISCOVER_ANYTHING"));

    TVKCOMMON::TopLevelReenumeratePredicateWithCallback const withCallback(root, &remember);
    TVKCOMMON::ReenumeratePredicateWithCallback const whole(&remember);
    // A null callback must be tolerated: the hook still answers true and simply reports nothing.
    TVKCOMMON::TopLevelReenumeratePredicateWithCallback const silent(root, nullptr);
    EXPECT_TRUE(whole.deferWriteOperationRegistration());
    EXPECT_TRUE(whole.canPerformAssociateFor(controller, "OPERATION_ASSOCIATION_ANYTHING"));
    EXPECT_TRUE(whole.canPerformDiscoverFor(controller, "OPERATION_DISCOVER_ANYTHING"));

    seen.clear();
    EXPECT_TRUE(withCallback.canReenumerateChildrenFor(controller, true));
    EXPECT_TRUE(withCallback.canReenumerateChildrenFor(controller, false)); // the association-deletion pass
    EXPECT_TRUE(whole.canReenumerateChildrenFor(root, true));
    EXPECT_TRUE(whole.canReenumerateChildrenFor(root, false));
    EXPECT_TRUE(silent.canReenumerateChildrenFor(root, true));
    // Five calls give two entries. The two calls passing false report nothing and the silent
    // predicate has no callback, which leaves the controller from withCallback and then the root
    // from whole.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], controller);
    EXPECT_EQ(seen[1], root);
}

} // namespace

}  // namespace ReenumeratePredicatesTest
