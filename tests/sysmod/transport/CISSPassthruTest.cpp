/*
 * Runs the pass-through calls of CSMICommandHandler over a RAID driver node and a bsg node that
 * lead to the same simulated disk. Send opens the named node, refills the data buffer and issues
 * one fixed CDB, and the outcome lands in the fixture's sense and status fields. The tests then
 * read the record the RAID driver received, or the command the bsg device received, and compare it
 * with the arguments. The status fields and the handler's last error persist between sends, so the
 * order of sends within a test matters.
 */
#include <cerrno>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "sim/drivers/Bytes.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/drivers/ScsiDevice.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sim/targets/ScsiTarget.h"
#include "sysmod/CommandTestSupport.h"
#include "sysmod/csmi/CSMICommandHandler.h"

namespace CISSPassthruTest {

using Core::SysMod::CSMICommandHandler;
using Core::SysMod::OpenDeviceNode;
using namespace Interface::SysMod::Command;

namespace {

// The constructor registers the disk under these same bytes, so the driver finds its target only
// while both agree.
const std::uint8_t LUN[8] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x01, 0x00};
// The block count is the big-endian number in bytes 10 to 13. Eight blocks of 512 bytes make 4096,
// the length NormalRecordLayout uses. Other tests pass other lengths with this CDB, since the
// record is built from the length argument.
const std::uint8_t READ16[16] = {0x88, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0};  // 8 blocks at LBA 0

class CISSPassthruTest : public ::testing::Test {
protected:
    CISSPassthruTest()
    {
        Sim::Lun lun;
        std::copy(std::begin(LUN), std::end(LUN), lun.begin());
        driver->Targets().Add(lun, disk);
        sim.AddDeviceNode("/dev/tlrix/c0d0", driver);
        Sim::Attach(*bsg, disk);
        sim.AddDeviceNode("/dev/bsg/0:0:0:0", bsg);
    }

    // Returns what the handler returns, which tells whether the command was delivered; a true
    // result can come with a CHECK CONDITION in scsiStatus. The data is set to 0x5A on each call,
    // so nothing read by an earlier send survives.
    bool Send(const char* path, EnTransferType transferType, std::uint32_t dataLength, std::uint32_t timeout = 30)
    {
        OpenDeviceNode node(path, false);
        data.assign(dataLength, 0x5A);
        std::uint32_t cdbLength = sizeof READ16;
        return handler.SendCISSPassthruCommand(node, LUN, transferType, READ16, cdbLength, timeout, data.data(),
                                               dataLength, sense, sizeof sense, scsiStatus, commandStatus);
    }

    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::ScsiDisk> disk = std::make_shared<Sim::ScsiDisk>();
    std::shared_ptr<Sim::RaidDriverDevice> driver = std::make_shared<Sim::RaidDriverDevice>();
    std::shared_ptr<Sim::ScsiDevice> bsg = std::make_shared<Sim::ScsiDevice>();
    CSMICommandHandler handler;
    std::vector<std::uint8_t> data;
    std::uint8_t sense[64] = {};
    // Both status fields start with all bits set, so a failed send that leaves them alone can be
    // told from one that stores 0.
    std::uint8_t scsiStatus = 0xFF;
    std::uint16_t commandStatus = 0xFFFF;
};

// Checks the raw bytes by offset: address at 0, CDB length at 8, type at 9, timeout at 10, CDB
// from 12, buffer size at 76 and buffer address at 80. The numbers are little-endian, while the
// CDB is copied byte for byte.
TEST_F(CISSPassthruTest, NormalRecordLayout)
{
    ASSERT_TRUE(Send("/dev/tlrix/c0d0", TRANSFER_TYPE_IN, 4096));
    const Sim::PassthruRecord record = driver->Records().back();
    ASSERT_FALSE(record.big);
    EXPECT_EQ("00 00 00 00 00 40 01 00", CommandTest::Hex(record.raw, 0, 8));  // LUN
    EXPECT_EQ(16, record.raw[8]);                                              // CDB length
    EXPECT_EQ(0xA0, record.raw[9]);                                            // read, simple, command
    EXPECT_EQ(30u, Sim::GetLE(record.raw.data(), 10, 2));
    EXPECT_EQ(CommandTest::Hex(READ16, 16), CommandTest::Hex(record.raw, 12, 16));
    EXPECT_EQ(4096u, Sim::GetLE(record.raw.data(), 76, 2));
    // The record holds the address of the caller's own buffer, so that buffer must stay alive and
    // in place until the call returns.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data.data()), Sim::GetLE(record.raw.data(), 80, 8));
    EXPECT_EQ(0, scsiStatus);
    EXPECT_EQ(0, commandStatus);
    EXPECT_EQ(0u, handler.lastError());
}

// 65535 is the largest size that 16 bits hold, so one byte more switches to the big record, which
// also has a chunk size. With chunks of 5120 bytes, 128000 bytes fill exactly 25 of them and
// 127999 leave the last one a byte short. The closing 20 byte case shows that a small transfer
// returns to the normal record after big ones.
TEST_F(CISSPassthruTest, RecordSizeFollowsTheTransferLength)
{
    struct Case {
        std::uint32_t length;
        bool big;
        std::uint32_t chunk;
    } const cases[] = {
        {65535, false, 0},
        {65536, true, 3072},     // beyond the 16-bit buffer size of the normal record
        {127999, true, 5120},
        {128000, true, 5120},
        {20, false, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Send("/dev/tlrix/c0d0", TRANSFER_TYPE_OUT, c.length)) << c.length;
        const Sim::PassthruRecord record = driver->Records().back();
        EXPECT_EQ(c.big, record.big) << c.length;
        EXPECT_EQ(c.length, record.bufferSize) << c.length;
        EXPECT_EQ(c.chunk, record.chunkSize) << c.length;
        EXPECT_EQ(0x60, record.type) << c.length;  // write
        EXPECT_EQ(c.length, record.command.dataOut.size());
    }
}

// The two top bits give the direction, 0x80 for read and 0x40 for write, and 0x20 is present in
// every row. In and out together make 0x80 + 0x40 + 0x20 = 0xE0. The value 3 gets no direction
// bit, just like NONE.
TEST_F(CISSPassthruTest, DirectionByte)
{
    struct Case {
        EnTransferType transferType;
        std::uint32_t length;
        std::uint8_t type;
    } const cases[] = {
        {TRANSFER_TYPE_IN, 512, 0xA0},
        {TRANSFER_TYPE_OUT, 512, 0x60},
        {TRANSFER_TYPE_IN_OUT, 512, 0xE0},
        {TRANSFER_TYPE_NONE, 512, 0x20},
        {TRANSFER_TYPE_OUT, 0, 0x20},  // no data: no direction
        {static_cast<EnTransferType>(3), 512, 0x20},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Send("/dev/tlrix/c0d0", c.transferType, c.length));
        EXPECT_EQ(c.type, driver->Records().back().type) << c.transferType << " " << c.length;
    }
}

// The record takes seconds and the cases show them held between 30 and 600: 10 is raised to 30 and
// 1000 is cut to 600. The bsg node takes milliseconds without that upper limit, so 1000 becomes
// 1000001. For 0xFFFFFFFF the product does not fit in 32 bits, and the largest value is expected
// instead of a wrapped one.
TEST_F(CISSPassthruTest, TimeOuts)
{
    struct Case {
        std::uint32_t seconds;
        std::uint16_t recordSeconds;
        std::uint32_t bsgMilliseconds;
    } const cases[] = {
        {10, 30, 30000},
        {30, 30, 30001},
        {1000, 600, 1000001},
        {0xFFFFFFFF, 600, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Send("/dev/tlrix/c0d0", TRANSFER_TYPE_IN, 512, c.seconds));
        EXPECT_EQ(c.recordSeconds, driver->Records().back().timeout);
        ASSERT_TRUE(Send("/dev/bsg/0:0:0:0", TRANSFER_TYPE_IN, 512, c.seconds));
        EXPECT_EQ(c.bsgMilliseconds, bsg->Commands().back().timeoutMilliseconds);
    }
}

TEST_F(CISSPassthruTest, CheckConditionIsDeliveredWithBoundedSense)
{
    // The record carries 32 bytes of sense, whatever the caller's buffer.
    std::vector<std::uint8_t> longSense(40, 0x33);
    // The disk offers 40 bytes and the fixture's buffer has room for 64, so the 32 bytes of the
    // record are the limit: index 31 is filled and index 32 keeps its 0.
    longSense[0] = 0x70;
    disk->QueueReply(Sim::CheckCondition(longSense));
    ASSERT_TRUE(Send("/dev/tlrix/c0d0", TRANSFER_TYPE_IN, 512));
    EXPECT_EQ(2, scsiStatus);
    EXPECT_EQ(1, commandStatus);
    EXPECT_EQ(0x70, sense[0]);
    EXPECT_EQ(0x33, sense[31]);
    EXPECT_EQ(0x00, sense[32]);

    // A small sense buffer receives only what it holds.
    disk->QueueReply(Sim::CheckCondition(longSense));
    OpenDeviceNode node("/dev/tlrix/c0d0", false);
    // The array is larger than the length of 8 given to the call. Byte 8 therefore reveals a copy
    // that runs past the stated length without leaving the array.
    std::uint8_t small[16] = {};
    std::uint32_t cdbLength = 16;
    ASSERT_TRUE(handler.SendCISSPassthruCommand(node, LUN, TRANSFER_TYPE_NONE, READ16, cdbLength, 30, nullptr, 0,
                                                small, 8, scsiStatus, commandStatus));
    EXPECT_EQ(0x33, small[7]);
    EXPECT_EQ(0, small[8]);
}

TEST_F(CISSPassthruTest, BsgCarriesStatusAndTransportStatus)
{
    Sim::ScsiReply reply = Sim::CheckCondition(Sim::DescriptorSense(0x05, 0x24, 0x00));
    // On the bsg node commandStatus carries this host status, so 7 is expected, where the RAID
    // driver's node reports 1 for a CHECK CONDITION.
    reply.hostStatus = 0x0007;
    bsg->QueueReply(reply);
    ASSERT_TRUE(Send("/dev/bsg/0:0:0:0", TRANSFER_TYPE_IN_OUT, 512));
    EXPECT_EQ(2, scsiStatus);
    EXPECT_EQ(7, commandStatus);
    EXPECT_EQ(0x72, sense[0]);
    const Sim::ScsiCommand command = bsg->Commands().back();
    EXPECT_EQ(Sim::DataDirection::Both, command.direction);
    EXPECT_EQ(512u, command.dataOut.size());
    // The full 64 bytes of the caller's buffer are offered here; the 32 byte limit belongs to the
    // driver record.
    EXPECT_EQ(64u, command.senseCapacity);
}

TEST_F(CISSPassthruTest, FailuresLeaveTheStatusAlone)
{
    driver->FailNext(1, EIO);
    EXPECT_FALSE(Send("/dev/tlrix/c0d0", TRANSFER_TYPE_IN, 512));
    EXPECT_EQ(static_cast<std::uint32_t>(EIO), handler.lastError());
    // No send has succeeded yet in this test, so the initial values must still be there.
    EXPECT_EQ(0xFF, scsiStatus);
    EXPECT_EQ(0xFFFF, commandStatus);

    EXPECT_FALSE(Send("/dev/tlrix/c5d0", TRANSFER_TYPE_IN, 512));
    EXPECT_EQ(static_cast<std::uint32_t>(ENOENT), handler.lastError());

    // A CDB longer than the record holds is refused before the driver.
    OpenDeviceNode node("/dev/tlrix/c0d0", false);
    // One byte more than the 16 that the record has room for.
    const std::uint8_t longCDB[17] = {};
    std::uint32_t cdbLength = sizeof longCDB;
    // Taken after the send that failed with EIO, so the comparison covers the long CDB alone.
    const std::size_t before = driver->RequestCount();
    EXPECT_FALSE(handler.SendCISSPassthruCommand(node, LUN, TRANSFER_TYPE_NONE, longCDB, cdbLength, 30, nullptr, 0,
                                                 nullptr, 0, scsiStatus, commandStatus));
    EXPECT_EQ(before, driver->RequestCount());
}

// For messages the transfer types 1 and 3 mean read and write, although a normal command with 3
// gets no direction. The low bit marks the message, so 0xA0 becomes 0xA1 and 0x60 becomes 0x61.
// The timeout of 5 is raised to 30 as for commands.
TEST_F(CISSPassthruTest, MessageForm)
{
    OpenDeviceNode node("/dev/tlrix/c0d0", false);
    const std::uint8_t message[6] = {0x01, 0x02, 0, 0, 0, 0};
    for (const auto& [transferType, type] : {std::pair{1, 0xA1}, std::pair{3, 0x61}}) {
        EXPECT_TRUE(handler.SendCISSPassthruMessage(node, LUN, static_cast<EnTransferType>(transferType), message,
                                                    sizeof message, 5, commandStatus));
        const Sim::PassthruRecord record = driver->Records().back();
        EXPECT_EQ(type, record.type);
        EXPECT_EQ(30, record.timeout);
        // The caller passes no data buffer, yet the record is expected to announce a single byte.
        EXPECT_EQ(1u, record.bufferSize);
    }
}

}  // namespace

}  // namespace CISSPassthruTest
