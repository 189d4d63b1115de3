// Re-enumeration on request below a simulated controller: the default,
// logical and physical walks, the capability, and a root re-enumeration on
// another thread that races a perform of it.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "storage/discovery/DriveDiscoveryBench.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/operations/WriteStorageReenumerate.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/vocabulary/MaintenanceVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"

namespace StorageReenumerateTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace DV = Interface::StorageMod::Device;
namespace OR = Interface::MIRTMod::OperationReturn;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;

// Holds one simulated controller with the description it answers from, so that a test can change
// the hardware and then perform the operation on the device tree. The constructor runs the first
// enumeration, which finds two logical drives and, with the cage, one enclosure.
// deleteSecondDriveAndTheBox changes just the simulated side: the tree keeps its old children
// until perform re-enumerates, and the counts taken afterwards tell which walks ran.
struct ReenumerateBench {
    explicit ReenumerateBench(bool withEnclosure = true)
    {
        description = ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
        if (withEnclosure) {
            // The cage has to be in place before the enumeration below, or the tree would start
            // without the enclosure whose disappearance the tests look for.
            bench.cages().push_back(PlacedCage{0, 0, 0, "1I", {2, 3}});
        }
        controller = bench.add(description);
        bench.reenumerate();
    }
    Core::OperationReturn perform(char const* type) { return perform(type, bench.only()); }
    // Static and handed its device, so that another thread can run it on a shared pointer of its
    // own without reading the bench. A null type leaves the argument out altogether, which is how
    // the tests ask for the default.
    static Core::OperationReturn perform(char const* type, DevicePtr const& controller)
    {
        Common::shared_ptr<Core::DeviceOperation> const operation(new Operations::WriteStorageReenumerate());
        if (type != nullptr) {
            operation->SetArgument(Core::DeviceOperation::ArgumentEntry(
                Core::DeviceOperation::ACTION_VALUE,
                Core::DeviceOperation::Argument(DV::ATTR_NAME_REENUMERATE_TYPE, Core::AttributeValue(type))));
        }
        return controller->perform(operation);
    }
    std::size_t logicalDrives() const
    {
        std::size_t count = 0;
        // Logical drives are counted below each array and summed, whereas enclosures are direct
        // children of the controller.
        for (DevicePtr const& array : bench.arrays()) {
            count += DriveDiscoveryBench::childrenOf<Schema::LogicalDrive>(array).size();
        }
        return count;
    }
    std::size_t enclosures() const
    {
        return DriveDiscoveryBench::childrenOf<Schema::StorageEnclosure>(bench.only()).size();
    }
    // The second logical drive is deleted on the controller, and the box is
    // gone.
    void deleteSecondDriveAndTheBox()
    {
        // The first drive stays, so a walk that notices the change brings the count from 2 to 1,
        // not to 0.
        description.drives.logicalDrives.resize(1);
        Sim::AnswerAsDescribed(*controller, description);
        bench.cages().clear();
    }

    DriveDiscoveryBench bench;
    Sim::ArrayControllerDescription description;
    std::shared_ptr<Sim::CissController> controller;
};

TEST(StorageReenumerate, Walks)
{
    {
        SCOPED_TRACE("logical: the deleted drive goes, the vanished enclosure stays");
        ReenumerateBench bench;
        ASSERT_EQ(bench.logicalDrives(), 2u);
        ASSERT_EQ(bench.enclosures(), 1u);
        bench.deleteSecondDriveAndTheBox();
        EXPECT_TRUE(static_cast<bool>(bench.perform(DV::ATTR_VALUE_REENUMERATE_TYPE_LOGICAL)));
        EXPECT_EQ(bench.logicalDrives(), 1u);
        EXPECT_EQ(bench.enclosures(), 1u);
    }
    // The cast gives both elements the type char const*; a bare nullptr beside a string literal
    // would leave the loop no single element type to deduce. An unknown type is no error: it
    // succeeds and ends like the default, with 1 drive and 0 enclosures.
    for (char const* type : {static_cast<char const*>(nullptr), "ATTR_VALUE_REENUMERATE_TYPE_OTHER"}) {
        SCOPED_TRACE(type == nullptr ? "default" : type);
        ReenumerateBench bench;
        bench.deleteSecondDriveAndTheBox();
        EXPECT_TRUE(static_cast<bool>(bench.perform(type)));
        EXPECT_EQ(bench.logicalDrives(), 1u);
        EXPECT_EQ(bench.enclosures(), 0u);
    }
    {
        // The enclosure discovery performed on its own adds enclosures but
        // removes none; only the enclosures' own walks run below it.
        SCOPED_TRACE("physical: logical drives and enclosures as they were");
        ReenumerateBench bench;
        bench.deleteSecondDriveAndTheBox();
        EXPECT_TRUE(static_cast<bool>(bench.perform(DV::ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL)));
        // Still 2 although the controller now describes one drive: the physical walk does not
        // refresh the logical side.
        EXPECT_EQ(bench.logicalDrives(), 2u);
        EXPECT_EQ(bench.enclosures(), 1u);
    }
    {
        SCOPED_TRACE("physical below a controller without enclosures");
        // Having no enclosure to walk must count as success, not as a failed operation.
        ReenumerateBench bench(false);
        ASSERT_EQ(bench.enclosures(), 0u);
        EXPECT_TRUE(static_cast<bool>(bench.perform(DV::ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL)));
        EXPECT_EQ(bench.enclosures(), 0u);
    }
    {
        SCOPED_TRACE("the rebuild without the named discovery re-enumerates the enclosures there are");
        ReenumerateBench bench;
        Operations::WriteStorageReenumerate operation;
        EXPECT_TRUE(operation.rebuild(bench.bench.only(),
                                      Interface::StorageMod::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE,
                                      "OPERATION_DISCOVER_NOTHING"));
        EXPECT_EQ(bench.enclosures(), 1u);
    }
}

TEST(StorageReenumerate, CapabilityOffersTheThreeOnControllers)
{
    ReenumerateBench bench;
    Operations::WriteStorageReenumerate operation;
    auto const root = operation.getCapabilityPtr(bench.bench.only());
    std::vector<std::string> values;
    // The capability is a tree of two levels below its root, and the offered values sit on the
    // inner one, so both levels are walked and the values gathered in the order met.
    for (auto cls = root->beginChild(); cls != root->endChild(); ++cls) {
        for (auto instance = (*cls)->beginChild(); instance != (*cls)->endChild(); ++instance) {
            values.push_back((*instance)->getValueFor(DV::ATTR_NAME_REENUMERATE_TYPE));
        }
    }
    // Comparing whole vectors also fixes the order and rules out a fourth or a repeated value.
    EXPECT_EQ(values, (std::vector<std::string>{DV::ATTR_VALUE_REENUMERATE_TYPE_DEFAULT, DV::ATTR_VALUE_REENUMERATE_TYPE_LOGICAL,
                                                DV::ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL}));
}

// The perform takes the global re-enumeration lock before the tree's, as
// every re-enumeration does: a root re-enumeration on another thread waits
// for it instead of deadlocking with it.
TEST(StorageReenumerate, ARootReenumerationRacingAPerformEnds)
{
    ReenumerateBench bench;
    DevicePtr const root = bench.bench.root;
    DevicePtr const controller = bench.bench.only();
    // Whether the two threads overlap is up to the scheduler, so several rounds give them more
    // chances to meet inside the locks.
    for (int round = 0; round < 5; ++round) {
        // The async policy forces a real thread. Under a deferred one the work would not start
        // before get, and wait_for would never answer ready. The lambdas copy the shared pointers,
        // so each thread keeps its device alive.
        auto performing = std::async(std::launch::async, [controller] { return ReenumerateBench::perform(nullptr, controller); });
        auto rooting = std::async(std::launch::async, [root] { return root->Reenumerate(Core::Device::ReenumeratePredicate()); });
        ASSERT_EQ(performing.wait_for(std::chrono::seconds(120)), std::future_status::ready);
        ASSERT_EQ(rooting.wait_for(std::chrono::seconds(120)), std::future_status::ready);
        EXPECT_TRUE(static_cast<bool>(performing.get()));
    }
}

} // namespace

}  // namespace StorageReenumerateTest
