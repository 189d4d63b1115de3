#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "sim/drivers/CsmiDevice.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/drivers/ScsiDevice.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sysmod/CommandTestSupport.h"
#include "sysmod/transport/ATACommandHandler.h"
#include "sysmod/transport/CommandEntryPoints.h"
#include "sysmod/transport/NotSentReasons.h"

namespace ATACommandTest {

using Core::SysMod::ATACommandHandler;
using CommandTest::Hex;
using namespace Interface::SysMod::Command;

namespace {

ATARequest Identify(std::uint8_t* data, std::uint32_t length)
{
    ATARequest request;
    request.transferType = TRANSFER_TYPE_IN;
    request.timeout = 10;
    request.currentRegisters[6] = 0xEC;
    request.data = data;
    request.dataLength = length;
    return request;
}

// Descriptor sense with the ATA status return descriptor; `status` in byte 21.
std::vector<std::uint8_t> ATAReturn(std::uint8_t status)
{
    std::vector<std::uint8_t> sense = {0x72, 0x01, 0x00, 0x1D, 0, 0, 0, 0x0E, 0x09, 0x0C, 0x01,
                                       0x04, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0xA0, status};
    return sense;
}

TEST(ATACommandHandler, PassThroughCDB)
{
    struct Case {
        EnTransferType transferType;
        std::uint32_t dataLength;
        std::uint8_t sectorCount;
        const char* cdb;
    } const cases[] = {
        {TRANSFER_TYPE_IN, 512, 0, "85 09 2E 00 00 00 01 00 00 00 00 00 00 00 EC 00"},
        {TRANSFER_TYPE_NONE, 0, 0, "85 07 26 00 00 00 00 00 00 00 00 00 00 00 EC 00"},
        {TRANSFER_TYPE_OUT, 512, 0, "85 0B 26 00 00 00 01 00 00 00 00 00 00 00 EC 00"},
        {TRANSFER_TYPE_IN_OUT, 512, 0, "85 0B 26 00 00 00 01 00 00 00 00 00 00 00 EC 00"},
        {TRANSFER_TYPE_IN, 131072, 0, "85 09 2E 00 00 01 00 00 00 00 00 00 00 00 EC 00"},
        {TRANSFER_TYPE_IN, 512, 3, "85 09 2E 00 00 00 03 00 00 00 00 00 00 00 EC 00"},
    };
    for (const Case& c : cases) {
        ATARequest request = Identify(nullptr, c.dataLength);
        request.transferType = c.transferType;
        request.currentRegisters[1] = c.sectorCount;
        std::uint8_t cdb[16];
        ASSERT_TRUE(ATACommandHandler::ConvertToSCSIRequest(request, cdb, sizeof cdb));
        EXPECT_EQ(c.cdb, Hex(cdb, 16));
    }

    // A 48-bit command: previous registers in the odd bytes, current in the even.
    ATARequest request = Identify(nullptr, 0);
    const std::uint8_t previous[5] = {0x11, 0x12, 0x13, 0x14, 0x15};
    const std::uint8_t current[7] = {0x21, 0x22, 0x23, 0x24, 0x25, 0x40, 0x25};
    std::copy(std::begin(previous), std::end(previous), request.previousRegisters);
    std::copy(std::begin(current), std::end(current), request.currentRegisters);
    std::uint8_t cdb[16];
    ASSERT_TRUE(ATACommandHandler::ConvertToSCSIRequest(request, cdb, sizeof cdb));
    EXPECT_EQ("85 09 2E 11 21 12 22 13 23 14 24 15 25 40 25 00", Hex(cdb, 16));

    std::uint8_t small[16] = {};
    EXPECT_FALSE(ATACommandHandler::ConvertToSCSIRequest(request, small, 12));
    EXPECT_EQ(std::vector<std::uint8_t>(16, 0), std::vector<std::uint8_t>(std::begin(small), std::end(small)));
}

TEST(ATACommandHandler, CheckSenseData)
{
    std::vector<std::uint8_t> fixed(18, 0);
    fixed[0] = 0x70;
    fixed[4] = 0x51;
    // Fixed sense of the SCSI side's own condition: no ATA status in it.
    auto scsiCondition = [](std::uint8_t key, std::uint8_t asc) {
        std::vector<std::uint8_t> sense(18, 0);
        sense[0] = 0x70;
        sense[2] = key;
        sense[7] = 0x0A;
        sense[12] = asc;
        return sense;
    };
    struct Case {
        std::vector<std::uint8_t> sense;
        std::uint32_t length;
        bool accepted;
    } const cases[] = {
        {ATAReturn(0x50), 22, true},
        {ATAReturn(0x51), 22, false},
        {ATAReturn(0x50), 12, false},  // too short to hold the status it announces
        {fixed, 18, false},
        // A medium error in fixed format: no ATA status, no registers.
        {{0x70, 0, 0x03, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0x11, 0x00, 0, 0, 0, 0}, 18, false},
        {ATAReturn(0x00), 22, false},
        {std::vector<std::uint8_t>(64, 0), 64, true},
        {std::vector<std::uint8_t>(64, 0), 0, false},
        {{0x7F, 0, 0, 0}, 4, false},
        {scsiCondition(0x02, 0x04), 18, false},  // not ready
        {scsiCondition(0x03, 0x11), 18, false},  // medium error
        {scsiCondition(0x04, 0x44), 18, false},  // hardware error
        {scsiCondition(0x06, 0x29), 18, false},  // unit attention
        {scsiCondition(0x00, 0x00), 18, true},   // nothing wrong
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.accepted, ATACommandHandler::CheckSenseData(c.sense.data(), c.length)) << Hex(c.sense);
    }
    fixed[4] = 0x50;
    EXPECT_TRUE(ATACommandHandler::CheckSenseData(fixed.data(), 18));
}

TEST(ATACommandHandler, ResultRegisters)
{
    ATARequest request;
    std::vector<std::uint8_t> sense = ATAReturn(0x50);
    ATACommandHandler::DecodeResultRegisters(sense.data(), static_cast<std::uint32_t>(sense.size()), request);
    EXPECT_EQ("04 00 01 00 02 00 03 00 04 A0 50", Hex(request.resultRegisters, 11));
    EXPECT_EQ(0x72, request.senseResponseCode);

    // Fixed format as SAT lays out the ATA registers: bits 15..8 stay 0.
    std::vector<std::uint8_t> fixed = {0x70, 0, 0, 0x04, 0x51, 0xE0, 0x07, 0x0A, 0x00, 0x31, 0x32, 0x33, 0, 0};
    ATACommandHandler::DecodeResultRegisters(fixed.data(), static_cast<std::uint32_t>(fixed.size()), request);
    EXPECT_EQ("04 00 07 00 31 00 32 00 33 E0 51", Hex(request.resultRegisters, 11));

    // The flags byte (here count upper non-zero) travels in LBA high 15:8;
    // VALID set changes nothing but the response code reported.
    fixed[0] = 0xF0;
    fixed[8] = 0x40;
    ATACommandHandler::DecodeResultRegisters(fixed.data(), static_cast<std::uint32_t>(fixed.size()), request);
    EXPECT_EQ("04 00 07 00 31 00 32 40 33 E0 51", Hex(request.resultRegisters, 11));
    EXPECT_EQ(0x70, request.senseResponseCode);

    // What Linux 6.1 returns for a SANITIZE STATUS EXT that the drive
    // aborted: the registers four bytes late, the flags at byte 16, the
    // LBA at 17-19, of which the 18 bytes handed over keep only 17.
    std::vector<std::uint8_t> late = {0x70, 0, 0x0B, 0, 0, 0, 0, 0x0A, 0x04, 0x41, 0xA0, 0x02,
                                      0,    0, 0,    0, 0xC0, 0x33};
    ATACommandHandler::DecodeResultRegisters(late.data(), static_cast<std::uint32_t>(late.size()), request);
    EXPECT_EQ("04 00 02 00 33 00 00 C0 00 A0 41", Hex(request.resultRegisters, 11));
    EXPECT_FALSE(ATACommandHandler::CheckSenseData(late.data(), static_cast<std::uint32_t>(late.size())));
    late[9] = 0x50;
    EXPECT_TRUE(ATACommandHandler::CheckSenseData(late.data(), static_cast<std::uint32_t>(late.size())));

    std::vector<std::uint8_t> other = {0x7F, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    ATACommandHandler::DecodeResultRegisters(other.data(), static_cast<std::uint32_t>(other.size()), request);
    EXPECT_EQ("00 00 00 00 00 00 00 00 00 00 00", Hex(request.resultRegisters, 11));
}

class ATACommandTest : public ::testing::Test {
protected:
    ATACommandTest()
    {
        driver->Targets().Add({0, 0, 0, 0, 0, 0, 0x40, 0}, drive);
        sim.AddDeviceNode("/dev/tlrix/c0d0", driver);
        hba->Targets().Add({0x50, 0, 0, 0, 0, 0, 0, 0x09}, drive);
        sim.AddDeviceNode("/dev/mpt3ctl", hba);
        Sim::Attach(*sg, drive);
        sim.AddDeviceNode("/dev/sg2", sg);
    }

    Sim::ScsiReply Answer(std::uint8_t status)
    {
        Sim::ScsiReply reply = Sim::CheckCondition(ATAReturn(status));
        reply.data.assign(512, 0x4B);
        return reply;
    }

    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::ScsiTarget> drive = std::make_shared<Sim::ScsiTarget>();
    std::shared_ptr<Sim::RaidDriverDevice> driver = std::make_shared<Sim::RaidDriverDevice>();
    std::shared_ptr<Sim::CsmiDevice> hba = std::make_shared<Sim::CsmiDevice>();
    std::shared_ptr<Sim::ScsiDevice> sg = std::make_shared<Sim::ScsiDevice>();
    const std::string behindController = CommandTest::DeviceInfo(
        {"/dev/tlrix/c0d0", 0, "CISS:0000000000004000", "CISS:0000000000000000", "PHYSICAL_DRIVE"});
    const std::string behindHBA =
        CommandTest::DeviceInfo({"/dev/mpt3ctl", 3, "CSMI:1:5000000000000009", "", "PHYSICAL_DRIVE"});
    std::uint8_t data[512] = {};
    std::uint8_t sense[16] = {};
};

TEST_F(ATACommandTest, TravelsAsATAPassThroughBehindAControllerOrAnAdapter)
{
    for (const std::string& deviceInfo : {behindController, behindHBA}) {
        drive->QueueReply(Answer(0x50));
        ATARequest request = Identify(data, sizeof data);
        request.sense = sense;
        request.senseLength = sizeof sense;
        ASSERT_TRUE(SendATACommand(deviceInfo, request));
        EXPECT_EQ("85 09 2E 00 00 00 01 00 00 00 00 00 00 00 EC 00", Hex(drive->Commands().back().cdb));
        EXPECT_EQ(2, request.scsiStatus);
        EXPECT_EQ(0x4B, data[511]);
        EXPECT_EQ(0x50, request.resultRegisters[10]);
        EXPECT_EQ(0x72, request.senseResponseCode);
        EXPECT_EQ(Hex(ATAReturn(0x50), 0, 16), Hex(sense, 16));  // the caller's 16 bytes only
    }
}

TEST_F(ATACommandTest, FailsUnlessTheATAStatusComesBackClean)
{
    struct Case {
        Sim::ScsiReply reply;
        const char* what;
    } const cases[] = {
        {Answer(0x51), "ERR set"},
        {Sim::ScsiReply{}, "GOOD: the registers did not come back"},
        {Sim::ScsiReply{Sim::SCSI_STATUS_BUSY, {}, {}, 0, 0}, "BUSY"},
    };
    for (const Case& c : cases) {
        drive->QueueReply(c.reply);
        ATARequest request = Identify(data, sizeof data);
        EXPECT_FALSE(SendATACommand(behindController, request)) << c.what;
    }
    // A failed delivery: the registers are still decoded (all zero).
    driver->FailNext(1, EIO);
    ATARequest request = Identify(data, sizeof data);
    request.resultRegisters[0] = 0xFF;
    EXPECT_FALSE(SendATACommand(behindController, request));
    EXPECT_EQ(static_cast<std::uint32_t>(EIO), request.lowLevelStatus);
    EXPECT_EQ(0, request.resultRegisters[0]);
}

TEST_F(ATACommandTest, OtherDevices)
{
    // Empty address on a SCSI bus: the same CDB as a plain SCSI command,
    // judged by delivery, but for a disk that refuses the pass-through
    // itself (ILLEGAL REQUEST, in either sense format).
    std::string const volume = CommandTest::DeviceInfo({"/dev/sg2", 5, "", "", "", "SCSIPT"});
    drive->QueueReply(Answer(0x50));
    ATARequest request = Identify(data, sizeof data);
    EXPECT_TRUE(SendATACommand(volume, request));
    EXPECT_EQ("85 09 2E 00 00 00 01 00 00 00 00 00 00 00 EC 00", Hex(sg->Commands().back().cdb));
    struct Refusal {
        Sim::ScsiReply reply;
        bool answered;
    } const refusals[] = {
        {Sim::CheckCondition(Sim::FixedSense(0x05, 0x20, 0x00)), false},
        {Sim::CheckCondition(Sim::DescriptorSense(0x05, 0x24, 0x00)), false},
        {Sim::CheckCondition(Sim::FixedSense(0x0B, 0x00, 0x00)), true},  // an ATA side's abort
        {Answer(0x50), true},
    };
    for (Refusal const& r : refusals) {
        drive->QueueReply(r.reply);
        request = Identify(data, sizeof data);
        request.sense = sense;
        request.senseLength = sizeof sense;
        EXPECT_EQ(SendATACommand(volume, request), r.answered) << Hex(r.reply.sense);
        EXPECT_EQ(Hex(r.reply.sense, 0, 4), Hex(sense, 4)) << "the caller gets the sense";
    }

    // The registers come back there too, and the caller's sense copy: an
    // aborted command flagged by CHECK CONDITION is still delivered.
    drive->QueueReply(Answer(0x51));
    request = Identify(data, sizeof data);
    request.sense = sense;
    request.senseLength = sizeof sense;
    EXPECT_TRUE(SendATACommand(CommandTest::DeviceInfo({"/dev/sg2", 0, "", "", "", "SCSI"}), request))
        << "an empty address takes the generic road whatever the Protocol Type says";
    EXPECT_EQ(0x51, request.resultRegisters[10]);
    EXPECT_EQ(0x04, request.resultRegisters[0]);
    EXPECT_EQ(0x72, sense[0]);

    // Empty address on an ATA bus: the direct road, which Linux lacks.
    const std::size_t before = sg->RequestCount();
    request = Identify(data, sizeof data);
    request.scsiStatus = 0xFF;
    EXPECT_FALSE(SendATACommand(CommandTest::DeviceInfo({"/dev/sg2", 5, "", "", "", "ATA"}), request));
    EXPECT_EQ(0, request.scsiStatus);
    EXPECT_EQ(0u, request.lowLevelStatus);
    request = Identify(data, sizeof data);
    EXPECT_FALSE(SendATACommand(CommandTest::DeviceInfo({"/dev/sg7", 5, "", "", "", "ATA"}), request));
    EXPECT_EQ(static_cast<std::uint32_t>(ENOENT), request.lowLevelStatus);

    // An address of another scheme: refused unsent, the reason in its
    // low-level status (a failure record says it in words), no status of a
    // device.
    request = Identify(data, sizeof data);
    request.scsiStatus = 0xFF;
    request.commandStatus = 0xFFFF;
    EXPECT_FALSE(SendATACommand(CommandTest::DeviceInfo({"/dev/sg2", 0, "BMIC:1", "", "", ""}), request));
    EXPECT_EQ(before, sg->RequestCount());
    EXPECT_EQ(Core::SysMod::NOT_SENT_UNUSABLE_ADDRESS, request.lowLevelStatus);
    EXPECT_EQ(0, request.scsiStatus);
    EXPECT_EQ(0, request.commandStatus);
    EXPECT_STREQ("the unit's address is not one its road takes",
                 Core::SysMod::NotSentReason(static_cast<std::int32_t>(request.lowLevelStatus)));
}

}  // namespace

}  // namespace ATACommandTest
