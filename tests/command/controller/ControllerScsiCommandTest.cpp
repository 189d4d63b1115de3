#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "command/SimulatedDevices.h"
#include "command/scsi/AccessControl.h"
#include "command/controller/ChassisSerialNumber.h"
#include "command/controller/CISSScan.h"
#include "command/controller/ReadAutoRevNumber.h"
#include "command/controller/ReadSOB.h"
#include "command/controller/ReportLuns.h"
#include "command/iterators/VolumeIdentification.h"
#include "sim/drivers/Bytes.h"
#include "sim/machines/DiscoveryTargets.h"
#include "sim/targets/SasDrive.h"

namespace ControllerScsiCommandTest {

using CommandTest::Hex;
using CommandTest::SgResponder;
using CommandTest::SgTarget;
using Sim::DataDirection;
using Sent = Sim::ScsiCommand;
using Sim::ScsiReply;

namespace {

ScsiReply Good(std::vector<std::uint8_t> data = {})
{
    ScsiReply reply;
    reply.data = std::move(data);
    return reply;
}

std::uint32_t BigEndian(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = (value << 8) | bytes[offset + i];
    }
    return value;
}

TEST(ControllerScsiCommands, SendTheirFirstCdbs)
{
    static _VolumeIdentifier identifier;
    static _CHASSIS_SERIAL_NUMBER_PAGE chassis;
    static bool enabled;
    static Common::list<SSP1_ACLENTRY> acl;
    static Common::map<std::uint8_t, std::string> modes;
    static Common::list<HOST_MODE_ATTRIBUTE> hosts;
    static unsigned int generation;
    static _AUTO_REV_NUMBER revision;

    struct Case {
        const char* name;
        std::function<std::unique_ptr<ScsiCommand>()> make;
        const char* cdb;
        DataDirection direction;
        std::uint32_t length;
    } const cases[] = {
        {"REPORT LOGICAL LUNS", [] { return std::make_unique<ReportLogicalLuns>(); },
         "C2 00 00 00 00 00 00 00 00 08 00 00", DataDirection::FromDevice, 8},
        {"REPORT LOGICAL LUNS, extended", [] { return std::make_unique<ReportLogicalLunsEx>(); },
         "C2 01 00 00 00 00 00 00 00 08 00 00", DataDirection::FromDevice, 8},
        {"REPORT PHYSICAL LUNS", [] { return std::make_unique<ReportPhysicalLunsType2>(); },
         "C3 02 00 00 00 00 00 00 00 08 00 00", DataDirection::FromDevice, 8},
        {"scan", [] { return std::make_unique<CISSScan>(); }, "02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
         DataDirection::None, 0},
        {"volume identifier", [] { return std::make_unique<VolumeIdentification>(identifier); }, "12 01 83 00 9D 00",
         DataDirection::FromDevice, 157},
        {"vendor buffer", [] { return std::make_unique<ReadSOB>(); }, "3C 05 00 00 00 00 00 04 00 00",
         DataDirection::FromDevice, 1024},
        {"auto revision", [] { return std::make_unique<ReadAutoRevNumber>(revision); }, "0A E0 00 90 08 00",
         DataDirection::ToDevice, 512},
        {"chassis serial, read", [] { return std::make_unique<ReadChassisSerialNumber>(chassis); },
         "08 00 00 93 20 00", DataDirection::FromDevice, 32},
        {"chassis serial, write", [] { return std::make_unique<WriteChassisSerialNumber>(chassis); },
         "0A E0 00 93 20 00", DataDirection::ToDevice, 32},
        {"REPORT ACL",
         [] {
             auto command = std::make_unique<SSP1ReportACL>(&enabled, &acl);
             command->SSPKeyIs("KEY");
             return command;
         },
         "86 00 4B 45 59 00 00 00 00 00 00 00 0A 08 00 00", DataDirection::FromDevice, 2568},
        {"host modes", [] { return std::make_unique<ReportHostModes>(&modes, &generation); },
         "86 18 00 00 00 00 00 00 00 00 00 00 0A 1C 00 00", DataDirection::FromDevice, 2588},
        {"host list",
         [] {
             auto command = std::make_unique<ReportHostAttributes>(&hosts, &generation);
             command->HostModeKeyIs("ABCDEFGHIJ");
             return command;
         },
         "86 19 41 42 43 44 45 46 47 48 00 00 13 E0 00 00", DataDirection::FromDevice, 5088},
        {"host list, write", [] { return std::make_unique<MaintainHostAttributes>(nullptr, "", 0); },
         "87 19 00 00 00 00 00 00 00 00 00 00 00 1C 00 00", DataDirection::ToDevice, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SgResponder device([](const Sent&) { return Good(); });
        std::unique_ptr<ScsiCommand> command = c.make();
        (*command)(device.device);
        const std::vector<Sent> sent = device.node->Commands();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(Hex(sent[0].cdb), c.cdb);
        EXPECT_EQ(sent[0].direction, c.direction);
        EXPECT_EQ(sent[0].transferLength, c.length);
    }
}

// A controller answering REPORT LUNS: the header with `format` and the
// list length, then the whole list when asked for enough bytes.
SgResponder::Responder LunList(std::uint8_t format, std::vector<std::uint8_t> entries,
                               std::uint32_t listLength = UINT32_MAX)
{
    return [=](const Sent& command) {
        std::vector<std::uint8_t> data(8, 0);
        const std::uint32_t length = listLength == UINT32_MAX ? entries.size() : listLength;
        Sim::PutBE(data.data(), 0, length, 4);
        data[4] = format;
        data.insert(data.end(), entries.begin(), entries.end());
        return Sim::DataReply(data, BigEndian(command.cdb, 6, 4));
    };
}

std::vector<std::uint8_t> Entries(std::size_t count, std::size_t size)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t b = 0; b < size; ++b) {
            bytes.push_back(static_cast<std::uint8_t>(0x10 * (i + 1) + b));
        }
    }
    return bytes;
}

TEST(ReportLunLists, ReadTheEntriesInTwoPasses)
{
    // A list length that is no multiple of the entry size: the whole
    // entries are kept.
    std::vector<std::uint8_t> entries = Entries(2, 8);
    entries.resize(20, 0xEE);
    SgResponder controller(LunList(0, entries));
    ReportLogicalLuns luns;
    ASSERT_TRUE(luns(controller.device));
    EXPECT_EQ(controller.Cdbs()[1], "C2 00 00 00 00 00 00 00 00 1C 00 00");
    std::vector<LunAddress> found(luns.begin(), luns.end());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(Hex(found[1].data(), 8), "20 21 22 23 24 25 26 27");
    // A second run appends.
    ASSERT_TRUE(luns(controller.device));
    EXPECT_EQ(std::distance(luns.begin(), luns.end()), 4);
}

TEST(ReportLunLists, EntrySizeFollowsTheFormat)
{
    SgResponder controller(LunList(1, Entries(2, 24)));
    ReportLogicalLuns shortForm(true);
    ASSERT_TRUE(shortForm(controller.device));
    std::vector<LunAddress> luns(shortForm.begin(), shortForm.end());
    ASSERT_EQ(luns.size(), 2u);
    EXPECT_EQ(Hex(luns[1].data(), 8), "20 21 22 23 24 25 26 27");

    ReportLogicalLunsEx extended;
    ASSERT_TRUE(extended(controller.device));
    std::vector<ExtendedLunEntry> entries(extended.begin(), extended.end());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1][23], 0x37);

    SgResponder physical(LunList(2, Entries(3, 24)));
    ReportPhysicalLunsType2 drives;
    ASSERT_TRUE(drives(physical.device));
    EXPECT_EQ(std::distance(drives.begin(), drives.end()), 3);
}

TEST(ReportLunLists, FailuresAndEmptyLists)
{
    {
        SgResponder controller(LunList(0, {}));
        ReportLogicalLuns luns;
        EXPECT_TRUE(luns(controller.device));
        EXPECT_EQ(luns.begin(), luns.end());
    }
    {
        // The physical list answered in another format.
        SgResponder controller(LunList(1, Entries(1, 24)));
        ReportPhysicalLunsType2 drives;
        EXPECT_FALSE(drives(controller.device));
        EXPECT_EQ(controller.Cdbs().size(), 1u);
    }
    {
        // A failed second pass leaves the list as it was; the status is the
        // device's answer to it.
        int calls = 0;
        SgResponder controller([&calls, list = LunList(0, Entries(1, 8))](const Sent& command) {
            return ++calls == 1 ? list(command) : Sim::CheckCondition(Sim::FixedSense(0x04, 0x44, 0x00));
        });
        ReportLogicalLuns luns;
        EXPECT_FALSE(luns(controller.device));
        EXPECT_EQ(luns.bSenseKey(), 0x04);
        EXPECT_EQ(luns.begin(), luns.end());
    }
    {
        // A list shorter than its header declares is a short answer: its
        // entries are not taken.
        SgResponder controller(LunList(0, Entries(2, 8), 20));
        ReportLogicalLuns luns;
        EXPECT_FALSE(luns(controller.device));
        EXPECT_TRUE(luns.isShortAnswer());
        EXPECT_EQ(luns.dwBytesReceived(), 24u);
        EXPECT_EQ(luns.dwBytesNeeded(), 28u);
        EXPECT_EQ(luns.begin(), luns.end());
    }
    {
        // A list length no controller holds is rejected before the second
        // pass.
        SgResponder controller(LunList(0, {}, 0xFFFFFFF8u));
        ReportLogicalLuns luns;
        EXPECT_FALSE(luns(controller.device));
        EXPECT_EQ(luns.i32LowLevelStatus(), ScsiCommand::ANSWER_REJECTED);
        EXPECT_EQ(controller.Cdbs().size(), 1u);
    }
}

// The simulated controller answers each list in the format asked for, as a
// controller does: header byte 4 names the format (02h the extended
// physical list, 01h the extended logical one, 0 the basic lists), its
// entries are then the 24-byte ones or their first 8 bytes, the LUN
// addresses. Decoded here as the lists are laid out, and read by the list
// commands, which refuse a header of another format than they ask for.
TEST(ReportLunLists, TheSimulatedControllerAnswersTheFormatAskedFor)
{
    const Sim::LunEntry drive = {0, 0, 0, 0, 0, 0, 0x01, 0x40, 9, 9, 9, 9, 9, 9, 9, 9, 0x00, 0x00, 1, 2, 3, 4, 5, 6};
    const Sim::LunEntry sep = {0, 0, 0, 0, 0, 0, 0x0A, 0x41, 8, 8, 8, 8, 8, 8, 8, 8, 0x06, 0x00, 6, 5, 4, 3, 2, 1};
    const Sim::LunEntry volume = {0x01, 0, 0, 0x40, 0, 0, 0, 0, 0x60, 1, 2, 3, 4, 5, 6, 7,
                                  8, 9, 10, 11, 12, 13, 14, 15};
    const std::vector<Sim::LunEntry> physical = {drive, sep};
    const std::vector<Sim::LunEntry> logical = {volume};
    SgTarget<Sim::CissController> controller;
    controller.target->SetPhysicalLuns(physical);
    controller.target->SetLogicalLuns(logical);

    struct Case {
        std::uint8_t opcode;
        std::uint8_t asked;
        int format;  // header byte 4
        std::size_t entrySize;
        const std::vector<Sim::LunEntry>& entries;
    } const cases[] = {
        {0xC3, 0x02, 0x02, 24, physical}, {0xC3, 0x00, 0x00, 8, physical}, {0xC2, 0x01, 0x01, 24, logical},
        {0xC2, 0x00, 0x00, 8, logical},   {0xC4, 0x01, 0x01, 24, logical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex({c.opcode, c.asked}));
        Sent command;
        command.cdb = {c.opcode, c.asked, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0, 0};
        command.direction = DataDirection::FromDevice;
        command.transferLength = 256;
        const ScsiReply reply = controller.target->Execute(command);
        ASSERT_EQ(reply.status, 0);
        ASSERT_GE(reply.data.size(), 8u);
        EXPECT_EQ(int{reply.data[4]}, c.format);
        EXPECT_EQ(BigEndian(reply.data, 0, 4), c.entrySize * c.entries.size());
        ASSERT_EQ(reply.data.size(), 8 + c.entrySize * c.entries.size());
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(Hex(reply.data, 8 + c.entrySize * i, c.entrySize), Hex(c.entries[i].data(), c.entrySize));
        }
    }

    ReportPhysicalLunsType2 drives;
    ASSERT_TRUE(drives(controller.device));
    EXPECT_EQ(std::vector<ExtendedLunEntry>(drives.begin(), drives.end()), physical);
    ReportLogicalLunsEx volumes;
    ASSERT_TRUE(volumes(controller.device));
    EXPECT_EQ(std::vector<ExtendedLunEntry>(volumes.begin(), volumes.end()), logical);
    ReportLogicalLuns addresses;
    ASSERT_TRUE(addresses(controller.device));
    ASSERT_EQ(std::distance(addresses.begin(), addresses.end()), 1);
    EXPECT_EQ(Hex(addresses.begin()->data(), 8), Hex(volume.data(), 8));
}

std::vector<std::uint8_t> Page83(std::uint8_t pageLength, std::vector<std::vector<std::uint8_t>> descriptors)
{
    std::vector<std::uint8_t> page = {0x00, 0x83, 0x00, pageLength};
    for (const auto& d : descriptors) {
        page.insert(page.end(), d.begin(), d.end());
    }
    page.resize(std::max<std::size_t>(page.size(), 4 + pageLength), 0);
    return page;
}

const std::vector<std::uint8_t> NAA6 = {0x01, 0x03, 0x00, 0x10, 0x60, 0x01, 0x02, 0x03, 0x04, 0x05,
                                        0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
const std::vector<std::uint8_t> NAA5 = {0x01, 0x03, 0x00, 0x10, 0x50, 0x01, 0x02, 0x03, 0x04, 0x05,
                                        0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
const std::vector<std::uint8_t> VENDOR = {0x02, 0x00, 0x00, 0x04, 0xDE, 0xAD, 0xBE, 0xEF};

TEST(VolumeIdentificationTest, FindsTheNaaAndVendorIdentifiers)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> page;
        bool result;
        const char* naa;
        const char* vendor;
    } const cases[] = {
        {"both", Page83(28, {VENDOR, NAA6}), true, "60 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F",
         "DE AD BE EF 00 00 00 00"},
        {"page too short", Page83(27, {NAA6}), false, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
         "00 00 00 00 00 00 00 00"},
        {"vendor only", Page83(28, {VENDOR, VENDOR, VENDOR, {0x02, 0x00, 0x00, 0x00}}), false,
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "DE AD BE EF 00 00 00 00"},
        {"NAA 5 is not taken", Page83(28, {NAA5, VENDOR}), false, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
         "DE AD BE EF 00 00 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandTest::SgTarget<Sim::SasDrive> volume;
        volume.target->SetVpdPage(0x83, c.page);
        _VolumeIdentifier identifier{};
        VolumeIdentification identification(identifier);
        EXPECT_EQ(identification(volume.device), c.result);
        EXPECT_EQ(Hex(identifier.bNAAIdentifier, 16), c.naa);
        EXPECT_EQ(Hex(identifier.bVendorIdentifier, 8), c.vendor);
    }
}

TEST(VolumeIdentificationTest, AFailedReadIsAFailureWhateverTheRecordHolds)
{
    SgResponder volume([](const Sent&) { return Sim::CheckCondition(Sim::FixedSense(0x02, 0x04, 0x01)); });
    _VolumeIdentifier identifier{};
    identifier.bNAAIdentifier[15] = 1;
    VolumeIdentification identification(identifier);
    EXPECT_FALSE(identification(volume.device));
    EXPECT_EQ(identification.bSenseKey(), 0x02);
    EXPECT_EQ(identifier.bNAAIdentifier[15], 1);
}

// A controller's vendor buffer of `size` bytes stating `stated` as its size.
std::vector<std::uint8_t> SobBuffer(std::uint32_t size, std::uint32_t stated, bool signature)
{
    std::vector<std::uint8_t> buffer(size, 0);
    for (std::uint32_t i = 12; i < size; ++i) {
        buffer[i] = static_cast<std::uint8_t>(i);
    }
    if (signature) {
        buffer[4] = 0xA5;
        buffer[5] = 0xA5;
        buffer[6] = 0x5A;
        buffer[7] = 0x5A;
        Sim::PutBE(buffer.data(), 8, stated, 4);
    } else {
        Sim::PutLE(buffer.data(), 8, stated, 4);
    }
    return buffer;
}

SgResponder::Responder SobAnswer(std::uint32_t size, bool signature)
{
    return [=](const Sent& command) {
        return Sim::DataReply(SobBuffer(size, size, signature), BigEndian(command.cdb, 6, 3));
    };
}

TEST(ReadSOBTest, ReadsUntilTheStatedSizeSettles)
{
    SgResponder controller(SobAnswer(2000, false));
    ReadSOB sob;
    ASSERT_TRUE(sob(controller.device));
    EXPECT_EQ(controller.Cdbs(), (std::vector<std::string>{"3C 05 00 00 00 00 00 04 00 00",
                                                            "3C 05 00 00 00 00 00 07 D0 00"}));
    ASSERT_NE(sob.pBuffer(), nullptr);
    EXPECT_EQ(sob.bufferSize(), 2000u);
    // Without the signature the words stay as received.
    EXPECT_EQ(Hex(sob.pBuffer() + 12, 4), "0C 0D 0E 0F");
    EXPECT_EQ(Hex(sob.pBuffer() + 1996, 4), Hex(SobBuffer(2000, 2000, false).data() + 1996, 4));
}

TEST(ReadSOBTest, BigEndianBuffersAreConverted)
{
    // First word 0: every word is converted.
    SgResponder controller(SobAnswer(2000, true));
    ReadSOB sob;
    ASSERT_TRUE(sob(controller.device));
    EXPECT_EQ(Hex(sob.pBuffer() + 4, 8), "5A 5A A5 A5 D0 07 00 00");
    EXPECT_EQ(Hex(sob.pBuffer() + 1996, 4), "CF CE CD CC");

    // First word other than 0 or 1: only the first 1024 bytes.
    std::uint8_t buffer[2000];
    std::vector<std::uint8_t> answer = SobBuffer(2000, 2000, true);
    answer[3] = 2;
    SgResponder other([&answer](const Sent&) { return Sim::DataReply(answer, 2000); });
    ReadSOB single;
    ASSERT_TRUE(single.sendCommand(other.device, buffer, 2000));
    EXPECT_EQ(Hex(buffer, 4), "02 00 00 00");
    EXPECT_EQ(Hex(buffer + 1020, 4), "FF FE FD FC");
    EXPECT_EQ(Hex(buffer + 1024, 4), "00 01 02 03");
}

TEST(ReadSOBTest, ImpossibleOrUnsettledSizesAreRejected)
{
    struct Case {
        const char* name;
        std::function<std::vector<std::uint8_t>(std::uint32_t asked, int call)> answer;
        std::size_t sends;
    } const cases[] = {
        {"size below the header", [](std::uint32_t asked, int) { return SobBuffer(asked, 8, false); }, 1},
        {"size beyond the CDB", [](std::uint32_t asked, int) { return SobBuffer(asked, 0x1000000, false); }, 1},
        {"size that never settles",
         [](std::uint32_t asked, int call) { return SobBuffer(asked, 2000 + call, false); }, ReadSOB::MAX_READS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        SgResponder controller([&](const Sent& command) {
            const std::uint32_t asked = BigEndian(command.cdb, 6, 3);
            return Sim::DataReply(c.answer(asked, ++calls), asked);
        });
        ReadSOB sob;
        EXPECT_FALSE(sob(controller.device));
        EXPECT_EQ(sob.i32LowLevelStatus(), ScsiCommand::ANSWER_REJECTED);
        EXPECT_EQ(sob.pBuffer(), nullptr);
        EXPECT_EQ(controller.Cdbs().size(), c.sends);
    }
}

TEST(ReadSOBTest, AFailedReadDropsTheBuffer)
{
    int calls = 0;
    auto good = SobAnswer(1024, false);
    SgResponder controller([&](const Sent& command) {
        return ++calls <= 2 ? good(command) : Sim::CheckCondition(Sim::FixedSense(0x05, 0x24, 0x00));
    });
    ReadSOB sob;
    ASSERT_TRUE(sob(controller.device));
    ASSERT_NE(sob.pBuffer(), nullptr);
    EXPECT_FALSE(sob(controller.device));
    EXPECT_EQ(sob.pBuffer(), nullptr);
}

// The mailbox of the auto revision number: each read answers 4 bytes of
// `image` at the offset the last write asked for.
SgResponder::Responder Mailbox(std::vector<std::uint8_t> image)
{
    auto offset = std::make_shared<std::uint8_t>(0);
    return [image, offset](const Sent& command) {
        if (command.cdb[0] == 0x0A) {
            *offset = command.dataOut.at(3);
            return Good();
        }
        std::vector<std::uint8_t> answer = {0x90, 0x02, 0xAC, *offset, 0, 0, 0, 0};
        std::copy_n(image.begin() + *offset, 4, answer.begin() + 3);
        return Good(answer);
    };
}

TEST(ReadAutoRevNumberTest, TakesTheByteAfterTheMarker)
{
    std::vector<std::uint8_t> image(256, 0x20);
    image[100] = 's';
    image[103] = 0x42;
    image[200] = 's';
    SgResponder controller(Mailbox(image));
    _AUTO_REV_NUMBER revision{};
    ReadAutoRevNumber read(revision);
    ASSERT_TRUE(read(controller.device));
    EXPECT_EQ(revision.bRevision, 0x42);
    const std::vector<Sent> sent = controller.node->Commands();
    ASSERT_EQ(sent.size(), 128u);
    EXPECT_EQ(Hex(sent[2].dataOut, 0, 4), "90 02 AC 04");
    EXPECT_EQ(Hex(sent[3].cdb), "08 00 00 90 08 00");
}

TEST(ReadAutoRevNumberTest, NoMarkerLeavesTheRecord)
{
    std::vector<std::uint8_t> image(256, 0x20);
    image[254] = 's';  // too close to the end
    SgResponder controller(Mailbox(image));
    _AUTO_REV_NUMBER revision{};
    revision.bRevision = 0x77;
    ReadAutoRevNumber read(revision);
    EXPECT_FALSE(read(controller.device));
    EXPECT_EQ(revision.bRevision, 0x77);
}

TEST(ChassisSerialNumberTest, WriteWaitsForTheUnit)
{
    struct Case {
        int notReady;
        std::size_t readyPolls;
        std::size_t sleeps;
    } const cases[] = {{0, 1, 2}, {3, 4, 5}, {1000, 59, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notReady);
        int notReady = c.notReady;
        SgResponder controller([&notReady](const Sent& command) {
            if (command.cdb[0] == 0x00 && notReady-- > 0) {
                return Sim::CheckCondition(Sim::FixedSense(0x02, 0x04, 0x01));
            }
            return Good();
        });
        _CHASSIS_SERIAL_NUMBER_PAGE page{};
        std::memcpy(page.sSerialNumber, "CHASSIS0001", 11);
        WriteChassisSerialNumber write(page);
        EXPECT_TRUE(write(controller.device));
        const std::vector<Sent> sent = controller.node->Commands();
        ASSERT_EQ(sent.size(), 1 + c.readyPolls);
        EXPECT_EQ(std::string(sent[0].dataOut.begin(), sent[0].dataOut.begin() + 11), "CHASSIS0001");
        const std::vector<std::uint32_t> sleeps = controller.sim.Sleeps();
        EXPECT_EQ(sleeps.size(), c.sleeps);
        EXPECT_EQ(sleeps, std::vector<std::uint32_t>(c.sleeps, 500));
    }
}

TEST(AccessControlCommands, ParseTheirAnswers)
{
    std::vector<std::uint8_t> acl(2568, 0);
    acl[1] = 0x01;
    acl[3] = 2;
    for (int i = 0; i < 2; ++i) {
        std::uint8_t* record = acl.data() + 8 + 40 * i;
        std::memset(record + 24, 0xA0 + i, 8);
        std::memset(record + 32, 0xB0 + i, 8);
    }
    std::vector<std::uint8_t> hostModes(2588, 0);
    Sim::PutBE(hostModes.data(), 0, 4 + 2 * 20, 4);
    Sim::PutBE(hostModes.data(), 4, 0x01020304, 4);
    hostModes[8] = 7;
    std::memcpy(hostModes.data() + 12, "WINDOWS", 7);
    hostModes[28] = 3;
    std::memcpy(hostModes.data() + 32, "SIXTEEN CHARS OK", 16);
    std::vector<std::uint8_t> hostList(5088, 0);
    Sim::PutBE(hostList.data(), 0, 4 + 40, 4);
    hostList[8] = 2;
    hostList[9] = 0x85;
    std::memset(hostList.data() + 16, 0x11, 8);
    std::memcpy(hostList.data() + 24, "HOST-A", 6);
    Sim::PutBE(hostList.data(), 40, 0x0A0B0C0D, 4);

    SgResponder array([&](const Sent& command) {
        switch (command.cdb[1]) {
        case 0x00:
            return Good(acl);
        case 0x18:
            return Good(hostModes);
        default:
            return Good(hostList);
        }
    });

    bool enabled = false;
    Common::list<SSP1_ACLENTRY> entries;
    SSP1ReportACL report(&enabled, &entries);
    ASSERT_TRUE(report(array.device));
    EXPECT_TRUE(enabled);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(Hex(entries.begin()->bIdentifier1, 8), "B0 B0 B0 B0 B0 B0 B0 B0");
    EXPECT_EQ(Hex(entries.begin()->bIdentifier2, 8), "A0 A0 A0 A0 A0 A0 A0 A0");

    Common::map<std::uint8_t, std::string> modes;
    modes[9] = "stale";
    unsigned int generation = 0;
    ReportHostModes readModes(&modes, &generation);
    ASSERT_TRUE(readModes(array.device));
    EXPECT_EQ(generation, 0x01020304u);
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[7], "WINDOWS");
    EXPECT_EQ(modes[3], "SIXTEEN CHARS OK");

    Common::list<HOST_MODE_ATTRIBUTE> hosts;
    ReportHostAttributes readHosts(&hosts, &generation);
    ASSERT_TRUE(readHosts(array.device));
    ASSERT_EQ(hosts.size(), 1u);
    const HOST_MODE_ATTRIBUTE& host = *hosts.begin();
    EXPECT_EQ(host.bMode, 2);
    EXPECT_EQ(host.bAttribute, 0x85);
    EXPECT_EQ(host.bFlag, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(host.bName), 6), "HOST-A");
    EXPECT_EQ(Hex(reinterpret_cast<const std::uint8_t*>(&host) + 26, 4), "0A 0B 0C 0D");
}

TEST(AccessControlCommands, CountsAreBoundedByTheAnswer)
{
    // Lengths that claim more records than the answer holds, or fewer bytes
    // than the generation field.
    for (std::uint32_t length : {0xFFFFFFFFu, 2u}) {
        SCOPED_TRACE(length);
        SgResponder array([length](const Sent& command) {
            std::vector<std::uint8_t> answer(BigEndian(command.cdb, 10, 4), 0);
            if (answer.size() >= 4) {  // a request shorter than the count gets zeros
                Sim::PutBE(answer.data(), 0, length, 4);
            }
            for (std::size_t i = 8; i < answer.size(); i += 20) {
                answer[i] = static_cast<std::uint8_t>(i / 20);
            }
            return Good(answer);
        });
        Common::map<std::uint8_t, std::string> modes;
        unsigned int generation = 0;
        ReportHostModes readModes(&modes, &generation);
        ASSERT_TRUE(readModes(array.device));
        EXPECT_EQ(modes.size(), length < 4 ? 0u : 129u);
        Common::list<HOST_MODE_ATTRIBUTE> hosts;
        ReportHostAttributes readHosts(&hosts, &generation);
        ASSERT_TRUE(readHosts(array.device));
        EXPECT_EQ(hosts.size(), length < 4 ? 0u : 127u);
        bool enabled = false;
        Common::list<SSP1_ACLENTRY> entries;
        SSP1ReportACL report(&enabled, &entries);
        ASSERT_TRUE(report(array.device));
        // The access control list counts its entries in bytes 2-3.
        EXPECT_EQ(entries.size(), length < 4 ? 2u : 64u);
    }
}

TEST(AccessControlCommands, MaintainHostAttributesBuildsItsParameterList)
{
    SgResponder array([](const Sent&) { return Good(); });
    Common::list<HOST_MODE_ATTRIBUTE> hosts;
    HOST_MODE_ATTRIBUTE host{};
    host.bMode = 5;
    host.bAttribute = 0x7F;
    host.bFlag = 1;
    std::memset(host.bIdentifier, 0x22, 8);
    std::memcpy(host.bName, "HOST-B", 6);
    host.dwValue = 0xFFFFFFFF;
    hosts.push_back(host);
    MaintainHostAttributes maintain(&hosts, "NEWKEY", 0x01020304);
    maintain.HostModeKeyIs("OLDKEY12345");
    ASSERT_TRUE(maintain(array.device));
    const std::vector<std::uint8_t> list = array.node->Commands()[0].dataOut;
    ASSERT_EQ(list.size(), 68u);
    EXPECT_EQ(Hex(list, 0, 28), "00 00 00 00 4F 4C 44 4B 45 59 31 32 4E 45 57 4B 45 59 00 00 00 00 00 00 01 02 03 04");
    EXPECT_EQ(Hex(list, 28, 8), "05 80 00 00 00 00 00 00");
    EXPECT_EQ(Hex(list, 36, 8), "22 22 22 22 22 22 22 22");
    EXPECT_EQ(std::string(list.begin() + 44, list.begin() + 50), "HOST-B");
    EXPECT_EQ(Hex(list, 60, 8), "00 00 00 00 00 00 00 00");
    EXPECT_EQ(Hex(array.node->Commands()[0].cdb, 2, 8), "4F 4C 44 4B 45 59 31 32");
}

}  // namespace

}  // namespace ControllerScsiCommandTest
