/*
 * Sends CSMI requests through a handler to a simulated control node and compares the ioctl that
 * arrived with what the caller asked for. The fixture puts one disk behind /dev/mpt3ctl under a
 * SAS address and gives route the same address, so SSP commands sent along route reach that disk.
 * Offsets in the buffer count from the start of a 20-byte header, which has the length at byte 4
 * and the return code at byte 8; the payload follows it. Replies, return codes and errnos are set
 * up before the send they are meant for.
 */
#include <cerrno>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "sim/drivers/Bytes.h"
#include "sim/drivers/CsmiDevice.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sysmod/CommandTestSupport.h"
#include "sysmod/csmi/CSMICommandHandler.h"

namespace CSMICommandHandlerTest {

using Core::SysMod::CSMIAddress;
using Core::SysMod::CSMICommandHandler;
using Core::SysMod::OpenDeviceNode;
using namespace Interface::SysMod::Command;

namespace {

// Serves as the key of the disk, as the address in route and, in the SMP test, as the address of
// an expander.
const Sim::Lun DRIVE_ADDRESS = {0x50, 0x06, 0x05, 0xB0, 0x00, 0x00, 0x00, 0x01};
const std::uint8_t INQUIRY[6] = {0x12, 0, 0, 0, 36, 0};

// One handler serves a whole test, so its request area and last error carry over from one command
// to the next. scsiStatus starts at 0xFF, so that an expected 0 shows the call wrote it.
class CSMICommandHandlerTest : public ::testing::Test {
protected:
    CSMICommandHandlerTest()
    {
        hba->Targets().Add(DRIVE_ADDRESS, disk);
        sim.AddDeviceNode("/dev/mpt3ctl", hba);
        std::copy(DRIVE_ADDRESS.begin(), DRIVE_ADDRESS.end(), route.sasAddress);
        route.phyIdentifier = 2;
    }

    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::ScsiDisk> disk = std::make_shared<Sim::ScsiDisk>("SIMVEND", "SAS DRIVE");
    std::shared_ptr<Sim::CsmiDevice> hba = std::make_shared<Sim::CsmiDevice>();
    CSMIAddress route;
    CSMICommandHandler handler;
    std::uint8_t scsiStatus = 0xFF;
};

TEST_F(CSMICommandHandlerTest, HeaderCarriesTheAdapterNumber)
{
    // The suffix picks the controller: ":CSMIDEVID:2" gives 2, and without it the number is
    // 0xFFFFFFFF. The device is registered as plain /dev/mpt3ctl, so the suffix has to be cut off
    // before the node is opened.
    for (const auto& [path, number] : {std::pair{"/dev/mpt3ctl:CSMIDEVID:2", 2u}, std::pair{"/dev/mpt3ctl", 0xFFFFFFFFu}}) {
        OpenDeviceNode node(path, false);
        ASSERT_TRUE(handler.SendControllerStatusCommand(node));
        const Sim::CsmiCall call = hba->Calls().back();
        EXPECT_EQ(0xCC770003u, call.code);
        EXPECT_EQ(number, call.controllerNumber);
        EXPECT_EQ(56u, call.length);
        EXPECT_EQ(60u, call.timeout);
        EXPECT_EQ(0, call.direction);
    }
}

TEST_F(CSMICommandHandlerTest, InPlaceRequestsLeaveThePayloadInTheRequestArea)
{
    hba->SetPayload(0xCC770001u, {'s', 'i', 'm', 'd', 'r', 'v'});
    hba->SetPayload(0xCC770002u, {0x11, 0x22});
    OpenDeviceNode node("/dev/mpt3ctl:CSMIDEVID:0", false);
    ASSERT_TRUE(handler.SendDriverInfoCommand(node));
    EXPECT_EQ(196u, hba->Calls().back().length);
    EXPECT_EQ("73 69 6D 64 72 76 00", CommandTest::Hex(handler.requestArea() + 20, 7));
    ASSERT_TRUE(handler.SendHBAControllerConfigCommand(node));
    EXPECT_EQ(200u, hba->Calls().back().length);
    EXPECT_EQ("11 22 00", CommandTest::Hex(handler.requestArea() + 20, 3));

    // The CSMI return code is the caller's to judge.
    hba->QueueReturnCode(1);
    // Differs from the SSP and SMP calls, which turn a nonzero return code into false. Here the
    // caller has to read it from byte 8 of the request area.
    EXPECT_TRUE(handler.SendDriverInfoCommand(node));
    EXPECT_EQ(1u, Sim::GetLE(handler.requestArea(), 8, 4));

    // Not open: nothing sent, the last error is kept.
    OpenDeviceNode missing("/dev/missingctl", false);
    // lastError() stays 0 here, whereas the SSP and pause commands record ENOENT for the same
    // node.
    EXPECT_FALSE(handler.SendDriverInfoCommand(missing));
    EXPECT_EQ(0u, handler.lastError());
    EXPECT_FALSE(handler.SendSAControllerConfigCommand(node));
    // The command failed, yet the request area still holds the header built for it, with its
    // length of 188 at byte 4.
    EXPECT_EQ(188u, Sim::GetLE(handler.requestArea(), 4, 4));
}

TEST_F(CSMICommandHandlerTest, SSPRequestLayoutAndAnswer)
{
    OpenDeviceNode node("/dev/mpt3ctl:CSMIDEVID:1", false);
    std::uint8_t data[36] = {};
    // Goes in as the room in data and comes back as the count the device moved.
    std::uint32_t length = sizeof data;
    ASSERT_TRUE(handler.SendCSMISSPPassthruCommand(node, TRANSFER_TYPE_IN, route, INQUIRY, sizeof INQUIRY, data,
                                                   length, nullptr, 0, scsiStatus));
    EXPECT_EQ(0, scsiStatus);
    EXPECT_EQ(36u, length);
    EXPECT_EQ("SIMVEND ", std::string(reinterpret_cast<char*>(data + 8), 8));

    const Sim::CsmiCall call = hba->Calls().back();
    EXPECT_EQ(0xCC770018u, call.code);
    // The data area begins at byte 360, after the fixed part, and is sized by the 36 bytes asked
    // for.
    EXPECT_EQ(360u + 36u, call.length);
    EXPECT_EQ(0, call.direction);
    EXPECT_EQ(2, call.buffer[20]);     // phy
    EXPECT_EQ(0xFF, call.buffer[21]);  // any port
    EXPECT_EQ("50 06 05 B0 00 00 00 01", CommandTest::Hex(call.buffer, 24, 8));
    EXPECT_EQ("00 00 00 00 00 00 00 00", CommandTest::Hex(call.buffer, 32, 8));  // LUN
    EXPECT_EQ(6, call.buffer[40]);
    EXPECT_EQ("12 00 00 00 24 00", CommandTest::Hex(call.buffer, 44, 6));
    EXPECT_EQ(1u, Sim::GetLE(call.buffer.data(), 60, 4));  // read
    EXPECT_EQ(36u, Sim::GetLE(call.buffer.data(), 88, 4));
}

TEST_F(CSMICommandHandlerTest, SSPFlagsAndDirection)
{
    // Flags are 1 for a read, 2 for a write and 4 for no data. A transfer both ways is sent as a
    // write, and the value 1, which is none of the four named types, gets no flag at all and
    // direction 0.
    struct Case {
        EnTransferType transferType;
        std::uint32_t flags;
        std::uint16_t direction;
    } const cases[] = {
        {TRANSFER_TYPE_IN, 1, 0},
        {TRANSFER_TYPE_OUT, 2, 1},
        {TRANSFER_TYPE_IN_OUT, 2, 1},
        {TRANSFER_TYPE_NONE, 4, 0},
        {static_cast<EnTransferType>(1), 0, 0},
    };
    OpenDeviceNode node("/dev/mpt3ctl", false);
    // WRITE(10) for one block, which goes with the 512 bytes of data. It is sent for each transfer
    // type, even the read, so the results of the sends are not checked.
    const std::uint8_t write10[10] = {0x2A, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> data(512, 0xA5);
        std::uint32_t length = 512;
        handler.SendCSMISSPPassthruCommand(node, c.transferType, route, write10, sizeof write10, data.data(), length,
                                           nullptr, 0, scsiStatus);
        const Sim::CsmiCall call = hba->Calls().back();
        EXPECT_EQ(c.flags, Sim::GetLE(call.buffer.data(), 60, 4)) << c.transferType;
        EXPECT_EQ(c.direction, call.direction) << c.transferType;
        // Out data travel in the buffer after the fixed part.
        EXPECT_EQ(c.direction == 1 ? 0xA5 : 0x00, call.buffer[360]) << c.transferType;
    }
}

TEST_F(CSMICommandHandlerTest, LUNCarriesTheAddressOnlyForThePQIFamily)
{
    for (const auto& [protocolType, lun] : {std::pair{"4", "50 06 05 B0 00 00 00 01"}, std::pair{"1", "50 06 05 B0 00 00 00 01"},
                                            std::pair{"3", "00 00 00 00 00 00 00 00"}}) {
        // A node opened from fields knows the protocol type, which decides what goes into the LUN
        // at byte 32: the SAS address for types 4 and 1, zeros for 3.
        Core::SysMod::DeviceInfoArray fields;
        fields[Core::SysMod::DEVICE_INFO_NODE] = "/dev/mpt3ctl";
        fields[Core::SysMod::DEVICE_INFO_PROTOCOL_TYPE] = protocolType;
        OpenDeviceNode node(fields, false);
        std::uint32_t length = 0;
        handler.SendCSMISSPPassthruCommand(node, TRANSFER_TYPE_NONE, route, INQUIRY, sizeof INQUIRY, nullptr, length,
                                           nullptr, 0, scsiStatus);
        EXPECT_EQ(lun, CommandTest::Hex(hba->Calls().back().buffer, 32, 8)) << protocolType;
    }
}

TEST_F(CSMICommandHandlerTest, SSPCopiesAreBoundedByTheCallersBuffers)
{
    // The device sends 96 bytes into a 10-byte buffer: 10 are copied, the
    // length reports the device's count.
    Sim::ScsiReply reply;
    reply.data.assign(96, 0x77);
    disk->QueueReply(reply);
    OpenDeviceNode node("/dev/mpt3ctl", false);
    // Larger than the 10 bytes announced, so that a write past them would show in data[10].
    std::uint8_t data[16] = {};
    std::uint32_t length = 10;
    ASSERT_TRUE(handler.SendCSMISSPPassthruCommand(node, TRANSFER_TYPE_IN, route, INQUIRY, sizeof INQUIRY, data,
                                                   length, nullptr, 0, scsiStatus));
    // More than the buffer holds: a caller has to take the smaller of its own size and this count,
    // here 10, as the number of bytes it may read.
    EXPECT_EQ(96u, length);
    EXPECT_EQ(0x77, data[9]);
    EXPECT_EQ(0x00, data[10]);

    // Sense: at most the capacity given.
    disk->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x03, 0x11, 0x00)));
    std::uint8_t sense[32] = {};
    // Has to be set again, since the last call left 96 in it and data has just 16 bytes.
    length = 10;
    ASSERT_TRUE(handler.SendCSMISSPPassthruCommand(node, TRANSFER_TYPE_IN, route, INQUIRY, sizeof INQUIRY, data,
                                                   length, sense, 8, scsiStatus));
    EXPECT_EQ(2, scsiStatus);
    // The sense is 18 bytes by its own count, 8 plus the 0x0A in byte 7, and the capacity of 8
    // ends the copy right after that byte.
    EXPECT_EQ("70 00 03 00 00 00 00 0A 00", CommandTest::Hex(sense, 9));
}

TEST_F(CSMICommandHandlerTest, SSPFailures)
{
    OpenDeviceNode node("/dev/mpt3ctl", false);
    std::uint32_t length = 0;
    // A CSMI return code: false, with the SCSI status still handed back.
    hba->QueueReturnCode(3);
    EXPECT_FALSE(handler.SendCSMISSPPassthruCommand(node, TRANSFER_TYPE_NONE, route, INQUIRY, sizeof INQUIRY, nullptr,
                                                    length, nullptr, 0, scsiStatus));
    EXPECT_EQ(0, scsiStatus);
    // An ioctl errno.
    hba->FailNext(1, ENODEV);
    EXPECT_FALSE(handler.SendCSMISSPPassthruCommand(node, TRANSFER_TYPE_NONE, route, INQUIRY, sizeof INQUIRY, nullptr,
                                                    length, nullptr, 0, scsiStatus));
    EXPECT_EQ(static_cast<std::uint32_t>(ENODEV), handler.lastError());
    // A node that did not open.
    OpenDeviceNode missing("/dev/missingctl", false);
    EXPECT_FALSE(handler.SendCSMISSPPassthruCommand(missing, TRANSFER_TYPE_NONE, route, INQUIRY, sizeof INQUIRY,
                                                    nullptr, length, nullptr, 0, scsiStatus));
    // The error of opening the node, which takes the place of the ENODEV left by the ioctl before
    // it.
    EXPECT_EQ(static_cast<std::uint32_t>(ENOENT), handler.lastError());
}

TEST_F(CSMICommandHandlerTest, SMPExchange)
{
    OpenDeviceNode node("/dev/mpt3ctl", false);
    // The expander at the address: six empty phys, then one to an SSP drive.
    Sim::Expander expander;
    // Fills phys 0 to 5, which makes the next one pushed phy 6.
    expander.phys.resize(6);
    expander.phys.push_back({1, 0x08, {0x50, 0x06, 0x05, 0xB0, 0, 0, 0, 0x07}, false});
    hba->AddExpander(DRIVE_ADDRESS, expander);
    // The bytes after the frame's header: byte 9 of the frame, the phy, is 6.
    std::uint8_t request[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::uint8_t response[16] = {};
    // Passed in and out: the request type 0x40 comes back as the response type 0x41.
    std::uint8_t frameType = 0x40;
    std::uint8_t function = 0x10;  // DISCOVER
    std::uint8_t result = 0xFF;
    std::uint8_t reserved = 0xFF;
    std::uint8_t connection = 0xFF;
    // The answer may take 12 bytes, fewer than response has, so the last four have to stay 0.
    ASSERT_TRUE(handler.SendCSMISMPPassthruCommand(node, TRANSFER_TYPE_IN_OUT, 3, 1, DRIVE_ADDRESS.data(), frameType,
                                                   function, request, sizeof request, result, reserved, response,
                                                   12, connection));
    EXPECT_EQ(0x41, frameType);
    EXPECT_EQ(0x10, function);
    EXPECT_EQ(0, result);
    // 0x1A is 26 words of 4 bytes, so 104 bytes follow the frame's 4-byte header.
    EXPECT_EQ(0x1A, reserved);  // the response length in dwords
    EXPECT_EQ(0, connection);
    // 104 bytes came back; 12 fit: the change count, phy 6 and an SSP drive.
    EXPECT_EQ("00 01 00 00 00 06 00 00 11 0B 00 08 00 00 00 00", CommandTest::Hex(response, 16));
    const Sim::CsmiCall call = hba->Calls().back();
    EXPECT_EQ(2084u, call.length);
    EXPECT_EQ(3, call.buffer[20]);
    EXPECT_EQ(1, call.buffer[21]);
    EXPECT_EQ(8u, Sim::GetLE(call.buffer.data(), 32, 4));
    EXPECT_EQ(0x40, call.buffer[36]);
    EXPECT_EQ(0x10, call.buffer[37]);
    // The frame starts at byte 36 and request is laid behind its 4-byte header, at byte 40, so
    // request[5] becomes byte 9 of the frame.
    EXPECT_EQ("01 02 03 04 05 06 07 08", CommandTest::Hex(call.buffer, 40, 8));

    hba->QueueReturnCode(1);
    EXPECT_FALSE(handler.SendCSMISMPPassthruCommand(node, TRANSFER_TYPE_IN_OUT, 3, 1, DRIVE_ADDRESS.data(),
                                                    frameType, function, request, sizeof request, result, reserved,
                                                    response, sizeof response, connection));
}

TEST_F(CSMICommandHandlerTest, PauseAndResume)
{
    OpenDeviceNode node("/dev/mpt3ctl:CSMIDEVID:4", false);
    // The last argument picks the request: true sends 0xCC770031 to pause, false sends 0xCC770032
    // to resume.
    EXPECT_TRUE(handler.SendPauseBackgroundActivityCommand(node, route, true));
    EXPECT_TRUE(handler.SendPauseBackgroundActivityCommand(node, route, false));
    const std::vector<Sim::CsmiCall> calls = hba->Calls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(0xCC770031u, calls[0].code);
    EXPECT_EQ(0xCC770032u, calls[1].code);
    EXPECT_EQ(92u, calls[0].length);
    EXPECT_EQ(4u, calls[0].controllerNumber);
    EXPECT_EQ("50 06 05 B0 00 00 00 01", CommandTest::Hex(calls[0].buffer, 20, 8));

    OpenDeviceNode missing("/dev/missingctl", false);
    EXPECT_FALSE(handler.SendPauseBackgroundActivityCommand(missing, route, true));
    EXPECT_EQ(static_cast<std::uint32_t>(ENOENT), handler.lastError());
}

}  // namespace

}  // namespace CSMICommandHandlerTest
