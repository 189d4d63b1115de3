/*
 * Sends controller commands with SendBMICCommand to one simulated controller that sits behind two
 * nodes, and checks the CDB, the driver record and the status that comes back. Because both nodes
 * lead to the same controller, a reply queued on it answers a command through either handle. Read
 * prepares a request that points into the fixture's own data and sense buffers, and the send
 * writes its results into that request and those buffers. The tests then compare them with what
 * the simulated devices recorded.
 */
#include <memory>

#include <gtest/gtest.h>

#include "sim/controllers/BmicController.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/drivers/ScsiDevice.h"
#include "sim/platform/LogCapture.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sysmod/CommandTestSupport.h"
#include "sysmod/transport/CommandEntryPoints.h"

namespace BMICCommandTest {

using namespace Interface::SysMod::Command;

namespace {

// A controller behind the RAID driver's node (Protocol Type 0) and behind a
// bsg node (Protocol Type 1).
class BMICCommandTest : public ::testing::Test {
protected:
    BMICCommandTest()
    {
        driver->SetController(controller);
        sim.AddDeviceNode("/dev/tlrix/c0d0", driver);
        Sim::Attach(*bsg, controller);
        sim.AddDeviceNode("/dev/bsg/0:0:0:0", bsg);
    }

    // Fills data with 0xEE so that bytes written by a command stand out. The request borrows the
    // fixture's buffers, and a later call may reallocate data, so a request must be sent before
    // Read is called again. The sense buffer is not cleared here.
    BMICRequest Read(std::uint8_t opcode, std::uint32_t parameter, std::uint16_t driveIndex, std::uint32_t length)
    {
        BMICRequest request;
        request.transferType = TRANSFER_TYPE_IN;
        request.timeout = 30;
        request.opcode = opcode;
        request.cdbParameter = parameter;
        request.driveIndex = driveIndex;
        data.assign(length, 0xEE);
        request.data = data.data();
        request.dataLength = length;
        request.sense = sense;
        request.senseLength = sizeof sense;
        return request;
    }

    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::BmicController> controller = std::make_shared<Sim::BmicController>();
    std::shared_ptr<Sim::RaidDriverDevice> driver = std::make_shared<Sim::RaidDriverDevice>();
    std::shared_ptr<Sim::ScsiDevice> bsg = std::make_shared<Sim::ScsiDevice>();
    const std::string raidController =
        CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 0, "CISS:0000000000000000", "CISS:0000000000000000", "ARRAY_CONTROLLER"});
    const std::string pqiController =
        CommandTest::DeviceInfo({"/dev/bsg/0:0:0:0", 1, "CISS:0000000000000000", "CISS:0000000000000000", "ARRAY_CONTROLLER"});
    std::vector<std::uint8_t> data;
    std::uint8_t sense[32] = {};
};

// Drive index 0x0102 is split: its low byte 02 goes to byte 1 and its high byte 01 to byte 9. The
// parameter fills bytes 2 to 5 in big-endian order, the opcode byte 6 and the length bytes 7 and
// 8. An OUT or NONE transfer starts with 27 instead of 26.
TEST_F(BMICCommandTest, CommandDescriptorBlocks)
{
    // A length of 2048 is 0x0800 and shows as 08 00. An override other than 0 replaces it, so 4
    // shows as 00 04 although the buffer keeps its 2048 bytes. 70000 is 0x11170, of which 11 70
    // remains.
    struct Case {
        EnTransferType transferType;
        std::uint32_t dataLength;
        std::uint32_t transferLengthOverride;
        const char* cdb;
    } const cases[] = {
        {TRANSFER_TYPE_IN, 2048, 0, "26 02 12 34 56 78 11 08 00 01"},
        {TRANSFER_TYPE_OUT, 2048, 0, "27 02 12 34 56 78 11 08 00 01"},
        {TRANSFER_TYPE_IN, 2048, 4, "26 02 12 34 56 78 11 00 04 01"},
        {TRANSFER_TYPE_IN, 70000, 0, "26 02 12 34 56 78 11 11 70 01"},  // low 16 bits of the length
        {TRANSFER_TYPE_NONE, 0, 0, "27 02 12 34 56 78 11 00 00 01"},
    };
    for (const Case& c : cases) {
        BMICRequest request = Read(0x11, 0x12345678, 0x0102, c.dataLength);
        request.transferType = c.transferType;
        request.transferLengthOverride = c.transferLengthOverride;
        EXPECT_TRUE(SendBMICCommand(raidController, request)) << c.cdb;
        // Calling back() on an empty vector is undefined, so the test has to stop here if nothing
        // arrived.
        ASSERT_FALSE(controller->BmicCommands().empty());
        EXPECT_EQ(c.cdb, CommandTest::Hex(controller->BmicCommands().back().cdb));
    }
}

TEST_F(BMICCommandTest, ReadReachesTheControllerThroughTheDriverRecord)
{
    controller->SetReadData(0x11, {0xC0, 0xFF, 0xEE});
    BMICRequest request = Read(0x11, 0, 0, 512);
    ASSERT_TRUE(SendBMICCommand(raidController, request));
    EXPECT_EQ(0u, request.lowLevelStatus);
    EXPECT_EQ(0, request.scsiStatus);
    EXPECT_EQ(0, request.commandStatus);
    // Only three bytes were set for this opcode. The fourth held 0xEE before the send, so 00 shows
    // that the transfer wrote beyond those three.
    EXPECT_EQ("C0 FF EE 00", CommandTest::Hex(data, 0, 4));

    // The request went as a normal pass-through record to LUN 0: command,
    // simple, direction read.
    const Sim::PassthruRecord record = driver->Records().back();
    EXPECT_FALSE(record.big);
    EXPECT_EQ((Sim::Lun{}), record.lun);
    EXPECT_EQ(0xA0, record.type);
    EXPECT_EQ(512u, record.bufferSize);
    // One open matched by one close shows that the send leaves no handle behind.
    EXPECT_EQ(1u, driver->Opens());
    EXPECT_EQ(1u, driver->Closes());
}

TEST_F(BMICCommandTest, CommandStatusIsTheControllersOnlyForProtocolTypeZero)
{
    // The controller ends the command in CHECK CONDITION: the driver reports
    // command status 1 (target status).
    for (const auto& [deviceInfo, expected] : {std::pair{raidController, 1}, std::pair{pqiController, 0}}) {
        // Queued inside the loop because each pass sends a command of its own.
        controller->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x06, 0x29, 0x00)));
        BMICRequest request = Read(0x11, 0, 0, 64);
        // A CHECK CONDITION still counts as a delivered command, so the call returns true and the
        // caller has to look at scsiStatus.
        EXPECT_TRUE(SendBMICCommand(deviceInfo, request));
        EXPECT_EQ(2, request.scsiStatus);
        EXPECT_EQ(expected, request.commandStatus);
        EXPECT_EQ(0x70, sense[0]);
        // In fixed format sense the low four bits of byte 2 are the sense key, hence the mask.
        EXPECT_EQ(0x06, sense[2] & 0x0F);
    }
}

TEST_F(BMICCommandTest, BsgControllerGetsTheCDBAsSGIOVersion4)
{
    BMICRequest request = Read(0x11, 0x00000001, 0, 1024);
    ASSERT_TRUE(SendBMICCommand(pqiController, request));
    const Sim::ScsiCommand command = bsg->Commands().back();
    EXPECT_TRUE(command.bsg);
    EXPECT_EQ("26 00 00 00 00 01 11 04 00 00", CommandTest::Hex(command.cdb));
    EXPECT_EQ(Sim::DataDirection::FromDevice, command.direction);
    EXPECT_EQ(1024u, command.transferLength);
    EXPECT_EQ(32u, command.senseCapacity);
    // The 30 seconds of the request arrive as 30 * 1000 + 1 milliseconds.
    EXPECT_EQ(30001u, command.timeoutMilliseconds);
}

TEST_F(BMICCommandTest, FailuresKeepTheirReason)
{
    // A node that does not open.
    BMICRequest request = Read(0x11, 0, 0, 64);
    EXPECT_FALSE(SendBMICCommand(
        CommandTest::DeviceInfo({"/dev/tlrix/c9d0", 0, "CISS:0000000000000000", "", "ARRAY_CONTROLLER"}), request));
    // The errno of the failed open is handed on in lowLevelStatus.
    EXPECT_EQ(static_cast<std::uint32_t>(ENOENT), request.lowLevelStatus);

    // An ioctl that fails.
    driver->FailNext(1, EIO);
    // A new request, so that the ENOENT of the first failure cannot be taken for the result of
    // this one.
    request = Read(0x11, 0, 0, 64);
    EXPECT_FALSE(SendBMICCommand(raidController, request));
    EXPECT_EQ(static_cast<std::uint32_t>(EIO), request.lowLevelStatus);
}

TEST_F(BMICCommandTest, TraceLines)
{
    // The capture has to exist before the send, because lines are only collected while it lives.
    // The value 0x10 selects the stream that carries the BMIC lines.
    Sim::LogCapture capture(0x10);
    BMICRequest request = Read(0x11, 0, 0, 1024);
    ASSERT_TRUE(SendBMICCommand(raidController, request));
    const std::vector<std::string> expected = {"BMIC(11,00000000) Dir:In,DBS:1024", "BMIC(11) Status:OK"};
    EXPECT_EQ(expected, capture.Lines());
}

}  // namespace

}  // namespace BMICCommandTest
