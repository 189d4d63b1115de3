/*
 * Sends logical block reads and writes and checks which form of command each kind of handle
 * produces. Protocol type 0 leads to a 16 byte SCSI read or write addressed to the logical drive,
 * while types 2 and 4 lead to a controller command that carries the drive number inside its CDB.
 * The fixture keeps a disk behind the RAID driver and one controller behind the other two nodes,
 * so the recorded commands show which way a request went.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "sim/controllers/BmicController.h"
#include "sim/drivers/AacDevice.h"
#include "sim/drivers/CsmiDevice.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sysmod/CommandTestSupport.h"
#include "sysmod/transport/CommandEntryPoints.h"
#include "sysmod/transport/LogicalIOCommandHandler.h"

namespace LogicalIOCommandTest {

using CommandTest::Hex;
using CommandTest::Target;
using namespace Interface::SysMod::Command;

namespace {

// Must match the digits after CISS: in the logicalDrive handle, or the driver finds no target for
// it.
const Sim::Lun LOGICAL_DRIVE = {0x03, 0x00, 0x00, 0x40, 0, 0, 0, 0};

class LogicalIOCommandTest : public ::testing::Test {
protected:
    LogicalIOCommandTest()
    {
        driver->Targets().Add(LOGICAL_DRIVE, volume);
        sim.AddDeviceNode("/dev/tlrix/c0d0", driver);
        pqi->Targets().Add(Sim::Lun{}, controller);
        sim.AddDeviceNode("/dev/pqictl", pqi);
        aac->AddTarget(0, 0, 0, controller);
        sim.AddDeviceNode("/dev/aac0", aac);
    }

    // A block size left at 0 counts as 512, so 4096 bytes become 8 blocks. The request points into
    // data, which the next call refills and may move. Tests make a write by changing the transfer
    // type afterwards.
    LogicalIORequest Read(std::uint64_t lba, std::uint32_t length, std::uint16_t blockSize = 0)
    {
        LogicalIORequest request;
        request.transferType = TRANSFER_TYPE_IN;
        request.logicalBlockAddress = lba;
        data.assign(length, 0);
        request.data = data.data();
        request.dataLength = length;
        request.blockSize = blockSize;
        return request;
    }

    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::ScsiDisk> volume = std::make_shared<Sim::ScsiDisk>();
    std::shared_ptr<Sim::RaidDriverDevice> driver = std::make_shared<Sim::RaidDriverDevice>();
    std::shared_ptr<Sim::BmicController> controller = std::make_shared<Sim::BmicController>();
    std::shared_ptr<Sim::CsmiDevice> pqi = std::make_shared<Sim::CsmiDevice>();
    std::shared_ptr<Sim::AacDevice> aac = std::make_shared<Sim::AacDevice>();
    const std::string logicalDrive = CommandTest::DeviceInfo(
        {"/dev/tlrix/c0d0", 0, "CISS:0300004000000000", "CISS:0000000000000000", "LOCAL_LOGICAL_DRIVE"});
    std::vector<std::uint8_t> data;
};

TEST_F(LogicalIOCommandTest, ReadWrite16ReachesTheLogicalDrive)
{
    LogicalIORequest read = Read(0x1000, 4096);
    ASSERT_TRUE(SendLogicalIOCommand(logicalDrive, read));
    EXPECT_EQ("88 00 00 00 00 00 00 00 10 00 00 00 00 08 00 00", Hex(volume->Commands().back().cdb));
    EXPECT_EQ(0xA0, driver->Records().back().type);

    // A written block reads back.
    LogicalIORequest write = Read(0x20, 4096, 4096);
    // Refilling data with the same 4096 bytes of length keeps its storage in place, so the pointer
    // already in the request stays valid. With a block size of 4096 the count in the CDB is 1.
    write.transferType = TRANSFER_TYPE_OUT;
    data.assign(4096, 0x3C);
    ASSERT_TRUE(SendLogicalIOCommand(logicalDrive, write));
    EXPECT_EQ("8A 00 00 00 00 00 00 00 00 20 00 00 00 01 00 00", Hex(volume->Commands().back().cdb));
    EXPECT_EQ(0x3C, volume->Block(0x20)[511]);
    // Read sets the buffer to 0 first, so the 0x3C found afterwards must have come from the disk.
    read = Read(0x20, 512);
    ASSERT_TRUE(SendLogicalIOCommand(logicalDrive, read));
    EXPECT_EQ(0x3C, data[0]);
}

// Here a CHECK CONDITION makes the call return false, unlike SendBMICCommand, which returns true
// for it. lowLevelStatus stays 0 because the transport itself worked. The second half expects the
// same failure through the controller form.
TEST_F(LogicalIOCommandTest, CheckConditionIsAFailure)
{
    LogicalIORequest read = Read(0x1000, 4096);
    volume->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x03, 0x11, 0x00)));
    EXPECT_FALSE(SendLogicalIOCommand(logicalDrive, read));
    EXPECT_EQ(0u, read.lowLevelStatus);

    controller->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x05, 0x24, 0x00)));
    read = Read(0x1000, 4096);
    EXPECT_FALSE(SendLogicalIOCommand(
        CommandTest::DeviceInfo({"/dev/pqictl", 4, "BMIC:3", "CISS:0000000000000000", "LOCAL_LOGICAL_DRIVE"}), read));
}

// Block address 0x123456789A is split: its low 32 bits 34 56 78 9A go to bytes 2 to 5 and the
// upper part 12 ends at byte 13. The address CISS:0301 puts 03 in byte 1 and 01 in byte 9, and
// BMIC:3 gives 03 and 00. The count of 8 blocks is in bytes 7 and 8.
TEST_F(LogicalIOCommandTest, ControllerFormGoesToTheController)
{
    struct Case {
        Target target;
        std::uint64_t lba;
        const char* cdb;
    } const cases[] = {
        {{"/dev/pqictl", 4, "BMIC:3", "CISS:0000000000000000", "LOCAL_LOGICAL_DRIVE"}, 0x1000,
         "26 03 00 00 10 00 20 00 08 00 00 00 00 00 00 00"},
        {{"/dev/aac0", 2, "CISS:0301000000000000", "SCSI:0:0:0", "LOCAL_LOGICAL_DRIVE"}, 0x123456789A,
         "26 03 34 56 78 9A 20 00 08 01 00 00 00 12 00 00"},
        {{"/dev/aac0", 2, "SCSI:0:1:0", "SCSI:0:0:0", "LOCAL_LOGICAL_DRIVE"}, 0,
         "26 00 00 00 00 00 20 00 08 00 00 00 00 00 00 00"},
    };
    controller->SetReadData(0x20, {'L', 'D'});  // the logical drive's blocks
    for (const Case& c : cases) {
        LogicalIORequest read = Read(c.lba, 4096);
        EXPECT_TRUE(SendLogicalIOCommand(CommandTest::DeviceInfo(c.target), read)) << c.target.address;
        EXPECT_EQ(c.cdb, Hex(controller->BmicCommands().back().cdb)) << c.target.address;
    }
}

TEST_F(LogicalIOCommandTest, ControllerFormCounts)
{
    std::uint8_t cdb[16];
    // 0x2000000 bytes in blocks of 512 are 0x10000 blocks, one more than 16 bits hold. Bytes 7 and
    // 8 take the low half 00 00, and bytes 14 and 15 the high half 00 01.
    Core::SysMod::LogicalIOCommandHandler::BuildControllerReadWrite(cdb, TRANSFER_TYPE_OUT, 0x0102, 0, 0x2000000, 512);
    EXPECT_EQ("27 02 00 00 00 00 30 00 00 01 00 00 00 00 00 01", Hex(cdb, 16));  // 10000h blocks
}

TEST_F(LogicalIOCommandTest, NoRoadForOtherProtocolTypes)
{
    for (unsigned protocolType : {1u, 3u, 5u, 6u}) {
        LogicalIORequest read = Read(0, 512);
        EXPECT_FALSE(SendLogicalIOCommand(
            CommandTest::DeviceInfo({"/dev/tlrix/c0d0", protocolType, "CISS:0300004000000000", "", ""}), read));
    }
    // The path names a registered node, so a count of 0 shows that the protocol type alone stopped
    // these requests.
    EXPECT_EQ(0u, driver->RequestCount());
    // Type 0 is supported, so this request gets as far as opening the node and fails there with
    // ENOENT.
    LogicalIORequest read = Read(0, 512);
    EXPECT_FALSE(SendLogicalIOCommand(CommandTest::DeviceInfo({"/dev/tlrix/c9d9", 0, "CISS:03", "", ""}), read));
    EXPECT_EQ(static_cast<std::uint32_t>(ENOENT), read.lowLevelStatus);
}

}  // namespace

}  // namespace LogicalIOCommandTest
