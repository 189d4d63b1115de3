/*
 * Tests the senders themselves: how a device passes a command on, what is answered from the cache
 * and what counts as a failed send. One group places devices in a tree below a controller and
 * checks that commands, unit counts and read sizes travel up to it, or nowhere when no controller
 * is reachable. The other drives the SCSI, NVMe and logical-drive senders directly by handle.
 * Results are judged by the commands the simulated targets recorded, so a reply from the cache
 * shows up as a count that did not grow.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/CommandCacheFixture.h"
#include "command/SenderDevices.h"
#include "command/controller/BmicCommand.h"
#include "command/CommandMod.h"
#include "command/block/LogicalIOCommand.h"
#include "command/nvme/NVMEIdentify.h"
#include "command/scsi/ScsiInquiry.h"
#include "sim/targets/NvmeController.h"
#include "sim/platform/LogCapture.h"
#include "sim/controllers/BmicController.h"

namespace SenderTest {

using namespace Interface::SysMod::Command;

namespace {

// A controller read of `length` bytes into a buffer of its own.
class ControllerRead : public BmicCommand {
public:
    ControllerRead(std::uint8_t opcode, std::uint32_t length) : data(length, 0)
    {
        m_request.transferType = TRANSFER_TYPE_IN;
        m_request.opcode = opcode;
        // The request holds the address of the vector's storage, so the vector must keep its size
        // while the command is in use.
        m_request.data = data.data();
        m_request.dataLength = length;
    }
    std::vector<std::uint8_t> data;
};

// The profiling switch on for a test's scope.
struct Profiling {
    // Remembers the earlier setting and puts it back on destruction, so a test that ends early
    // does not leave the global switch changed.
    explicit Profiling(bool on) : previous(Interface::CommandMod::m_enableProfiling)
    {
        Interface::CommandMod::m_enableProfiling = on;
    }
    ~Profiling() { Interface::CommandMod::m_enableProfiling = previous; }
    bool previous;
};

// The lines of `lines` that start with `prefix`.
std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        // Searching backwards from position 0 can match only at the start of the line.
        if (line.rfind(prefix, 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

class ControllerSenderTest : public CommandTest::CacheFixture {
protected:
    ControllerSenderTest()
    {
        root = CommandTest::DevicePtr(new CommandTest::FakeCage());
        controllerDevice = CommandTest::Attach(*root, new CommandTest::FakeController(controllerHandle, 64, 256));
        array = CommandTest::Attach(*controllerDevice, new CommandTest::FakeArray());
        logicalDrive = CommandTest::Attach(*array, new CommandTest::FakeLogicalDrive());
    }

    std::size_t ControllerCommands() const { return controller->Commands().size(); }

    CommandTest::DevicePtr root;
    Common::shared_ptr<CommandTest::FakeController> controllerDevice;
    Common::shared_ptr<CommandTest::FakeArray> array;
    Common::shared_ptr<CommandTest::FakeLogicalDrive> logicalDrive;
};

TEST_F(ControllerSenderTest, ForwardedCommandsUseTheControllersSenderAndState)
{
    controller->SetReadData(0x11, std::vector<std::uint8_t>(64, 0x3C));
    ControllerRead fromLogicalDrive(0x11, 64);
    EXPECT_TRUE(fromLogicalDrive(*logicalDrive));
    EXPECT_EQ(std::vector<std::uint8_t>(64, 0x3C), fromLogicalDrive.data);
    ASSERT_EQ(1u, controller->BmicCommands().size());
    EXPECT_EQ(0x11, controller->BmicCommands()[0].opcode);

    // The array shares the controller's cache state: answered from memory.
    EnableCacheFor(controllerHandle);
    ControllerRead first(0x11, 64);
    ControllerRead fromArray(0x11, 64);
    EXPECT_TRUE(first(*logicalDrive));
    EXPECT_TRUE(fromArray(*array));
    // One request came from the read before caching was enabled and one from `first`, which filled
    // the cache. `fromArray` added none, although it was sent through a different device.
    EXPECT_EQ(2u, ControllerCommands());

    // Unit counts and read sizes are the controller's, whoever asks.
    EXPECT_EQ(64, logicalDrive->maxLogicalUnits());
    EXPECT_EQ(256, array->maxPhysicalUnits());
    // Earlier reads of this opcode left no size behind; a size exists only after it is written
    // explicitly. Written through any of the three devices, it is then seen by the others.
    EXPECT_EQ(0u, logicalDrive->readSizeFromCacheFor(0x11));
    logicalDrive->WriteSizeToCacheFor(0x11, 96);
    EXPECT_EQ(96u, controllerDevice->readSizeFromCacheFor(0x11));
    EXPECT_EQ(96u, array->readSizeFromCacheFor(0x11));
    controllerDevice->WriteSizeToCacheFor(0x11, 128);
    EXPECT_EQ(128u, logicalDrive->readSizeFromCacheFor(0x11));
}

TEST_F(ControllerSenderTest, NothingIsForwardedWithoutAControllerAbove)
{
    CommandTest::FakeLogicalDrive detached;
    // This drive does have the controller further up, but with a FakeCage in between, and the
    // search for a controller is expected to end there.
    auto cage = CommandTest::Attach(*controllerDevice, new CommandTest::FakeCage());
    auto belowCage = CommandTest::Attach(*cage, new CommandTest::FakeLogicalDrive());
    BMICForwardDevice outsideAnyDevice;
    for (BMICDevice* sender : std::vector<BMICDevice*>{&detached, belowCage.get(), &outsideAnyDevice}) {
        ControllerRead read(0x11, 64);
        // An arbitrary value that must survive the call: a command that is not forwarded leaves
        // its request untouched.
        read.Request().scsiStatus = 0x77;
        EXPECT_FALSE(sender->sendBMICCommand(read));
        EXPECT_EQ(0x77, read.Request().scsiStatus);
        EXPECT_EQ(0, sender->maxLogicalUnits());
        EXPECT_EQ(0, sender->maxPhysicalUnits());
        // Dropped without a controller, so the read that follows gives 0, and the check after the
        // loop shows that the real controller did not receive it either.
        sender->WriteSizeToCacheFor(0x11, 96);
        EXPECT_EQ(0u, sender->readSizeFromCacheFor(0x11));
    }
    EXPECT_EQ(0u, ControllerCommands());
    EXPECT_EQ(0u, controllerDevice->readSizeFromCacheFor(0x11));

    // A device removed from its tree stops forwarding.
    array->clear(CommandTest::DevicePtr(logicalDrive));
    ControllerRead read(0x11, 64);
    EXPECT_FALSE(logicalDrive->sendBMICCommand(read));
    EXPECT_EQ(0u, ControllerCommands());
}

// A forwarding sender remembers which device it is part of; a copy is part
// of another device and forwards through that one's parents alone.
TEST_F(ControllerSenderTest, ACopyForwardsThroughItsOwnDevice)
{
    EXPECT_EQ(64, logicalDrive->maxLogicalUnits());
    CommandTest::DevicePtr const copy = logicalDrive->clone();
    auto* sender = dynamic_cast<BMICDevice*>(copy.get());
    // Must stop the test on failure, since the pointer is dereferenced right after.
    ASSERT_NE(sender, nullptr);
    EXPECT_EQ(0, sender->maxLogicalUnits()) << "the copy has no parent";
    // Gives the copy a parent, and from then on it finds the controller. The original's answer has
    // to be the same before and after.
    array->receive(copy);
    EXPECT_EQ(64, sender->maxLogicalUnits());
    EXPECT_EQ(64, logicalDrive->maxLogicalUnits());
}

TEST_F(ControllerSenderTest, DeliveredCommandWithCheckConditionIsAFailedSend)
{
    controller->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x05, 0x24, 0x00)));
    ControllerRead read(0x11, 64);
    std::uint8_t sense[32] = {};
    // The caller provides the sense buffer and its length; the sender fills it, and the key and
    // ASC are read back from bytes 2 and 12.
    read.Request().sense = sense;
    read.Request().senseLength = sizeof sense;
    EXPECT_FALSE(controllerDevice->sendBMICCommand(read));
    EXPECT_EQ(2, read.Request().scsiStatus);
    // Zero shows that the command did arrive. The send is false because of the SCSI status alone.
    EXPECT_EQ(0u, read.Request().lowLevelStatus);
    EXPECT_EQ(0x05, sense[2]);
    EXPECT_EQ(0x24, sense[12]);
}

TEST_F(ControllerSenderTest, TimingLineOnlyWithProfiling)
{
    controller->SetReadData(0x2A, {0x01});
    for (bool on : {false, true}) {
        // Created inside the loop, so the switch is restored before the next round sets it.
        Profiling profiling(on);
        Sim::LogCapture log(0x10);
        ControllerRead read(0x2A, 16);
        EXPECT_TRUE(controllerDevice->sendBMICCommand(read));
        const std::vector<std::string> timing = LinesStartingWith(log.Lines(), "BMIC Opcode");
        if (!on) {
            EXPECT_TRUE(timing.empty());
            continue;
        }
        ASSERT_EQ(1u, timing.size());
        EXPECT_EQ(0u, timing[0].find("BMIC Opcode 0x2A took "));
        EXPECT_NE(std::string::npos, timing[0].find("."));
        // " seconds" has 8 characters, so finding it at size minus 8 means that the line ends with
        // it.
        EXPECT_EQ(timing[0].size() - 8, timing[0].rfind(" seconds"));
    }
}

using DeviceSenderTest = CommandTest::CacheFixture;

TEST_F(DeviceSenderTest, ScsiSenderSendsThroughTheCacheAndFailsOnAnyScsiStatus)
{
    EnableCacheFor(firstDiskHandle);
    ConcreteSCSIDevice disk(firstDiskHandle);
    std::uint8_t buffer[96] = {};
    SCSIIdentify first(buffer, sizeof buffer);
    SCSIIdentify second(buffer, sizeof buffer);
    EXPECT_TRUE(first(disk));
    EXPECT_TRUE(second(disk));
    // Two separate command objects but one request: the second INQUIRY is answered from the cache.
    EXPECT_EQ(1u, firstDisk->Commands().size());
    EXPECT_EQ("FIRST   ", std::string(buffer + 16, buffer + 24));

    // Sent to the other disk by its handle; a CHECK CONDITION is a failed
    // send whose status and sense stay in the request.
    disk.UpdateHandle(secondDiskHandle);
    secondDisk->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x05, 0x24, 0x00)));
    SCSIIdentify refused(buffer, sizeof buffer);
    std::uint8_t sense[32] = {};
    refused.Request().sense = sense;
    refused.Request().senseLength = sizeof sense;
    EXPECT_FALSE(refused(disk));
    EXPECT_EQ(2, refused.bScsiStatus());
    EXPECT_EQ(0x24, refused.bASC());
    EXPECT_EQ(1u, secondDisk->Commands().size());
}

// NVMe reads are kept like controller reads; logical-drive I/O always
// reaches the drive.
TEST_F(DeviceSenderTest, NvmeReadsAreKeptAndBlockIoReachesItsNodeEveryTime)
{
    auto nvme = std::make_shared<Sim::NvmeController>();
    sim.AddDeviceNode("/dev/nvme0", nvme);
    const std::string nvmeHandle = CommandTest::DeviceInfoWithBase("/sys/devices/pci0000:00/0000:05:00.0",
                                                                   {"/dev/nvme0", 5, "", "", "NVME"});
    auto volume = std::make_shared<Sim::ScsiDisk>();
    // The first four address bytes must agree with the digits 03000040 in the handle below, or the
    // I/O does not reach this volume.
    driver->Targets().Add({0x03, 0x00, 0x00, 0x40, 0, 0, 0, 0}, volume);
    const std::string logicalDriveHandle = CommandTest::DeviceInfo(
        {"/dev/tlrix/c0d0", 0, "CISS:0300004000000000", "CISS:0000000000000000", "LOCAL_LOGICAL_DRIVE"});
    EnableCacheFor(nvmeHandle);
    EnableCacheFor(logicalDriveHandle);
    ConcreteNVMEDevice nvmeSender(nvmeHandle);
    ConcreteLogicalIODevice diskSender(logicalDriveHandle);
    Profiling profiling(true);
    Sim::LogCapture log(1);
    // New command objects each round, so anything remembered comes from the cache behind the
    // handle.
    for (int round = 0; round < 2; ++round) {
        NVMEIdentifyController identify;
        EXPECT_TRUE(identify(nvmeSender));
        std::uint8_t block[512] = {};
        LogicalIOCommand read(false, block, sizeof block, 512, 3);
        EXPECT_TRUE(read(diskSender));
    }
    EXPECT_EQ(1u, nvme->AdminCommands().size());
    EXPECT_EQ(2u, volume->Commands().size());
    // Two lines although only one command reached the controller: the timing covers the whole
    // send, including one answered from memory.
    EXPECT_EQ(2u, LinesStartingWith(log.Lines(), "NVME Command took ").size());
    EXPECT_EQ(2u, LinesStartingWith(log.Lines(), "Logical IO Command took ").size());

    // A failed NVMe command is the entry point's failure, and it stands:
    // the same command gets it again unsent.
    const std::string otherHandle = CommandTest::DeviceInfoWithBase("/sys/devices/pci0000:00/0000:06:00.0",
                                                                    {"/dev/nvme0", 5, "", "", "NVME"});
    EnableCacheFor(otherHandle);
    ConcreteNVMEDevice otherSender(otherHandle);
    nvme->QueueStatus(0x0110);
    NVMEIdentifyController refused;
    EXPECT_FALSE(refused(otherSender));
    EXPECT_EQ(0x0110, refused.wCommandStatus());
    NVMEIdentifyController again;
    EXPECT_FALSE(again(otherSender));
    EXPECT_EQ(0x0110, again.wCommandStatus());
    // One from the rounds above and one for `refused`. A third would mean that the failed command
    // had been sent again.
    EXPECT_EQ(2u, nvme->AdminCommands().size());
}

}  // namespace

}  // namespace SenderTest
