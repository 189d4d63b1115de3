// Logical drive discovery below the arrays array discovery builds: from the
// stored details, or, in a re-enumeration started at the array, from its
// logical drive map with handles looked up afresh.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DriveDiscoveryBench.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/OperationContext.h"
#include "storage/devices/logical/Array.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/discovery/DiscoverLogicalDrive.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace LogicalDriveDiscoveryTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;

Sim::LogicalUnit unit(std::uint16_t number)
{
    Sim::LogicalUnit entry;
    entry.number = number;
    entry.uniqueId[0] = static_cast<std::uint8_t>(0xA0 + number);
    return entry;
}

// "0:CISS", "1:BMIC": each logical drive's number and how its handle
// addresses it (the system's volume, or the controller's drive number).
std::vector<std::string> logicalDrivesOf(DevicePtr const& array)
{
    std::vector<std::string> texts;
    for (DevicePtr const& child : DriveDiscoveryBench::childrenOf<Schema::LogicalDrive>(array)) {
        auto const* drive = dynamic_cast<Schema::LogicalDrive const*>(child.get());
        Core::SysMod::DeviceInfoArray fields;
        Core::SysMod::toPropertyTable(drive->deviceInfo(), fields);
        std::string const address = fields[Core::SysMod::DEVICE_INFO_PROTOCOL_ADDRESS];
        texts.push_back(std::to_string(drive->logicalDriveNumber()) + ":" + address.substr(0, address.find(':')));
    }
    return texts;
}

class LogicalDriveDiscovery : public ::testing::Test {
protected:
    void SetUp() override
    {
        description = ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
        description.reportLogicalDrives = false;
        description.logicalUnits = {unit(0)};  // the system shows logical drive 0 only
        controller = bench.add(description);
        bench.reenumerate();
        ASSERT_EQ(bench.arrays().size(), 1u);
        array = bench.arrays().front();
    }

    // The system now shows both logical drives.
    void showBoth()
    {
        description.logicalUnits = {unit(0), unit(1)};
        Sim::AnswerAsDescribed(*controller, description);
    }

    DriveDiscoveryBench bench;
    Sim::ArrayControllerDescription description;
    std::shared_ptr<Sim::CissController> controller;
    DevicePtr array;
};

// A logical drive found again keeps the handle it was made with, so the
// handles below show what a visit used only for drives it newly made: the
// tests drop the array's drives first.

TEST_F(LogicalDriveDiscovery, FromTheStoredDetailsThenAfreshWhenStartedAtTheArray)
{
    EXPECT_EQ(logicalDrivesOf(array), (std::vector<std::string>{"0:CISS", "1:BMIC"}));
    std::vector<DevicePtr> const first = DriveDiscoveryBench::childrenOf<Schema::LogicalDrive>(array);
    bench.reenumerate();
    EXPECT_EQ(DriveDiscoveryBench::childrenOf<Schema::LogicalDrive>(array), first) << "found again, not duplicated";

    showBoth();
    array->ClearChildrenFor(array);
    array->Reenumerate(Core::Device::ReenumeratePredicate());
    EXPECT_EQ(logicalDrivesOf(array), (std::vector<std::string>{"0:CISS", "1:CISS"})) << "looked up afresh";
    auto const* stored = dynamic_cast<Schema::Array const*>(array.get());
    std::string lastHandle;
    for (Schema::Array::LogicalDriveDetails const& details : stored->logicalDriveDetails()) {
        lastHandle = details.deviceInfo;
    }
    EXPECT_NE(lastHandle.find("BMIC:1"), std::string::npos)
        << "while the details still hold the handle array discovery found";
}

TEST_F(LogicalDriveDiscovery, OnlyTheArraysOwnIdentityTargetsTheVisit)
{
    showBoth();
    std::string const identity = array->getValueFor(Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID);
    struct Case {
        std::string source;
        std::vector<std::string> drives;
    } const cases[] = {
        {identity + "0", {"0:CISS", "1:BMIC"}},                           // longer
        {identity.substr(0, identity.size() - 1), {"0:CISS", "1:BMIC"}},  // shorter
        {std::string(identity + '\0'), {"0:CISS", "1:BMIC"}},             // a trailing NUL
        {bench.only()->toString(), {"0:CISS", "1:BMIC"}},                 // the controller
        {identity, {"0:CISS", "1:CISS"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.source);
        Common::shared_ptr<Core::DeviceOperation> const operation(new Operations::DiscoverLogicalDrive());
        auto context = Common::shared_ptr<Core::OperationContext>(
            new Core::OperationContext(Core::OperationContext::REENUMERATE_CONTEXT_TOP_DOWN));
        context->addContextItem(Core::OperationContext::ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID, c.source);
        operation->SetOperationContext(context);
        array->ClearChildrenFor(array);
        EXPECT_TRUE(array->perform(operation));
        EXPECT_EQ(logicalDrivesOf(array), c.drives);
    }
}

TEST_F(LogicalDriveDiscovery, AKeptArrayWithoutLogicalDrivesGetsNone)
{
    PhysicalDriveMap data;
    data.set(30);
    DevicePtr const kept(new Schema::Array(5, LogicalDriveMap(), data, PhysicalDriveMap(), PhysicalDriveMap(),
                                           PhysicalDriveMap(), PhysicalDriveMap(),
                                           Common::list<Schema::Array::LogicalDriveDetails>(),
                                           Schema::Array::SPARE_TYPE_DEDICATED, false));
    ASSERT_TRUE(bench.only()->receive(kept));
    bench.reenumerate();
    ASSERT_EQ(bench.arrays().size(), 2u);
    EXPECT_TRUE(kept->isValid());
    EXPECT_TRUE(logicalDrivesOf(kept).empty());
    EXPECT_EQ(logicalDrivesOf(bench.arrays().front()), (std::vector<std::string>{"0:CISS", "1:BMIC"}));
}

} // namespace

}  // namespace LogicalDriveDiscoveryTest
