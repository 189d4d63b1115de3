/*
 * Checks how PhysicalDrive::identifyPhysicalDrive builds its command for a drive index, sizes the
 * caller's buffer, reports failures and finds the controller that carries the command. A request
 * passes from a sender through a simulated driver at a device node to a simulated controller,
 * which answers with scripted data and records the command bytes for the assertions. The first
 * three tests send from a device that holds the controller's handle itself; the last two build a
 * device tree and send from devices below a controller. Within one test the recorded commands
 * accumulate, so later steps compare against a count taken before the call.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "command/controller/BMICForwardDevice.h"
#include "command/controller/ConcreteBMICDevice.h"
#include "common/containers/CloneableInherit.h"
#include "core/tree/DeviceComposite.h"
#include "core/tree/ModRoot.h"
#include "core/MIRTModVocabulary.h"
#include "sim/controllers/BmicController.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/platform/SimulatedPlatform.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/enclosures/DriveCage.h"
#include "storage/devices/enclosures/Expander.h"
#include "storage/devices/controllers/ExternalArrayController.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/devices/drives/TapeDrive.h"
#include "sysmod/CommandTestSupport.h"

namespace IdentifyPhysicalDriveTest {

namespace {

using Schema::PhysicalDrive;
using DevicePtr = Common::shared_ptr<Core::Device>;
namespace MIRT = Interface::MIRTMod;

// A controller that sends its own controller commands, and a drive cage that
// forwards them, standing for the storage module's classes.
class SimulatedController : public Common::CloneableInherit<Core::DeviceComposite, DevicePtr, SimulatedController>,
                            public ConcreteBMICDevice {
public:
    explicit SimulatedController(std::string const& handle) : ConcreteBMICDevice(handle, 64, 1024)
    {
        // The device is marked as an array controller by attribute, since its C++ class is not the
        // storage module's ArrayController.
        Receive(
            Core::Attribute(MIRT::Device::ATTR_NAME_TYPE, Core::AttributeValue("ATTR_VALUE_TYPE_ARRAY_CONTROLLER")));
    }
    std::string toStringImpl() const override { return "AC:sim"; }
    Core::OperationReturn performImpl(Core::VisitorDevice&) override { return Core::OperationReturn(); }
};

// Unlike the controller above, the cage is given no handle, so it can only pass commands on and
// has to be received by a controller before a drive below it can send.
class ForwardingCage : public Common::CloneableInherit<Core::DeviceComposite, DevicePtr, ForwardingCage>,
                       public BMICForwardDevice {
public:
    std::string toStringImpl() const override { return "AC:sim,DC:0:1:1I"; }
    Core::OperationReturn performImpl(Core::VisitorDevice&) override { return Core::OperationReturn(); }
};

// A controller behind the RAID driver's node.
class IdentifyPhysicalDrive : public ::testing::Test {
protected:
    // The body runs after all members are built, so the node is added when the sender already
    // exists; it has to be there by the first send.
    IdentifyPhysicalDrive()
    {
        driver->SetController(controller);
        sim.AddDeviceNode("/dev/tlrix/c0d0", driver);
    }

    // The node name must equal the one added in the constructor, or nothing answers. It is
    // declared before the sender because members are initialized in declaration order and the
    // sender is built from it.
    std::string const handle =
        CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 0, "CISS:0000000000000000", "", "ARRAY_CONTROLLER"});
    Sim::SimulatedPlatform sim;
    // The fixture keeps its own pointers to controller and driver, so that a test can script
    // replies and inspect what arrived after both were handed over.
    std::shared_ptr<Sim::BmicController> controller = std::make_shared<Sim::BmicController>();
    std::shared_ptr<Sim::RaidDriverDevice> driver = std::make_shared<Sim::RaidDriverDevice>();
    // googletest builds a new fixture for each test, so a read size remembered by this sender in
    // one test does not reach the next.
    ConcreteBMICDevice sender{handle, 64, 1024};
};

TEST_F(IdentifyPhysicalDrive, AddressesTheDriveIndexInBytesTwoAndNine)
{
    // Identify data: a 4096-byte logical block size, little-endian.
    std::vector<std::uint8_t> answer(3072, 0);
    // Bytes 2 and 3 hold 00 10, which is 0x1000 = 4096 with the low byte first.
    answer[2] = 0x00;
    answer[3] = 0x10;
    controller->SetReadData(0x15, answer);

    // The index is split over two bytes: 300 is 0x012C, so byte 2 is 2C and byte 9 is 01. Bytes 7
    // and 8 carry the buffer size with the high byte first: 0C 00 is 3072. The index 5 leaves byte
    // 9 at zero, and 0xFFFF fills both bytes.
    struct Case {
        unsigned short drive;
        char const* cdb;
    } const cases[] = {
        {5, "26 00 05 00 00 00 15 0C 00 00"},
        {300, "26 00 2C 00 00 00 15 0C 00 01"},
        {0xFFFF, "26 00 FF 00 00 00 15 0C 00 FF"},
    };
    for (Case const& c : cases) {
        PhysicalDrive::IdentifyData data;
        Core::OperationReturn const result = PhysicalDrive::identifyPhysicalDrive({}, sender, c.drive, data);
        EXPECT_TRUE(static_cast<bool>(result)) << c.drive;
        // This has to be fatal: back() on an empty container is undefined behavior.
        ASSERT_FALSE(controller->BmicCommands().empty());
        EXPECT_EQ(CommandTest::Hex(controller->BmicCommands().back().cdb), c.cdb);
        EXPECT_EQ(data.byteSize(), 3072u);
        EXPECT_EQ(data->wLogicalBlockSize, 4096) << "read in host order";
    }
}

TEST_F(IdentifyPhysicalDrive, ALargerRememberedReadSizeEnlargesTheBuffer)
{
    controller->SetReadData(0x15, {0x00, 0x02});  // an identify of a few bytes
    // The remembered size replaces the 3072 bytes seen in the other tests: 4096 is 0x1000, so
    // bytes 7 and 8 become 10 00 and the buffer grows with them. The two-byte answer still counts
    // as success.
    sender.WriteSizeToCacheFor(0x15, 4096);
    PhysicalDrive::IdentifyData data;
    EXPECT_TRUE(static_cast<bool>(PhysicalDrive::identifyPhysicalDrive({}, sender, 1, data)));
    EXPECT_EQ(CommandTest::Hex(controller->BmicCommands().back().cdb), "26 00 01 00 00 00 15 10 00 00");
    EXPECT_EQ(data.byteSize(), 4096u);
}

TEST_F(IdentifyPhysicalDrive, AFailureIsReportedWithItsDetailsAndStillLeavesACommandSizedBuffer)
{
    namespace Return = MIRT::OperationReturn;
    // The caller's buffer before the call: something else entirely.
    auto const stale = [] { return PhysicalDrive::IdentifyData::copyOf("stale", 5); };
    std::vector<std::uint8_t> const zeros(3072, 0);

    // The controller refuses the command (medium error, not retried): the
    // SCSI details travel with the result.
    controller->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x03, 0x11, 0x00)));
    // The five stale bytes make it visible that the call replaces the buffer even when it fails:
    // the size must become 3072 and not stay 5.
    PhysicalDrive::IdentifyData data = stale();
    Core::OperationReturn result = PhysicalDrive::identifyPhysicalDrive({}, sender, 2, data);
    EXPECT_FALSE(static_cast<bool>(result));
    EXPECT_NE(result.getValueFor(Return::ATTR_NAME_STATUS), "");
    // The sense values come back as decimal text, so the additional sense code 0x11 queued above
    // reads as 17.
    EXPECT_EQ(result.getValueFor(Return::ATTR_NAME_SCSI_STATUS), "2");
    EXPECT_EQ(result.getValueFor(Return::ATTR_NAME_SCSI_SENSE_KEY), "3");
    EXPECT_EQ(result.getValueFor(Return::ATTR_NAME_SCSI_ASC), "17");
    EXPECT_EQ(result.getValueFor(Return::ATTR_NAME_SCSI_ASCQ), "0");
    // The two kinds of detail exclude each other: a command the device answered carries SCSI
    // details, and a request the driver refused carries the low-level status.
    EXPECT_FALSE(result.hasAttribute(Return::ATTR_NAME_LOW_LEVEL_STATUS));
    EXPECT_EQ(data.byteSize(), 3072u);
    EXPECT_EQ(driver->Records().size(), 1u) << "sent once, not retried";

    // The driver refuses the request itself: the low-level status instead.
    driver->FailAlways(EIO);
    // The buffer is made stale again, because the previous call left it at the expected size and
    // the checks below would otherwise prove nothing.
    data = stale();
    result = PhysicalDrive::identifyPhysicalDrive({}, sender, 2, data);
    EXPECT_FALSE(static_cast<bool>(result));
    EXPECT_NE(result.getValueFor(Return::ATTR_NAME_LOW_LEVEL_STATUS), "");
    EXPECT_NE(result.getValueFor(Return::ATTR_NAME_LOW_LEVEL_STATUS), "0");
    EXPECT_FALSE(result.hasAttribute(Return::ATTR_NAME_SCSI_SENSE_KEY));
    EXPECT_EQ(data.byteSize(), 3072u);
    // All 3072 bytes must be zero, so none of the stale text may survive at the front.
    EXPECT_EQ(std::memcmp(data.get(), zeros.data(), zeros.size()), 0) << "nothing was read";

    // No controller behind the node at all.
    ConcreteBMICDevice nowhere(
        CommandTest::DeviceInfo({"/dev/tlrix/c9d0", 0, "CISS:0000000000000000", "", "ARRAY_CONTROLLER"}), 64, 1024);
    // Only c0d0 was added to the simulated platform, so the c9d0 handle leads to no driver. The
    // caller still gets a zeroed buffer of full size.
    data = stale();
    result = PhysicalDrive::identifyPhysicalDrive({}, nowhere, 2, data);
    EXPECT_FALSE(static_cast<bool>(result));
    EXPECT_EQ(data.byteSize(), 3072u);
    EXPECT_EQ(std::memcmp(data.get(), zeros.data(), zeros.size()), 0) << "nothing was read";
}

TEST_F(IdentifyPhysicalDrive, ADriveSendsThroughItsCageToTheController)
{
    controller->SetReadData(0x15, {0x00, 0x02});  // an identify of a few bytes
    DevicePtr root = (new Schema::ModRoot())->getDevicePtr();
    DevicePtr controllerDevice(new SimulatedController(handle));
    root->receive(controllerDevice);
    DevicePtr cage(new ForwardingCage());
    controllerDevice->receive(cage);
    // The raw pointer is kept because the call needs the drive as a command sender; driveDevice
    // owns the object and must outlive its use.
    auto* drive = new PhysicalDrive("", 300, PhysicalDrive::DRIVE_TYPE_DATA);
    DevicePtr driveDevice(drive);
    cage->receive(driveDevice);

    PhysicalDrive::IdentifyData data;
    EXPECT_TRUE(static_cast<bool>(PhysicalDrive::identifyPhysicalDrive(driveDevice, *drive, 300, data)));
    ASSERT_EQ(controller->BmicCommands().size(), 1u);
    EXPECT_EQ(CommandTest::Hex(controller->BmicCommands().back().cdb), "26 00 2C 00 00 00 15 0C 00 01");
    // The size is remembered by the device that finally sends, not by the drive that asked. It is
    // the 3072 bytes requested, not the two bytes answered.
    EXPECT_EQ(dynamic_cast<BMICDevice&>(*controllerDevice).readSizeFromCacheFor(0x15), 3072u)
        << "the read size is the controller's";

    // A drive outside any tree has no controller to send to.
    PhysicalDrive orphan("", 300, PhysicalDrive::DRIVE_TYPE_DATA);
    // The count is taken once and serves both unreachable senders below; an unchanged count shows
    // that they fail before anything reaches the driver's controller.
    std::size_t const sent = controller->BmicCommands().size();
    Core::OperationReturn const result = PhysicalDrive::identifyPhysicalDrive({}, orphan, 300, data);
    EXPECT_EQ(result.getValueFor(MIRT::OperationReturn::ATTR_NAME_STATUS), "ATTR_VALUE_STATUS_COMMUNICATION_ERROR");
    EXPECT_EQ(controller->BmicCommands().size(), sent);
    EXPECT_EQ(data.byteSize(), 3072u);

    // Nor has an enclosure below a host bus adapter, which takes no
    // controller commands.
    DevicePtr adapter(new Schema::HostBusAdapter(handle));
    root->receive(adapter);
    auto* enclosure = new Schema::StorageEnclosure(1, "SN", "ENC");
    // The temporary shared pointer ends with this statement, so the raw pointer used next stays
    // valid only because the adapter keeps its child.
    adapter->receive(DevicePtr(enclosure));
    EXPECT_EQ(PhysicalDrive::identifyPhysicalDrive({}, *enclosure, 300, data)
                  .getValueFor(MIRT::OperationReturn::ATTR_NAME_STATUS),
              "ATTR_VALUE_STATUS_COMMUNICATION_ERROR");
    EXPECT_EQ(controller->BmicCommands().size(), sent);
}

TEST_F(IdentifyPhysicalDrive, EveryDeviceBelowTheControllerReadsThroughIt)
{
    controller->SetReadData(0x15, {0x00, 0x02});  // an identify of a few bytes
    DevicePtr root = (new Schema::ModRoot())->getDevicePtr();
    DevicePtr controllerDevice(new Schema::ArrayController(handle, false, 64, 1024, "sim"));
    root->receive(controllerDevice);
    DevicePtr cage(new Schema::DriveCage(0, 1, "1I", PhysicalDriveMap()));
    controllerDevice->receive(cage);
    DevicePtr enclosure(new Schema::StorageEnclosure(1, "SN", "ENC"));
    controllerDevice->receive(enclosure);

    // The children's handle names a node that was not added to the platform. A command that is
    // recorded therefore went through the controller's handle and not through the device's own.
    std::string const info = CommandTest::DeviceInfo({"/dev/sg3", 0, "SAS:1", "", "SEP"});
    struct Case {
        DevicePtr parent;
        DevicePtr device;
    };
    // An entry whose parent and device are the same stands for a device already in the tree. The
    // other devices are new and are attached in the loop, just before they send.
    std::vector<Case> const cases = {
        {controllerDevice, controllerDevice},
        {cage, DevicePtr(new PhysicalDrive(info, 300, PhysicalDrive::DRIVE_TYPE_DATA))},
        {cage, DevicePtr(new Schema::TapeDrive(info, 7))},
        {enclosure, enclosure},
        {enclosure, DevicePtr(new Schema::SEP(info, false, ""))},
        {enclosure, DevicePtr(new Schema::Expander(info))},
        {controllerDevice, DevicePtr(new Schema::ExternalArrayController(info))},
    };
    for (Case const& c : cases) {
        // Without this test the controller and the enclosure would be received as their own
        // children.
        if (c.device != c.parent) {
            c.parent->receive(c.device);
        }
        std::size_t const before = controller->BmicCommands().size();
        PhysicalDrive::IdentifyData data;
        Core::OperationReturn const result =
            PhysicalDrive::identifyPhysicalDrive(c.device, dynamic_cast<BMICDevice&>(*c.device), 300, data);
        EXPECT_TRUE(static_cast<bool>(result)) << c.device->toString();
        ASSERT_EQ(controller->BmicCommands().size(), before + 1) << c.device->toString();
        // The index comes from the argument and not from the device: the tape drive built with 7
        // must also send 300, as 2C and 01.
        EXPECT_EQ(CommandTest::Hex(controller->BmicCommands().back().cdb), "26 00 2C 00 00 00 15 0C 00 01");
        EXPECT_EQ(data.byteSize(), 3072u);
    }
}

} // namespace

}  // namespace IdentifyPhysicalDriveTest
