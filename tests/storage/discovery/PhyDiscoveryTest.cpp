// Phy discovery on the physical drives of a simulated controller, attached
// by name as the front end does: the phys of SAS and NVMe drives, unknown
// link rate codes, a phy count past the tables, a failing identify, and the
// refusal below a host bus adapter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DriveDiscoveryBench.h"
#include "common/text/Concat.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/DeviceOperationCreator.h"
#include "core/operations/DeviceOperationRegistration.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/operations/FilterReturn.h"
#include "storage/devices/controllers/Phy.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/drives/TapeDrive.h"
#include "storage/discovery/DiscoverPhy.h"
#include "storage/vocabulary/PhyLinkRateVocabulary.h"
#include "storage/vocabulary/PhyVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace PhyDiscoveryTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace PY = Interface::StorageMod::Phy;
namespace OR = Interface::MIRTMod::OperationReturn;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;
using Strings = std::vector<std::string>;
using DriveOperations = DeviceOperationRegistry<Schema::PhysicalDrive>;
using Sim::PhyAnswer;

// The drive bench with phy discovery enabled by name on physical drives.
struct PhyBench {
    PhyBench()
    {
        RegisterSchema(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, &DriveOperations::sm_operations);
        RegisterOperation(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
                          Common::shared_ptr<DeviceOperationCreatorBase>(
                              new DeviceOperationCreator<Operations::DiscoverPhy>()),
                          false);
        Core::Device::RegisterOperation(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, PD::OPERATION_DISCOVER_PHYS);
    }
    ~PhyBench() { DriveOperations::sm_operations = saved; }

    // The controller's drive of that number.
    DevicePtr drive(std::uint16_t number) const
    {
        for (DevicePtr const& found : bench.drivesOf(bench.only())) {
            if (static_cast<Schema::PhysicalDrive&>(*found).physicalDriveNumber() == number) {
                return found;
            }
        }
        ADD_FAILURE() << "no drive " << number;
        return DevicePtr();
    }

    Core::OperationRegistry::OperationList saved = DriveOperations::sm_operations;
    DriveDiscoveryBench bench;
};

Sim::DriveAnswers* answersOf(Sim::ArrayControllerDescription& description, std::uint16_t number)
{
    for (Sim::DriveAnswers& answers : description.drives.driveAnswers) {
        if (answers.number == number) {
            return &answers;
        }
    }
    return nullptr;
}

// Each phy as "number: status rates type index", in child order.
Strings physOf(DevicePtr const& drive)
{
    Strings found;
    for (DevicePtr const& phy : DriveDiscoveryBench::childrenOf<Schema::Phy>(drive)) {
        std::string line = valueOf(phy, PY::ATTR_NAME_PHY_NUMBER) + ":";
        for (char const* name : {PY::ATTR_NAME_STATUS, PY::ATTR_NAME_NEGOTIATED_LINK_RATE,
                                 PY::ATTR_NAME_NEGOTIATED_PHYSICAL_LINK_RATE, PY::ATTR_NAME_MAXIMUM_LINK_RATE,
                                 PY::ATTR_NAME_ATTACHED_DEVICE_TYPE, PY::ATTR_NAME_ATTACHED_BMIC_INDEX}) {
            if (phy->hasAttribute(name)) {
                Common::Append(line, {" ", phy->getValueFor(name)});
            }
        }
        found.push_back(line);
    }
    return found;
}

TEST(PhyDiscovery, PhysOfSasAndNvmeDrives)
{
    PhyBench bench;
    Sim::ArrayControllerDescription description = ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
    answersOf(description, 0)->phys = {PhyAnswer{2, 3, 11, 11, 11}, PhyAnswer{}};
    answersOf(description, 1)->deviceType = 9;
    answersOf(description, 1)->phys = {PhyAnswer{0, 0x0102, 10, 12, 8}};
    answersOf(description, 4)->phys = {PhyAnswer{1, 7, 10, 0, 4}};
    Sim::DriveAnswers& many = *answersOf(description, 5);
    many.phys.assign(256, PhyAnswer{});
    many.phys[255] = PhyAnswer{2, 9, 9, 9, 9};
    many.phyCount = 300;
    bench.bench.add(description);
    bench.bench.reenumerate();

    EXPECT_EQ(physOf(bench.drive(0)),
              Strings({"0: ATTR_VALUE_STATUS_OK " + std::string(PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_12_0_GBPS) + " " +
                           PY::ATTR_VALUE_NEGOTIATED_PHYSICAL_LINK_RATE_12_0_GBPS + " " +
                           PY::ATTR_VALUE_MAXIMUM_LINK_RATE_12_0_GBPS + " 2 3",
                       "1: ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED"}));
    EXPECT_EQ(physOf(bench.drive(1)),
              Strings({"0: ATTR_VALUE_STATUS_OK " + std::string(PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_PCIE_GEN3) + " " +
                       PY::ATTR_VALUE_NEGOTIATED_PHYSICAL_LINK_RATE_PCIE_GEN1 + " " +
                       PY::ATTR_VALUE_MAXIMUM_LINK_RATE_PCIE_GEN5 + " 0 258"}));
    EXPECT_EQ(physOf(bench.drive(4)),
              Strings({"0: ATTR_VALUE_STATUS_OK " + std::string(PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_6_0_GBPS) + " " +
                       PY::ATTR_VALUE_NEGOTIATED_PHYSICAL_LINK_RATE_UNKNOWN + " " +
                       PY::ATTR_VALUE_MAXIMUM_LINK_RATE_UNKNOWN + " 1 7"}));
    // A count past the tables gives the 256 phys they hold.
    Strings const phys = physOf(bench.drive(5));
    ASSERT_EQ(phys.size(), 256u);
    EXPECT_EQ(phys.back(), "255: ATTR_VALUE_STATUS_OK " + std::string(PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_3_0_GBPS) +
                               " " + PY::ATTR_VALUE_NEGOTIATED_PHYSICAL_LINK_RATE_3_0_GBPS + " " +
                               PY::ATTR_VALUE_MAXIMUM_LINK_RATE_3_0_GBPS + " 2 9");
}

TEST(PhyDiscovery, AFailingIdentifyIsTheResult)
{
    PhyBench bench;
    Sim::ArrayControllerDescription description = ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
    answersOf(description, 0)->phys = {PhyAnswer{2, 3, 11, 11, 11}};
    std::shared_ptr<Sim::CissController> const controller = bench.bench.add(description);
    bench.bench.reenumerate();
    DevicePtr const drive = bench.drive(0);
    ASSERT_EQ(physOf(drive).size(), 1u);

    answersOf(description, 0)->phys.push_back(PhyAnswer{});
    Sim::AnswerAsDescribed(*controller, description);
    controller->FailAnswer(Sim::PhysicalDriveKey(0x15, 0));
    auto& physical = static_cast<Schema::PhysicalDrive&>(*drive);
    Core::OperationReturn const result =
        Operations::DiscoverPhy().discover(physical, physical, physical.physicalDriveNumber());
    EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_STATUS), OR::ATTR_VALUE_STATUS_FAILURE);
    EXPECT_EQ(physOf(drive).size(), 1u);
}

TEST(PhyDiscovery, RefusedWithoutAControllerAbove)
{
    PhyBench bench;
    bench.bench.add(ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I));
    bench.bench.reenumerate();
    Common::shared_ptr<Core::Filter> const filter = Operations::DiscoverPhy().pFilter();

    Core::FilterReturn const below = filter->applyImpl(bench.drive(0));
    EXPECT_TRUE(below.isAllowed());

    DevicePtr const alone(new Schema::TapeDrive("", 3));
    Core::FilterReturn const refused = filter->applyImpl(alone);
    EXPECT_FALSE(refused.isAllowed());
    EXPECT_EQ(refused.getValueFor(Interface::MIRTMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON),
              Interface::MIRTMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    EXPECT_EQ(refused.getValueFor(Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT),
              "Parent controller not found - probably an HBA.");
}

} // namespace

}  // namespace PhyDiscoveryTest
