// Re-enumerating a simulated controller whose RAID 5 logical drive is
// recovering: the drive being rebuilt and the drives waiting for their
// rebuild carry their marks after every re-enumeration, although the drives'
// rediscovery and their own read (after the logical drive's top-down read)
// set their status afresh.

#include <gtest/gtest.h>

#include "storage/discovery/DriveDiscoveryBench.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/logical/ReadLogicalDriveInfo.h"
#include "storage/discovery/DiscoverMirrorGroup.h"
#include "storage/discovery/DiscoverParityGroup.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace LogicalDriveRebuildReenumerateTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;
using LogicalDriveOperations = DeviceOperationRegistry<Schema::LogicalDrive>;
using PhysicalDriveOperations = DeviceOperationRegistry<Schema::PhysicalDrive>;

// The physical drive information read's stand-in: every drive reads OK.
class DrivesReadOk : public Schema::VisitorPhysicalDrive, public Core::DeviceOperation {
public:
    DrivesReadOk() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}
    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override
    {
        Publish(drive, Core::Attribute(PD::ATTR_NAME_STATUS, Core::AttributeValue(PD::ATTR_VALUE_STATUS_OK)));
        return Core::OperationReturn();
    }
    std::string nameImpl() const override { return "OPERATION_READ_PHYSICAL_DRIVE_INFO"; }
    int eTypeImpl() const override { return OPERATION_TYPE_READ; }
};

class LogicalDriveRebuildReenumerate : public ::testing::Test {
protected:
    LogicalDriveRebuildReenumerate()
        : m_savedLogicalDrive(LogicalDriveOperations::sm_operations),
          m_savedPhysicalDrive(PhysicalDriveOperations::sm_operations)
    {
        Core::OperationRegistry::OperationList& logical = LogicalDriveOperations::sm_operations;
        logical.clear();
        logical.push_back(ControllerDiscoveryBench::OperationPtr(new Operations::ReadLogicalDriveInfo()));
        logical.push_back(ControllerDiscoveryBench::OperationPtr(new Operations::DiscoverMirrorGroup()));
        logical.push_back(ControllerDiscoveryBench::OperationPtr(new Operations::DiscoverParityGroup()));
        PhysicalDriveOperations::sm_operations.clear();
        PhysicalDriveOperations::sm_operations.push_back(ControllerDiscoveryBench::OperationPtr(new DrivesReadOk()));
    }
    ~LogicalDriveRebuildReenumerate() override
    {
        LogicalDriveOperations::sm_operations = m_savedLogicalDrive;
        PhysicalDriveOperations::sm_operations = m_savedPhysicalDrive;
    }

    std::string statusOf(unsigned short number) const
    {
        for (DevicePtr const& drive : bench.drivesOf(bench.only())) {
            if (dynamic_cast<Schema::PhysicalDrive const&>(*drive).physicalDriveNumber() == number) {
                return drive->getValueFor(PD::ATTR_NAME_STATUS);
            }
        }
        return "absent";
    }

    DriveDiscoveryBench bench;

private:
    Core::OperationRegistry::OperationList m_savedLogicalDrive;
    Core::OperationRegistry::OperationList m_savedPhysicalDrive;
};

TEST_F(LogicalDriveRebuildReenumerate, MarksSurviveTheDrivesRediscovery)
{
    Sim::ArrayControllerDescription description =
        ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
    Sim::LogicalDriveDescription raid5;
    raid5.number = 0;
    raid5.data = {0, 1, 2, 3};
    raid5.distributionMode = 2;
    raid5.faultToleranceMode = 3;
    raid5.drivesForFaultTolerance = 1;
    raid5.blocksPerDrive = 1000;
    raid5.unitStatus = 5;  // recovering
    raid5.blocksLeft = 250;
    raid5.rebuilding = 1;
    raid5.replacement = {1, 2};
    description.drives.logicalDrives = {raid5};
    description.drives.present = {0, 1, 2, 3, 4};
    description.drives.nonDisk = {};
    description.drives.boxes = {};  // every drive directly on the controller
    bench.add(description);

    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        bench.reenumerate();
        EXPECT_EQ(statusOf(0), PD::ATTR_VALUE_STATUS_OK);
        EXPECT_EQ(statusOf(1), PD::ATTR_VALUE_STATUS_REBUILDING);
        EXPECT_EQ(statusOf(2), PD::ATTR_VALUE_STATUS_REBUILD_WAIT);
        EXPECT_EQ(statusOf(3), PD::ATTR_VALUE_STATUS_OK);
        DevicePtr const logical = DriveDiscoveryBench::childrenOf<Schema::LogicalDrive>(bench.arrays().at(0)).at(0);
        EXPECT_EQ(logical->getValueFor(LD::ATTR_NAME_STATUS), LD::ATTR_VALUE_STATUS_RECOVERING);
        EXPECT_EQ(logical->getValueFor(LD::ATTR_NAME_RAID), LD::ATTR_VALUE_RAID_5);
        EXPECT_EQ(logical->getValueFor(LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE), "75.000000");
        EXPECT_EQ(logical->getValueFor(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE), LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA);
    }
}

} // namespace

}  // namespace LogicalDriveRebuildReenumerateTest
