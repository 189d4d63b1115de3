#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "command/SimulatedDevices.h"
#include "command/ata/ATAIdentify.h"
#include "command/ata/ATAReadLogExt.h"
#include "command/ata/ATARequestSense.h"
#include "command/ata/ATASanitize.h"
#include "sim/targets/SasDrive.h"

namespace AtaCommandTest {

using CommandTest::ControllerTarget;
using CommandTest::Hex;
using Interface::SysMod::Command::ATARequest;

namespace {

// An ATA device answering from a function.
class FakeAtaDevice : public ATADevice {
public:
    explicit FakeAtaDevice(std::function<bool(ATARequest&)> handler) : m_handler(std::move(handler)) {}
    bool sendATACommand(ATACommand& command) const override { return m_handler(command.Request()); }

private:
    std::function<bool(ATARequest&)> m_handler;
};

// Each command's registers, as the ATA PASS-THROUGH (16) CDB that reached
// the drive carries them: features (3, 4), count (5, 6), LBA low (7, 8),
// mid (9, 10), high (11, 12), device (13), command (14).
TEST(AtaCommands, SendTheirRegisters)
{
    static std::uint8_t log[1024];
    struct Case {
        const char* name;
        std::function<std::unique_ptr<ATACommand>()> make;
        const char* cdb;
    } const cases[] = {
        {"IDENTIFY DEVICE", [] { return std::make_unique<ATAIdentify>(); },
         "85 09 2E 00 00 00 01 00 00 00 00 00 00 00 EC 00"},
        {"READ LOG EXT", [] { return std::make_unique<ATAReadLogExt>(0x04, 0x08, 2, log, 1024); },
         "85 09 2E 00 00 00 02 00 04 00 08 00 00 00 2F 00"},
        {"REQUEST SENSE DATA EXT", [] { return std::make_unique<ATARequestSense>(); },
         "85 07 26 00 00 00 00 00 00 00 00 00 00 00 0B 00"},
        {"OVERWRITE EXT", [] { return std::make_unique<ATASanitizeOverwrite>(false); },
         "85 07 26 00 14 00 01 00 00 57 00 4F 00 00 B4 00"},
        {"OVERWRITE EXT, failure mode", [] { return std::make_unique<ATASanitizeOverwrite>(true); },
         "85 07 26 00 14 00 11 00 00 57 00 4F 00 00 B4 00"},
        {"CRYPTO SCRAMBLE EXT", [] { return std::make_unique<ATASanitizeCryptoScramble>(false); },
         "85 07 26 00 11 00 00 43 70 00 79 00 72 00 B4 00"},
        {"CRYPTO SCRAMBLE EXT, failure mode", [] { return std::make_unique<ATASanitizeCryptoScramble>(true); },
         "85 07 26 00 11 00 10 43 70 00 79 00 72 00 B4 00"},
        {"BLOCK ERASE EXT", [] { return std::make_unique<ATASanitizeBlockErase>(false); },
         "85 07 26 00 12 00 00 42 72 00 45 00 6B 00 B4 00"},
        {"BLOCK ERASE EXT, failure mode", [] { return std::make_unique<ATASanitizeBlockErase>(true); },
         "85 07 26 00 12 00 10 42 72 00 45 00 6B 00 B4 00"},
        {"SANITIZE STATUS EXT", [] { return std::make_unique<ATAGetSanitizeStatus>(); },
         "85 07 26 00 00 00 00 00 00 00 00 00 00 00 B4 00"},
        {"SANITIZE STATUS EXT, clear failure", [] { return std::make_unique<ATAClearFailedSanitize>(); },
         "85 07 26 00 00 00 01 00 00 00 00 00 00 00 B4 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerTarget<Sim::SasDrive> drive;
        std::unique_ptr<ATACommand> command = c.make();
        EXPECT_TRUE(command->PassThrough());
        (*command)(drive.device);
        ASSERT_EQ(drive.target->Commands().size(), 1u);
        EXPECT_EQ(Hex(drive.target->Commands()[0].cdb), c.cdb);
    }
}

// IDENTIFY DEVICE data as a drive sends it: strings two characters per
// word, the first in the high byte; the 48-bit sector count little-endian.
std::vector<std::uint8_t> IdentifyData()
{
    std::vector<std::uint8_t> data(512, 0);
    auto put = [&data](std::size_t offset, const std::string& text) {
        for (std::size_t i = 0; i + 1 < text.size() + 1; i += 2) {
            data[offset + i] = static_cast<std::uint8_t>(i + 1 < text.size() ? text[i + 1] : ' ');
            data[offset + i + 1] = static_cast<std::uint8_t>(text[i]);
        }
    };
    put(20, "SERIAL0123456789ABCD");
    put(46, "FW01.002");
    put(54, "SIM SATA MODEL NUMBER 0001              ");
    put(216, "\x50\x01\x23\x45\x67\x89\xAB\xCD");
    const std::uint64_t sectors = 0x0000123456789ABCull;
    for (int i = 0; i < 8; ++i) {
        data[200 + i] = static_cast<std::uint8_t>(sectors >> (8 * i));
    }
    data[0] = 0x40;
    data[1] = 0x00;
    return data;
}

TEST(ATAIdentifyTest, PutsTheDataIntoHostOrder)
{
    ControllerTarget<Sim::SasDrive> drive;
    drive.target->SetIdentifyData(IdentifyData());
    ATAIdentify identify;
    ASSERT_TRUE(identify(drive.device));
    const unsigned char* data = identify.result().get();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data + 20), 20), "SERIAL0123456789ABCD");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data + 46), 8), "FW01.002");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data + 54), 26), "SIM SATA MODEL NUMBER 0001");
    EXPECT_EQ(Hex(data + 216, 8), "50 01 23 45 67 89 AB CD");
    std::uint64_t sectors;
    std::memcpy(&sectors, data + 200, sizeof sectors);
    EXPECT_EQ(sectors, 0x0000123456789ABCull);
    // Words outside the string fields stay as sent.
    EXPECT_EQ(Hex(data, 2), "40 00");
    EXPECT_EQ(identify.ResultRegisters(), "00 00 00 00 00 00 00 00 00 00 50");
}

TEST(ATAIdentifyTest, AFailedIdentifyIsNotConverted)
{
    ControllerTarget<Sim::SasDrive> drive;
    Sim::AtaRegisters aborted{};
    aborted[0] = 0x04;
    aborted[10] = 0x51;
    drive.target->SetAtaAnswer(0xEC, aborted, IdentifyData());
    ATAIdentify identify;
    EXPECT_FALSE(identify(drive.device));
    // The data that arrived are left as the drive sent them.
    EXPECT_EQ(Hex(identify.result().get() + 20, 4), Hex(IdentifyData().data() + 20, 4));
    EXPECT_EQ(identify.ResultRegisters(), "04 00 00 00 00 00 00 00 00 00 51");
    EXPECT_EQ(identify.ResultRegisters().size(), 32u);
}

TEST(ATAIdentifyTest, AShortAnswerFails)
{
    // The drive completes the command but only 8 of its 512 bytes arrive;
    // the residual the controller reports says so.
    ControllerTarget<Sim::SasDrive> drive;
    Sim::AtaRegisters good{};
    good[10] = 0x50;
    std::vector<std::uint8_t> data = IdentifyData();
    data.resize(8);
    drive.target->SetAtaAnswer(0xEC, good, data);
    ATAIdentify identify;
    EXPECT_FALSE(identify(drive.device));
    EXPECT_TRUE(identify.isShortAnswer());
    EXPECT_EQ(identify.dwBytesReceived(), 8u);
    EXPECT_EQ(identify.dwBytesNeeded(), 512u);

    // A road that reports no count brings the whole buffer.
    FakeAtaDevice silent([](ATARequest&) { return true; });
    EXPECT_TRUE(identify(silent));
    EXPECT_FALSE(identify.isShortAnswer());
}

TEST(ATAIdentifyTest, ACopiedCommandReadsIntoItsOwnBuffer)
{
    ControllerTarget<Sim::SasDrive> drive;
    drive.target->SetIdentifyData(IdentifyData());
    ATAIdentify original;
    ATAIdentify copy = original;
    ASSERT_TRUE(copy(drive.device));
    EXPECT_EQ(original.result().get()[20], 0);
    EXPECT_EQ(copy.result().get()[20], 'S');
}

TEST(ATASanitizeStatusTest, ReadsTheReturnedRegisters)
{
    ControllerTarget<Sim::SasDrive> drive;
    // error, count 15:8, 7:0, LBA low 15:8, 7:0, mid 15:8, 7:0, high 15:8, 7:0, device, status
    drive.target->SetAtaAnswer(0xB4, {0x00, 0x12, 0x34, 0x00, 0x80, 0x00, 0x40, 0x40, 0x00, 0x40, 0x50});
    ATAGetSanitizeStatus status;
    ASSERT_TRUE(status(drive.device));
    EXPECT_EQ(status.GetCount(), 0x1234);
    EXPECT_EQ(status.GetLBA(), 0x4080);
    EXPECT_TRUE(status.GetUpperCount());
    EXPECT_FALSE(status.isCommandAborted());
    EXPECT_FALSE(status.isFixedFormat());
    EXPECT_TRUE(status.NoCache());

    ControllerTarget<Sim::SasDrive> refusing;
    ATASanitizeBlockErase erase(false);
    EXPECT_FALSE(erase(refusing.device));
    EXPECT_TRUE(erase.isCommandAborted());
    ATAClearFailedSanitize clear;
    EXPECT_FALSE(clear(refusing.device));
    EXPECT_TRUE(clear.isCommandAborted());
}

TEST(ATASanitizeStatusTest, FixedFormatIsResponseCode70hOr71h)
{
    for (auto [code, fixed] : {std::pair<int, bool>{0x70, true}, {0x71, true}, {0xF0, false}, {0x72, false}}) {
        SCOPED_TRACE(code);
        FakeAtaDevice device([code = code](ATARequest& request) {
            request.senseResponseCode = static_cast<std::uint8_t>(code);
            return true;
        });
        ATAGetSanitizeStatus status;
        status(device);
        EXPECT_EQ(status.isFixedFormat(), fixed);
    }
}

TEST(AtaCommandBase, EachSendStartsClearAndCarriesTheTimeout)
{
    std::vector<std::uint32_t> timeouts;
    bool fail = true;
    FakeAtaDevice device([&](ATARequest& request) {
        timeouts.push_back(request.timeout);
        if (fail) {
            request.lowLevelStatus = 5;
            request.resultRegisters[0] = 0x04;
        }
        return !fail;
    });
    ATARequestSense sense;
    sense.SetTimeout(15);
    EXPECT_FALSE(sense(device));
    EXPECT_EQ(sense.i32LowLevelStatus(), 5);
    EXPECT_TRUE(sense.isCommandAborted());
    fail = false;
    EXPECT_TRUE(sense(device));
    EXPECT_EQ(sense.i32LowLevelStatus(), 0);
    EXPECT_FALSE(sense.isCommandAborted());
    EXPECT_EQ(timeouts, (std::vector<std::uint32_t>{15, 15}));
    EXPECT_STREQ(sense.statusDescription(), "");
    EXPECT_FALSE(sense.hasStatusDescription());
}

// A CHECK CONDITION's sense reaches the command, in a buffer lent for the
// send when the caller gave none; the lent buffer ends with the send, before
// the post-processing (which may copy the request out); a caller's buffer
// is used and stays; another status, or a later good send, leaves no sense.
TEST(AtaCommandBase, KeepsTheSenseOfACheckConditionInABufferOfTheSend)
{
    class Recorder : public ATACommand {
    public:
        void PostProcessCommand() override { senseAfterSend = Request().sense; }
        std::uint8_t* senseAfterSend = nullptr;
    };
    std::uint8_t status = 0x02;
    std::vector<std::uint32_t> lengths;
    FakeAtaDevice device([&](ATARequest& request) {
        lengths.push_back(request.senseLength);
        request.scsiStatus = status;
        if (request.sense == nullptr || request.senseLength < 14) {
            return false;
        }
        std::uint8_t const fixed[14] = {0x70, 0, 0x03, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0x11, 0x02};
        std::memcpy(request.sense, fixed, sizeof fixed);
        return true;
    });
    Recorder command;
    EXPECT_TRUE(command(device));
    EXPECT_EQ((std::vector<std::uint8_t>{0x03, 0x11, 0x02}),
              (std::vector<std::uint8_t>{command.Sense().senseKey, command.Sense().asc, command.Sense().ascq}));
    EXPECT_EQ(command.senseAfterSend, nullptr);
    EXPECT_EQ(command.Request().sense, nullptr);
    EXPECT_EQ(command.Request().senseLength, 0u);
    std::uint8_t own[32] = {};
    command.Request().sense = own;
    command.Request().senseLength = sizeof own;
    EXPECT_TRUE(command(device));
    EXPECT_EQ(command.senseAfterSend, own);
    EXPECT_EQ(own[12], 0x11);
    EXPECT_EQ(command.Sense().asc, 0x11);
    status = 0x08;
    EXPECT_TRUE(command(device));
    EXPECT_EQ(command.Sense().senseKey, 0);
    EXPECT_EQ(lengths, (std::vector<std::uint32_t>{ATACommand::SENSE_BUFFER_LENGTH, 32, 32}));
}

TEST(SwapBytesTest, SwapsWholeWordsOnly)
{
    struct Case {
        std::uint32_t length;
        const char* result;
    } const cases[] = {{0, "01 02 03 04 05 06"}, {1, "01 02 03 04 05 06"}, {5, "02 01 04 03 05 06"},
                       {6, "02 01 04 03 06 05"}};
    for (const Case& c : cases) {
        std::uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
        SwapBytes(bytes, c.length);
        EXPECT_EQ(Hex(bytes, 6), c.result) << c.length;
    }
}

}  // namespace

}  // namespace AtaCommandTest
