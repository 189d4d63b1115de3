#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "command/FakeDevices.h"
#include "command/SimulatedDevices.h"
#include "command/scsi/BlockReadWrite.h"
#include "command/scsi/LogSense.h"
#include "command/scsi/ModeSelect.h"
#include "command/scsi/ModeSense.h"
#include "command/scsi/ReadCapacity.h"
#include "command/scsi/SCSILogSelect.h"
#include "command/scsi/SCSIReportSupportedOpCodes.h"
#include "command/scsi/SCSIRequestSense.h"
#include "command/scsi/SCSISanitize.h"
#include "command/scsi/ScsiInquiry.h"
#include "command/scsi/TestUnitReady.h"
#include "command/scsi/VPDPage83.h"
#include "sim/drivers/Bytes.h"
#include "sim/targets/SasDrive.h"

namespace ScsiCommandTest {

using CommandTest::FakeScsiDevice;
using CommandTest::Hex;
using CommandTest::SgTarget;
using Interface::SysMod::Command::SCSIRequest;
using Sim::DataDirection;

namespace {

// Every command of the table goes to a device that answers GOOD; the CDB,
// the direction and the length the host offered are what travelled.
TEST(StandardScsiCommands, SendTheirCdbs)
{
    static std::uint8_t buffer[0x2000];
    static std::uint8_t parameters[64];
    static _StandardInquiry inquiry;
    static _VPD_PAGE_80 page80;
    static _VPD_PAGE_86 page86;
    static _VPD_PAGE_D0 pageD0;
    static Common::bitset<256ul> logPages;
    static Common::bitset<512ul> nvmeLogPages;
    static _SSMLOG_PAGE_11 ssm;
    static _PDLOG_PAGE_15 pd;
    static _WLL_PAGE_36 wll;
    static _WLL_PAGE_2F_PARAM_0 param0;
    static _WLL_PAGE_2F_PARAM_4 param4;
    static READ_CAPACITY_10 capacity10;
    static READ_CAPACITY_16 capacity16;

    struct Case {
        const char* name;
        std::function<std::unique_ptr<ScsiCommand>()> make;
        const char* cdb;
        DataDirection direction;
        std::uint32_t length;
    } const cases[] = {
        {"TEST UNIT READY", [] { return std::make_unique<TestUnitReady>(); }, "00 00 00 00 00 00", DataDirection::None, 0},
        {"REQUEST SENSE", [] { return std::make_unique<SCSIRequestSense>(buffer, 0x12); }, "03 00 00 00 12 00",
         DataDirection::FromDevice, 0x12},
        {"standard INQUIRY", [] { return std::make_unique<ReportStandardInquiry>(inquiry); }, "12 00 00 00 5F 00",
         DataDirection::FromDevice, 95},
        // The allocation length travels in byte 4 alone: 160h goes as 60h.
        {"INQUIRY of a length", [] { return std::make_unique<SCSIIdentify>(buffer, 0x160); }, "12 00 00 00 60 00",
         DataDirection::FromDevice, 0x160},
        {"VPD page", [] { return std::make_unique<SCSIReadVPDPage>(buffer, 64, 0xB1); }, "12 01 B1 00 40 00",
         DataDirection::FromDevice, 64},
        {"VPD 80h", [] { return std::make_unique<VPDPage80>(page80); }, "12 01 80 00 FF 00", DataDirection::FromDevice,
         255},
        {"VPD 83h", [] { return std::make_unique<VPDPage83>(); }, "12 01 83 00 9D 00", DataDirection::FromDevice, 157},
        {"VPD 86h", [] { return std::make_unique<VPDPage86>(page86); }, "12 01 86 00 40 00", DataDirection::FromDevice,
         64},
        {"VPD D0h", [] { return std::make_unique<VPDPageD0>(pageD0); }, "12 01 D0 00 3C 00", DataDirection::FromDevice,
         60},
        {"MODE SENSE (10)", [] { return std::make_unique<SCSIModeSense>(buffer, 0x1234, 0x48, 0x01); },
         "5A 08 48 01 00 00 00 12 34 00", DataDirection::FromDevice, 0x1234},
        {"MODE SENSE (10) of every page", [] { return std::make_unique<ModeSense10>(); },
         "5A 00 3F 00 00 00 00 FC 00 00", DataDirection::FromDevice, 64512},
        {"MODE SELECT (6)", [] { return std::make_unique<ModeSelect6>(parameters, 12); }, "15 00 00 00 0C 00",
         DataDirection::ToDevice, 12},
        {"MODE SELECT (10)", [] { return std::make_unique<SCSIModeSelect>(parameters, 0x20, 1, 1); },
         "55 11 00 00 00 00 00 00 20 00", DataDirection::ToDevice, 0x20},
        {"MODE SELECT (10), no flags", [] { return std::make_unique<SCSIModeSelect>(parameters, 8, 0, 0); },
         "55 00 00 00 00 00 00 00 08 00", DataDirection::ToDevice, 8},
        // The list length goes into the CDB only for page 0, subpage 0.
        {"LOG SELECT, page 0", [] { return std::make_unique<SCSILogSelect>(parameters, 16, 0, 0, 1, 1, 3); },
         "4C 03 C0 00 00 00 00 00 10 00", DataDirection::ToDevice, 16},
        {"LOG SELECT, a page", [] { return std::make_unique<SCSILogSelect>(parameters, 16, 0x0D, 0, 0, 0, 1); },
         "4C 00 4D 00 00 00 00 00 00 00", DataDirection::ToDevice, 16},
        {"LOG SENSE 00h", [] { return std::make_unique<ReadSupportedLogPages>(logPages); },
         "4D 00 00 00 00 00 00 01 00 00", DataDirection::FromDevice, 260},
        {"LOG SENSE 00h, cumulative", [] { return std::make_unique<ReadNVMESupportedLogPages>(nvmeLogPages); },
         "4D 00 40 00 00 00 00 02 00 00", DataDirection::FromDevice, 512},
        {"LOG SENSE 11h", [] { return std::make_unique<ReadSSMLogPage>(ssm); }, "4D 00 51 00 00 00 00 00 0C 00",
         DataDirection::FromDevice, 12},
        {"LOG SENSE 15h", [] { return std::make_unique<ReadPDLogPage>(pd); }, "4D 00 55 00 00 00 00 00 14 00",
         DataDirection::FromDevice, 20},
        {"LOG SENSE 36h", [] { return std::make_unique<ReadWLLPage>(wll); }, "4D 00 76 00 00 00 00 01 04 00",
         DataDirection::FromDevice, 260},
        {"LOG SENSE 2Fh from 0", [] { return std::make_unique<ReadWLLSmartPageParam0>(param0); },
         "4D 00 6F 00 00 00 00 00 10 00", DataDirection::FromDevice, 16},
        {"LOG SENSE 2Fh from 4", [] { return std::make_unique<ReadWLLSmartPageParam4>(param4); },
         "4D 00 6F 00 00 00 04 01 00 00", DataDirection::FromDevice, 12},
        {"READ CAPACITY (10)", [] { return std::make_unique<SCSIReadCapacity10>(0x01020304, capacity10); },
         "25 00 01 02 03 04 00 00 00 00", DataDirection::FromDevice, 8},
        {"READ CAPACITY (16)", [] { return std::make_unique<SCSIReadCapacity16>(0x0102030405060708ull, capacity16); },
         "9E 10 01 02 03 04 05 06 07 08 00 00 00 20 00 00", DataDirection::FromDevice, 32},
        {"READ (10)", [] { return std::make_unique<SCSIRead10>(0x10, buffer, 4096, 512); },
         "28 00 00 00 00 10 00 00 08 00", DataDirection::FromDevice, 4096},
        {"READ (16)", [] { return std::make_unique<SCSIRead16>(0x100000000ull, buffer, 8192, 4096); },
         "88 00 00 00 00 01 00 00 00 00 00 00 00 02 00 00", DataDirection::FromDevice, 8192},
        {"WRITE (10)", [] { return std::make_unique<SCSIWrite10>(0x20, buffer, 4096); },
         "2A 00 00 00 00 20 00 00 08 00", DataDirection::ToDevice, 4096},
        // The device's block size, not 512, counts the blocks.
        {"WRITE (10), 4096-byte blocks", [] { return std::make_unique<SCSIWrite10>(0x20, buffer, 8192, 4096); },
         "2A 00 00 00 00 20 00 00 02 00", DataDirection::ToDevice, 8192},
        {"WRITE (16)", [] { return std::make_unique<SCSIWrite16>(0x30, buffer, 1024, 512); },
         "8A 00 00 00 00 00 00 00 00 30 00 00 00 02 00 00", DataDirection::ToDevice, 1024},
        {"REPORT SUPPORTED OPERATION CODES",
         [] { return std::make_unique<SCSIReportSupportedOpCodes>(buffer, 0x200, 0x85, 0x01, 0x0A); },
         "A3 0C 02 85 00 01 00 00 02 00 00 00", DataDirection::FromDevice, 0x200},
        {"SANITIZE, block erase", [] { return std::make_unique<SCSISanitize>(buffer, 16, 0x02, 1); },
         "48 A2 00 00 00 00 00 00 00 00", DataDirection::None, 0},
        {"SANITIZE, cryptographic erase", [] { return std::make_unique<SCSISanitize>(buffer, 16, 0x03, 0); },
         "48 83 00 00 00 00 00 00 00 00", DataDirection::None, 0},
        {"SANITIZE, exit failure mode", [] { return std::make_unique<SCSISanitize>(buffer, 16, 0x1F, 0); },
         "48 9F 00 00 00 00 00 00 00 00", DataDirection::None, 0},
        {"SANITIZE, overwrite", [] { return std::make_unique<SCSISanitize>(buffer, 16, 0x01, 1); },
         "48 A1 00 00 00 00 00 00 08 00", DataDirection::ToDevice, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sim::SimulatedPlatform sim;
        auto node = std::make_shared<Sim::ScsiDevice>();
        node->SetResponder([](const Sim::ScsiCommand&) { return Sim::ScsiReply{}; });
        sim.AddDeviceNode("/dev/sg1", node);
        CommandTest::SimulatedDevice device(CommandTest::DeviceInfo({"/dev/sg1", 5, "", "", "DUMB_HBA"}));
        std::unique_ptr<ScsiCommand> command = c.make();
        (*command)(device);
        const std::vector<Sim::ScsiCommand> sent = node->Commands();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(Hex(sent[0].cdb), c.cdb);
        EXPECT_EQ(sent[0].direction, c.direction);
        EXPECT_EQ(sent[0].transferLength, c.length);
    }
}

TEST(StandardScsiCommands, SanitizeOverwriteSendsItsOwnParameterList)
{
    SgTarget<Sim::SasDrive> drive;
    std::uint8_t unused[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    SCSISanitize sanitize(unused, sizeof unused, 0x01, 0);
    sanitize(drive.device);
    ASSERT_EQ(drive.target->Commands().size(), 1u);
    EXPECT_EQ(Hex(drive.target->Commands()[0].dataOut), "01 00 00 04 00 00 00 00");
}

TEST(StandardScsiCommands, CacheFlagsOfTheAlwaysFreshReads)
{
    std::uint8_t buffer[32];
    FakeScsiDevice device([](SCSIRequest&) { return true; });
    SCSIRequestSense sense(buffer, sizeof buffer);
    SCSIReportSupportedOpCodes codes(buffer, sizeof buffer, 0, 0, 0);
    TestUnitReady ready;
    EXPECT_FALSE(sense.PassThrough() || sense.NoCache());
    sense(device);
    codes(device);
    ready(device);
    EXPECT_TRUE(sense.PassThrough() && sense.NoCache());
    EXPECT_TRUE(codes.PassThrough() && codes.NoCache());
    EXPECT_FALSE(ready.PassThrough() || ready.NoCache());
}

// --- operator(): the judgement of every SCSI command ------------------------

TEST(ScsiCommandStatus, CheckConditionDecodesTheSense)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> sense;
        std::uint8_t key, asc, ascq;
        std::uint16_t keyInfo;
    } const cases[] = {
        {"fixed", {0x70, 0, 0x05, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x24, 0x01, 0, 0xC0, 0x12, 0x34}, 5, 0x24, 1, 0x1234},
        // The valid bit does not change the format.
        {"fixed, valid bit", {0xF0, 0, 0x03, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x11, 0x00}, 3, 0x11, 0, 0},
        {"descriptor, sense-key-specific first",
         {0x72, 0x05, 0x26, 0x02, 0, 0, 0, 8, 0x02, 0x06, 0, 0, 0x80, 0x00, 0x07, 0},
         5,
         0x26,
         2,
         0x0007},
        {"descriptor, another descriptor first",
         {0x72, 0x03, 0x11, 0x00, 0, 0, 0, 8, 0x00, 0x06, 0, 0, 0x80, 0x00, 0x07, 0},
         3,
         0x11,
         0,
         0},
        {"unknown format", {0x7F, 0x05, 0x24, 0x00, 0, 0, 0, 0}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SgTarget<Sim::SasDrive> drive;
        drive.target->QueueReply(Sim::CheckCondition(c.sense));
        TestUnitReady ready;
        EXPECT_FALSE(ready(drive.device));
        EXPECT_EQ(ready.bScsiStatus(), 0x02);
        EXPECT_EQ(ready.wProtocolStatus(), 0x02);
        EXPECT_EQ(ready.bSenseKey(), c.key);
        EXPECT_EQ(ready.bASC(), c.asc);
        EXPECT_EQ(ready.bASCQ(), c.ascq);
        EXPECT_EQ(ready.wSenseKeyInfo(), c.keyInfo);
        EXPECT_STREQ(ready.statusDescription(), "ATTR_VALUE_STATUS_FAILURE");
        // The sense buffer belonged to the call.
        EXPECT_EQ(ready.Request().sense, nullptr);
    }
}

TEST(ScsiCommandStatus, EachSendStartsFromAClearStatus)
{
    SgTarget<Sim::SasDrive> drive;
    drive.target->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x06, 0x29, 0x00)));
    TestUnitReady ready;
    EXPECT_FALSE(ready(drive.device));
    EXPECT_EQ(ready.bSenseKey(), 0x06);
    EXPECT_TRUE(ready(drive.device));
    EXPECT_EQ(ready.bScsiStatus(), 0);
    EXPECT_EQ(ready.bSenseKey(), 0);
    EXPECT_EQ(ready.bASC(), 0);
    EXPECT_STREQ(ready.statusDescription(), "ATTR_VALUE_STATUS_SUCCESS");
}

TEST(ScsiCommandStatus, TransportFailureKeepsTheLowLevelStatus)
{
    SgTarget<Sim::SasDrive> drive;
    drive.node->FailNext(1, EIO);
    TestUnitReady ready;
    EXPECT_FALSE(ready(drive.device));
    EXPECT_EQ(ready.i32LowLevelStatus(), EIO);
    EXPECT_TRUE(ready.hasStatusDescription());
    EXPECT_STREQ(ready.statusDescription(), "ATTR_VALUE_STATUS_COMMUNICATION_ERROR");
    EXPECT_TRUE(ready(drive.device));
    EXPECT_EQ(ready.i32LowLevelStatus(), 0);
}

TEST(ScsiCommandStatus, UnderrunAndOverrunCountAsSuccessOnlyBesideAGoodScsiStatus)
{
    struct Case {
        std::uint16_t commandStatus;
        std::uint8_t scsiStatus;
        bool result;
        const char* description;
    } const cases[] = {
        {2, 0x00, true, "ATTR_VALUE_STATUS_SUCCESS"},
        {3, 0x00, true, "ATTR_VALUE_STATUS_SUCCESS"},
        // The data of a failed SCSI status were never taken: a failure,
        // whatever the command status says of their length.
        {2, 0x02, false, "ATTR_VALUE_STATUS_FAILURE"},
        {3, 0x02, false, "ATTR_VALUE_STATUS_FAILURE"},
        {3, 0x08, false, "ATTR_VALUE_STATUS_FAILURE"},
        {4, 0x00, false, "ATTR_VALUE_STATUS_FAILURE"},
        {4, 0x02, false, "ATTR_VALUE_STATUS_FAILURE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.commandStatus << " " << int(c.scsiStatus));
        FakeScsiDevice device([&c](SCSIRequest& request) {
            request.commandStatus = c.commandStatus;
            request.scsiStatus = c.scsiStatus;
            const std::vector<std::uint8_t> sense = Sim::FixedSense(0x01, 0x17, 0x01);
            std::memcpy(request.sense, sense.data(), sense.size());
            return true;
        });
        TestUnitReady ready;
        EXPECT_EQ(ready(device), c.result);
        EXPECT_EQ(ready.wCommandStatus(), c.commandStatus);
        EXPECT_EQ(ready.bScsiStatus(), c.scsiStatus);
        EXPECT_EQ(ready.bSenseKey(), 0x01);
        EXPECT_EQ(ready.bASC(), 0x17);
        EXPECT_STREQ(ready.statusDescription(), c.description);
    }
}

TEST(ScsiCommandStatus, ASenderFailureWithoutStatusIsAFailure)
{
    FakeScsiDevice device([](SCSIRequest&) { return false; });
    TestUnitReady ready;
    EXPECT_FALSE(ready(device));
    EXPECT_EQ(ready.i32LowLevelStatus(), 0);
    EXPECT_EQ(ready.bScsiStatus(), 0);
}

TEST(ScsiCommandStatus, TheTimeoutTravelsWithTheRequest)
{
    std::uint32_t seen = 0;
    FakeScsiDevice device([&seen](SCSIRequest& request) {
        seen = request.timeout;
        return true;
    });
    TestUnitReady ready;
    ready.SetTimeout(15);
    ready(device);
    EXPECT_EQ(seen, 15u);
}

// --- Parsers ------------------------------------------------------------------

std::vector<std::uint8_t> Page83(std::initializer_list<std::vector<std::uint8_t>> descriptors,
                                 int pageLength = -1)
{
    std::vector<std::uint8_t> page = {0x00, 0x83, 0x00, 0x00};
    for (const auto& descriptor : descriptors) {
        page.insert(page.end(), descriptor.begin(), descriptor.end());
    }
    page[3] = static_cast<std::uint8_t>(pageLength < 0 ? page.size() - 4 : pageLength);
    return page;
}

TEST(VPDPage83Parsing, ReadsEveryDesignatorInPageOrder)
{
    SgTarget<Sim::SasDrive> drive;
    drive.target->SetVpdPage(
        0x83, Page83({{0x01, 0x03, 0x00, 0x08, 0x50, 0x00, 0xC5, 0x00, 0x12, 0x34, 0x56, 0x78},
                      {0x02, 0x01, 0x00, 0x04, 'S', 'I', 'M', ' '},
                      {0x61, 0x94, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02}}));
    VPDPage83 page;
    ASSERT_TRUE(page(drive.device));
    std::vector<DEVICE_IDENTIFICATION> found(page.begin(), page.end());
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].identifierType, 3);
    EXPECT_EQ(found[0].codeSet, 1);
    EXPECT_EQ(found[0].identifierLength, 8);
    EXPECT_EQ(found[0].identifierText, "5000C50012345678");
    EXPECT_EQ(found[1].identifier, "SIM ");
    EXPECT_EQ(found[1].identifierText, "53494D20");
    EXPECT_EQ(found[2].protocolIdentifier, 6);
    EXPECT_EQ(found[2].codeSet, 1);
    EXPECT_EQ(found[2].identifierType, 4);
    EXPECT_EQ(found[2].association, 1);
    EXPECT_EQ(found[2].piv, 1);

    // A second send starts a new list.
    ASSERT_TRUE(page(drive.device));
    EXPECT_EQ(std::distance(page.begin(), page.end()), 3);
}

TEST(VPDPage83Parsing, StopsAtTheBytesReceived)
{
    // 24 designators of 8 bytes claim 196 bytes; 157 arrive, so the walk
    // ends with the 19th (bytes 148-155) and the 20th, cut, is dropped.
    std::vector<std::vector<std::uint8_t>> descriptors;
    std::vector<std::uint8_t> page = {0x00, 0x83, 0x00, 0xFF};
    for (int i = 0; i < 24; ++i) {
        const std::vector<std::uint8_t> d = {0x01, 0x00, 0x00, 0x04, 0, 0, 0, static_cast<std::uint8_t>(i)};
        page.insert(page.end(), d.begin(), d.end());
    }
    SgTarget<Sim::SasDrive> drive;
    drive.target->SetVpdPage(0x83, page);
    VPDPage83 parsed;
    ASSERT_TRUE(parsed(drive.device));
    std::vector<DEVICE_IDENTIFICATION> found(parsed.begin(), parsed.end());
    ASSERT_EQ(found.size(), 19u);
    EXPECT_EQ(found.back().identifierText, "00000012");
}

TEST(VPDPage83Parsing, APageThatIsNotPage83ParsesToNothing)
{
    for (const auto& page : {std::vector<std::uint8_t>{0x00, 0x80, 0x00, 0x08, 0x01, 0x00, 0x00, 0x04, 1, 2, 3, 4},
                             Page83({{0x01, 0x00, 0x00, 0x03, 1, 2, 3}})}) {
        SgTarget<Sim::SasDrive> drive;
        drive.target->SetVpdPage(0x83, page);
        VPDPage83 parsed;
        EXPECT_TRUE(parsed(drive.device));
        EXPECT_EQ(parsed.begin(), parsed.end());
    }
}

std::vector<std::uint8_t> ModeData(std::vector<std::uint8_t> pages, std::uint16_t blockDescriptorLength = 0)
{
    std::vector<std::uint8_t> data(8 + blockDescriptorLength, 0);
    data[6] = static_cast<std::uint8_t>(blockDescriptorLength >> 8);
    data[7] = static_cast<std::uint8_t>(blockDescriptorLength);
    for (std::uint16_t i = 0; i < blockDescriptorLength; ++i) {
        data[8 + i] = 0xBD;
    }
    Sim::AppendBytes(data, pages);
    const std::size_t modeDataLength = data.size() - 2;
    data[0] = static_cast<std::uint8_t>(modeDataLength >> 8);
    data[1] = static_cast<std::uint8_t>(modeDataLength);
    return data;
}

TEST(ModeSense10Parsing, SplitsHeaderAndPages)
{
    std::vector<std::uint8_t> pages = {0x08, 0x02, 0x04, 0x00,          // caching, replaced below
                                       0x81, 0x02, 0x11, 0x22,          // page 1 with the PS bit
                                       0x08, 0x03, 0x14, 0x00, 0x00};   // caching again
    SgTarget<Sim::SasDrive> drive;
    drive.target->SetModeData(ModeData(pages, 8));
    ModeSense10 sense;
    ASSERT_TRUE(sense(drive.device));
    EXPECT_EQ(sense.header().size(), 16u);
    EXPECT_EQ(static_cast<std::uint8_t>(sense.header()[8]), 0xBD);
    std::vector<std::pair<std::uint8_t, std::string>> found;
    for (auto it = sense.begin(); it != sense.end(); ++it) {
        found.emplace_back(it->first, it->second);
    }
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].first, 0x01);
    EXPECT_EQ(found[0].second, std::string("\x81\x02\x11\x22", 4));
    EXPECT_EQ(found[1].first, 0x08);
    EXPECT_EQ(found[1].second.size(), 5u);
}

TEST(ModeSense10Parsing, PageOfMaximumLengthAndTruncatedPages)
{
    std::vector<std::uint8_t> pages(257, 0x5A);
    pages[0] = 0x19;
    pages[1] = 0xFF;
    // A page that claims more than the mode data holds ends the walk.
    Sim::AppendBytes(pages, {0x1A, 0x0A, 0x00});
    SgTarget<Sim::SasDrive> drive;
    drive.target->SetModeData(ModeData(pages));
    ModeSense10 sense;
    ASSERT_TRUE(sense(drive.device));
    ASSERT_EQ(std::distance(sense.begin(), sense.end()), 1);
    EXPECT_EQ(sense.begin()->first, 0x19);
    EXPECT_EQ(sense.begin()->second.size(), 257u);
}

TEST(ModeSense10Parsing, NoPagesIsAFailureThatKeepsTheHeader)
{
    struct Case {
        std::vector<std::uint8_t> data;
        std::size_t header;
    };
    for (const Case& c : {Case{ModeData({}), 8}, Case{ModeData({}, 8), 16}, Case{std::vector<std::uint8_t>(8, 0), 8}}) {
        SgTarget<Sim::SasDrive> drive;
        drive.target->SetModeData(c.data);
        ModeSense10 sense;
        EXPECT_FALSE(sense(drive.device));
        EXPECT_TRUE(sense.HoldsNoPage());
        EXPECT_EQ(sense.begin(), sense.end());
        EXPECT_EQ(sense.header().size(), c.header);
    }
    // A refused command is no answer without pages.
    SgTarget<Sim::SasDrive> drive;
    drive.target->Refuse(0x5A);
    ModeSense10 sense;
    EXPECT_FALSE(sense(drive.device));
    EXPECT_FALSE(sense.HoldsNoPage());
}

TEST(ModeSense10Parsing, ALengthBeyondTheBufferReadsOnlyTheBuffer)
{
    // The device claims FFFFh bytes of mode data and fills the whole buffer
    // with pages of 252 bytes.
    std::vector<std::uint8_t> data(64512, 0);
    data[0] = 0xFF;
    data[1] = 0xFF;
    for (std::size_t position = 8; position + 252 <= data.size(); position += 252) {
        data[position] = static_cast<std::uint8_t>((position / 252) % 0x3F);
        data[position + 1] = 250;
    }
    SgTarget<Sim::SasDrive> drive;
    drive.target->SetModeData(data);
    ModeSense10 sense;
    EXPECT_TRUE(sense(drive.device));
    EXPECT_EQ(std::distance(sense.begin(), sense.end()), 0x3F);
}

TEST(LogPageReaders, SupportedPagesSetBitsAndKeepThoseAlreadySet)
{
    SgTarget<Sim::SasDrive> drive;
    drive.target->SetLogPage(0x00, {0x00, 0x00, 0x00, 0x04, 0x00, 0x0D, 0x2F, 0xFF});
    Common::bitset<256ul> pages;
    pages.set(0x15);
    ReadSupportedLogPages read(pages);
    ASSERT_TRUE(read(drive.device));
    for (std::size_t page : {0x00, 0x0D, 0x15, 0x2F, 0xFF}) {
        EXPECT_TRUE(pages.test(page)) << page;
    }
    EXPECT_EQ(pages.count(), 5u);

    drive.target->SetLogPage(0x00, {0x00, 0x00, 0x00, 0x00});
    Common::bitset<512ul> none;
    ReadNVMESupportedLogPages empty(none);
    EXPECT_TRUE(empty(drive.device));
    EXPECT_EQ(none.count(), 0u);
}

TEST(LogPageReaders, ConvertTheirCountersAfterAGoodRead)
{
    SgTarget<Sim::SasDrive> drive;
    drive.target->SetLogPage(0x15, {0x15, 0x00, 0x00, 0x10, 0x00, 0x00, 0x03, 0x0C, 0x00, 0x01, 0x02, 0x03, 0x00,
                                    0x04, 0x00, 0x05, 0x12, 0x34, 0xAB, 0xCD});
    std::vector<std::uint8_t> wll(260, 0);
    wll[21] = 0x01;
    wll[22] = 0x02;
    wll[36] = 0x11;
    wll[43] = 0x22;
    wll[44] = 0x33;
    wll[51] = 0x44;
    drive.target->SetLogPage(0x36, wll);

    _PDLOG_PAGE_15 pd{};
    ReadPDLogPage readPd(pd);
    ASSERT_TRUE(readPd(drive.device));
    // The record is packed: its fields are read by value.
    EXPECT_EQ(std::uint32_t{pd.dwAccumulatedPowerOnMinutes}, 0x00010203u);
    EXPECT_EQ(pd.bBackgroundScanStatus, 0x04);
    EXPECT_EQ(std::uint16_t{pd.wNumberOfBackgroundScansPerformed}, 0x0005);
    EXPECT_EQ(std::uint16_t{pd.wBackgroundScanProgress}, 0x1234);
    EXPECT_EQ(std::uint16_t{pd.wNumberOfBackgroundMediumScansPerformed}, 0xABCD);

    _WLL_PAGE_36 page{};
    ReadWLLPage readWll(page);
    ASSERT_TRUE(readWll(drive.device));
    EXPECT_EQ(std::uint16_t{page.wField21}, 0x0102);
    EXPECT_EQ(std::uint64_t{page.qwField36}, 0x1100000000000022ull);
    EXPECT_EQ(std::uint64_t{page.qwField44}, 0x3300000000000044ull);

    // A refused read leaves the record unconverted.
    drive.target->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x05, 0x24, 0x00)));
    _PDLOG_PAGE_15 untouched{};
    untouched.dwAccumulatedPowerOnMinutes = 0x01000000;
    ReadPDLogPage refused(untouched);
    EXPECT_FALSE(refused(drive.device));
    EXPECT_EQ(std::uint32_t{untouched.dwAccumulatedPowerOnMinutes}, 0x01000000u);
}

TEST(ReadCapacityCommands, ReturnHostOrderValues)
{
    // READ CAPACITY (10) reports a last address beyond 32 bits as FFFFFFFFh:
    // a smaller disk for it.
    SgTarget<Sim::SasDrive> small(std::make_shared<Sim::SasDrive>("V", "P", 0x23456789ull));
    READ_CAPACITY_10 capacity10{};
    SCSIReadCapacity10 read10(0, capacity10);
    ASSERT_TRUE(read10(small.device));
    EXPECT_EQ(std::uint32_t{capacity10.dwReturnedLogicalBlockAddress}, 0x23456788u);
    EXPECT_EQ(std::uint32_t{capacity10.dwBlockLength}, 512u);

    SgTarget<Sim::SasDrive> drive(std::make_shared<Sim::SasDrive>("V", "P", 0x123456789ull));
    READ_CAPACITY_16 capacity16{};
    SCSIReadCapacity16 read16(0, capacity16);
    ASSERT_TRUE(read16(drive.device));
    EXPECT_EQ(std::uint64_t{capacity16.qwReturnedLogicalBlockAddress}, 0x123456788ull);
    EXPECT_EQ(std::uint32_t{capacity16.dwBlockLength}, 512u);
}

TEST(BlockReadWrite, WriteThenReadRoundTrips)
{
    SgTarget<Sim::SasDrive> drive;
    std::vector<std::uint8_t> out(1024);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<std::uint8_t>(i * 7);
    }
    SCSIWrite10 write(0x40, out.data(), 1024, 512);
    ASSERT_TRUE(write(drive.device));
    EXPECT_EQ(drive.target->Block(0x41)[0], out[512]);

    std::vector<std::uint8_t> in(1024, 0);
    SCSIRead16 read(0x40, in.data(), 1024, 512);
    ASSERT_TRUE(read(drive.device));
    EXPECT_EQ(in, out);
}

TEST(BlockReadWrite, RequestsTheCdbCannotCarryAreRefusedUnsent)
{
    std::uint8_t buffer[512];
    FakeScsiDevice device([](SCSIRequest&) { return true; });
    SCSIRead16 read16(0, buffer, sizeof buffer, 0);
    SCSIWrite16 write16(0, buffer, sizeof buffer, 0);
    SCSIRead10 read10(0, buffer, sizeof buffer, 0);
    SCSIWrite10 write10(0, buffer, sizeof buffer, 0);
    // 10000h blocks do not fit the 16-bit count of the 10-byte CDB.
    SCSIRead10 tooLong(0, buffer, 0x10000u * 512, 512);
    for (ScsiCommand* command : std::initializer_list<ScsiCommand*>{&read16, &write16, &read10, &write10, &tooLong}) {
        EXPECT_FALSE((*command)(device));
        EXPECT_EQ(command->i32LowLevelStatus(), ScsiCommand::REQUEST_REFUSED);
    }
    EXPECT_EQ(device.sends, 0u);
}

}  // namespace

}  // namespace ScsiCommandTest
