// Remote volume and surface-scan task discovery on a simulated controller.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControllerDiscoveryBench.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/Tasks.h"
#include "storage/devices/logical/RemoteVolume.h"
#include "storage/vocabulary/RemoteVolumeVocabulary.h"
#include "storage/vocabulary/TasksVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace RemoteVolumeAndTaskDiscoveryTest {

namespace {

using namespace StorageTest;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;
namespace AC = Interface::StorageMod::ArrayController;
namespace RV = Interface::StorageMod::RemoteVolume;
namespace TK = Interface::StorageMod::Tasks;
namespace Result = Interface::MIRTMod::OperationReturn;
using Sim::LogicalUnit;

std::string const ABSENT = "<absent>";

// The children of the controller of class T.
template <class T>
std::vector<DevicePtr> childrenOf(DevicePtr const& controller)
{
    std::vector<DevicePtr> found;
    for (DevicePtr const& child : controller->childSnapshot()) {
        if (dynamic_cast<T*>(child.get()) != nullptr) {
            found.push_back(child);
        }
    }
    return found;
}

TEST(RemoteVolumeDiscovery, OneVolumePerExternalLogicalDevice)
{
    ControllerDiscoveryBench bench;
    Sim::ArrayControllerDescription description = ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
    description.logicalUnits = {
        LogicalUnit{3, 5, true, {0x60, 0x0A, 0xBC}},
        LogicalUnit{1, 9, false, {0x11}},  // a local logical drive: no remote volume
        LogicalUnit{2, 0, true, {0x61}},   // bus byte 0 is published too
    };
    bench.add(description);
    bench.reenumerate();
    std::vector<DevicePtr> const volumes = childrenOf<Schema::RemoteVolume>(bench.only());
    ASSERT_EQ(volumes.size(), 2u);
    std::string const first = "600ABC00000000000000000000000000";
    std::string const second = "61000000000000000000000000000000";
    EXPECT_EQ(volumes[0]->toString(), "RV:" + first + ",V:3");
    EXPECT_EQ(valueOf(volumes[0], RV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER), first);
    EXPECT_EQ(valueOf(volumes[0], RV::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX), "5");
    EXPECT_EQ(valueOf(volumes[0], RV::ATTR_NAME_VOLUME_NUMBER), "3");
    EXPECT_EQ(volumes[1]->toString(), "RV:" + second + ",V:2");
    EXPECT_EQ(valueOf(volumes[1], RV::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX), "0");

    bench.reenumerate();
    EXPECT_EQ(childrenOf<Schema::RemoteVolume>(bench.only()), volumes) << "found again, not duplicated";
}

TEST(RemoteVolumeDiscovery, OnlyLocalLogicalDrivesGiveNone)
{
    ControllerDiscoveryBench bench;
    Sim::ArrayControllerDescription description = ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
    description.logicalUnits = {LogicalUnit{0, 0, false, {0x11}}};
    bench.add(description);
    bench.reenumerate();
    EXPECT_TRUE(bench.only()->childSnapshot().empty());
}

TEST(TaskDiscovery, SurfaceScanTask)
{
    struct Case {
        char const* what;
        std::uint16_t surfaceDelay;
        bool readFails;
        std::string status;
    };
    Case const cases[] = {
        {"running", 3, false, TK::ATTR_VALUE_TASK_STATUS_RUNNING},
        {"stopped", 0, false, TK::ATTR_VALUE_TASK_STATUS_STOPPED},
        {"read refused", 3, true, ABSENT},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ControllerDiscoveryBench bench;
        Sim::ArrayControllerDescription description =
            ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
        description.surfaceDelay = c.surfaceDelay;
        std::shared_ptr<Sim::CissController> const controller = bench.add(description);
        if (c.readFails) {
            controller->FailAnswer(Sim::SENSE_SURFACE_STATUS_KEY);
        }
        bench.attachTasks();
        Core::Device::ResultList const results = bench.reenumerate();
        std::vector<DevicePtr> const tasks = childrenOf<Schema::Tasks>(bench.only());
        ASSERT_EQ(tasks.size(), 1u);
        EXPECT_EQ(tasks[0]->toString(), bench.only()->toString() + ",Task:SurfaceScan");
        EXPECT_EQ(valueOf(tasks[0], TK::ATTR_NAME_TASK_NAME), "SurfaceScan");
        EXPECT_EQ(valueOf(tasks[0], TK::ATTR_NAME_TASK_TYPE), TK::ATTR_VALUE_TASK_TYPE_SURFACE_SCAN);
        EXPECT_EQ(valueOf(tasks[0], TK::ATTR_NAME_TASK_STATUS), c.status);
        EXPECT_EQ(controller->Count(Sim::SENSE_SURFACE_STATUS_KEY), 2u) << "the information read's, then the task's";
        for (Core::OperationReturn const& result : results) {
            if (result.getValueFor(Result::ATTR_NAME_OPERATION_NAME) == AC::OPERATION_DISCOVER_TASKS) {
                EXPECT_TRUE(result);
                EXPECT_FALSE(result.hasAttribute("ATTR_NAME_SCSI_SENSE_KEY")) << "no failure details";
            }
        }

        bench.reenumerate();
        EXPECT_EQ(childrenOf<Schema::Tasks>(bench.only()), tasks) << "one task, found again";
    }
}

TEST(TaskDiscovery, NotAttachedNoTask)
{
    ControllerDiscoveryBench bench;
    std::shared_ptr<Sim::CissController> const controller =
        bench.add(ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I));
    bench.reenumerate();
    EXPECT_TRUE(childrenOf<Schema::Tasks>(bench.only()).empty());
    EXPECT_EQ(controller->Count(Sim::SENSE_SURFACE_STATUS_KEY), 1u) << "the information read's only";
}

} // namespace

}  // namespace RemoteVolumeAndTaskDiscoveryTest
