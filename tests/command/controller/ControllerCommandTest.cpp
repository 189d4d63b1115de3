#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "command/ControllerFixture.h"
#include "command/controller/GetSenseFeaturePages.h"
#include "command/controller/NoTransferControllerCommand.h"
#include "command/controller/PowerCommands.h"
#include "command/controller/SenseControllerCommand.h"
#include "command/controller/SetControllerCommand.h"
#include "command/controller/SubCommandClasses.h"
#include "sim/platform/SimulatedPlatform.h"

namespace ControllerCommandTest {

using CommandTest::ControllerDevice;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes cdbOf(CommandTest::Call const& call)
{
    return call.cdb;
}

class ControllerCommandTest : public ::testing::Test {
protected:
    // An identify-controller answer that reports `total` as its length, in
    // an image of `imageLength` bytes whose last byte is marked.
    void identifyAnswer(std::uint32_t total, std::size_t imageLength)
    {
        _IDENTIFY_CONTROLLER identify{};
        identify.dwTotalStructureLength = total;
        identify.bConfiguredLogicalDrives = 7;
        Bytes image = CommandTest::ImageOf(identify, imageLength);
        image.back() = 0xA5;
        device.controller().SetReadData(0x11, image);
    }

    ControllerDevice device;
};

TEST_F(ControllerCommandTest, FirstReadLearnsTheReportedLengthOncePerController)
{
    identifyAnswer(2048, 2048);
    SenseControllerCommand<IdentifyControllerTrait> first;
    EXPECT_TRUE(first(device));
    auto calls = device.Calls(0x11);
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(1024u, calls[0].bufferLength);
    EXPECT_EQ(1024u, calls[0].transferLength());
    EXPECT_EQ(2048u, calls[1].bufferLength);
    EXPECT_EQ(2048u, calls[1].transferLength());
    EXPECT_EQ(2048u, device.sizes[0x11]);
    ASSERT_EQ(2048u, first.buffer().byteSize());
    EXPECT_EQ(7, first.buffer()->bConfiguredLogicalDrives);
    EXPECT_EQ(0xA5, reinterpret_cast<unsigned char const*>(first.buffer().get())[2047]);

    // Every later read of the opcode on that controller: one send, learned size.
    device.ClearCalls();
    SenseControllerCommand<IdentifyControllerTrait> second;
    EXPECT_TRUE(second(device));
    calls = device.Calls(0x11);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(2048u, calls[0].bufferLength);
    EXPECT_EQ(Bytes({0x26, 0, 0, 0, 0, 0, 0x11, 0x08, 0x00, 0}), cdbOf(calls[0]));
}

TEST_F(ControllerCommandTest, ReportedLengthWithinTheBufferNeedsNoSecondSend)
{
    for (std::uint32_t total : {0u, 1024u, 512u}) {
        ControllerDevice fresh;
        _IDENTIFY_CONTROLLER identify{};
        identify.dwTotalStructureLength = total;
        fresh.controller().SetReadData(0x11, CommandTest::ImageOf(identify));
        SenseControllerCommand<IdentifyControllerTrait> command;
        EXPECT_TRUE(command(fresh));
        EXPECT_EQ(1u, fresh.Calls().size()) << total;
        EXPECT_EQ(total == 0 ? 1024u : total, fresh.sizes[0x11]);
        EXPECT_EQ(1024u, command.buffer().byteSize());
    }
}

TEST_F(ControllerCommandTest, FailedProbeKeepsTheDefaultAndTheRetrySendsNormally)
{
    identifyAnswer(2048, 2048);
    device.FailNextWithSense(1, 0x06, 0x29, 0x00);
    SenseControllerCommand<IdentifyControllerTrait> command;
    EXPECT_TRUE(command(device));
    auto const calls = device.Calls(0x11);
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(1024u, calls[1].bufferLength);
    EXPECT_EQ(1024u, device.sizes[0x11]);
}

TEST_F(ControllerCommandTest, ReadsSharingAnOpcodeShareItsSize)
{
    device.controller().SetReadData(0x43, Bytes(8192, 0x43));
    SenseControllerCommand<KorratLocalNVRAMTrait> korrat;
    EXPECT_TRUE(korrat(device));
    SenseControllerCommand<HalvikLocalNVRAMTrait> halvik;
    EXPECT_TRUE(halvik(device));
    auto const calls = device.Calls(0x43);
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(8192u, calls[1].bufferLength);
    EXPECT_EQ(8192u, halvik.buffer().byteSize());

    // A smaller record never shrinks a larger buffer.
    device.controller().SetReadData(0xEE, Bytes(17, 1));
    GetDefaultPowerMode defaultMode;
    EXPECT_TRUE(defaultMode(device));
    GetPowerMode mode;
    EXPECT_TRUE(mode(device));
    EXPECT_EQ(1u, device.sizes[0xEE]);
    auto const power = device.Calls(0xEE);
    ASSERT_EQ(2u, power.size());
    EXPECT_EQ(1u, power[0].bufferLength);
    EXPECT_EQ(3u, power[0].cdbParameter());
    EXPECT_EQ(17u, power[1].bufferLength);
    EXPECT_EQ(1u, power[1].cdbParameter());
}

TEST_F(ControllerCommandTest, AnImpossibleReportedLengthFailsTheCommand)
{
    identifyAnswer(70000, 1024);  // more than the CDB's transfer length can carry
    SenseControllerCommand<IdentifyControllerTrait> command;
    EXPECT_FALSE(command(device));
    EXPECT_EQ(1u, device.Calls().size());
    EXPECT_EQ(BmicCommand::ANSWER_REJECTED, command.i32LowLevelStatus());
    EXPECT_STREQ("ATTR_VALUE_STATUS_COMMUNICATION_ERROR", command.statusDescription());
    EXPECT_EQ(1024u, device.sizes[0x11]);
    EXPECT_EQ(1024u, command.buffer().byteSize());
}

TEST_F(ControllerCommandTest, AShortAnswerFailsAndTeachesNothing)
{
    _IDENTIFY_CONTROLLER identify{};
    identify.dwTotalStructureLength = 2048;  // lies past the 100 bytes that come back
    Bytes image = CommandTest::ImageOf(identify);
    std::fill(image.begin(), image.begin() + 100, 0x77);
    image.resize(100);
    Sim::ScsiReply shortReply;
    shortReply.data = image;
    device.controller().QueueReply(shortReply);

    // Without its length member the structure is whole at its own size.
    SenseControllerCommand<IdentifyControllerTrait> command;
    EXPECT_FALSE(command(device));
    EXPECT_EQ(2, command.wCommandStatus());
    EXPECT_TRUE(command.isShortAnswer());
    EXPECT_EQ(100u, command.dwBytesReceived());
    EXPECT_EQ(1024u, command.dwBytesNeeded());
    EXPECT_STREQ("ATTR_VALUE_STATUS_FAILURE", command.statusDescription());
    EXPECT_EQ(1u, device.Calls().size());
    EXPECT_EQ(1024u, device.sizes[0x11]);
}

TEST_F(ControllerCommandTest, LengthsTheCDBCannotCarryAreRefusedUnsent)
{
    // A write of more than 65535 bytes without a transfer-length override.
    SetControllerCommand<WriteDeferredUpdateTrait> write(Bytes(70000, 1).data(), 70000);
    EXPECT_FALSE(write(device));
    EXPECT_EQ(BmicCommand::REQUEST_REFUSED, write.i32LowLevelStatus());

    // A read size recorded beyond what the CDB carries.
    device.sizes[0x64] = 100000;
    SenseControllerCommand<SenseControllerParametersTrait> read;
    EXPECT_FALSE(read(device));
    EXPECT_EQ(BmicCommand::REQUEST_REFUSED, read.i32LowLevelStatus());
    EXPECT_EQ(512u, read.buffer().byteSize());

    EXPECT_TRUE(device.Calls().empty());
}

TEST_F(ControllerCommandTest, WritesAndCommandsWithoutDataNeverConsultTheRecord)
{
    Bytes chunk(32768);
    for (std::size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = static_cast<std::uint8_t>(i * 7);
    SetControllerCommand<WriteDeferredUpdateTrait> write(chunk.data(), chunk.size(), 0x12345678, 0x02);
    EXPECT_TRUE(write(device));

    NoTransferControllerCommand<FlashControllerFirmwareTrait> flash(2);
    EXPECT_TRUE(flash(device));

    auto const calls = device.Calls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(Bytes({0x27, 0x00, 0x12, 0x34, 0x56, 0x78, 0x36, 0x80, 0x00, 0x02}), cdbOf(calls[0]));
    EXPECT_EQ(chunk, calls[0].dataOut);
    EXPECT_EQ(Bytes({0x27, 0, 0, 0, 0, 0x02, 0xF7, 0, 0, 0}), cdbOf(calls[1]));
    EXPECT_EQ(Sim::DataDirection::None, calls[1].direction);
    ASSERT_EQ(2u, device.sent.size());
    EXPECT_FALSE(device.sent[1].hasData);
    EXPECT_EQ(0u, device.sent[1].dataLength);
    EXPECT_TRUE(device.sizes.empty());
}

TEST_F(ControllerCommandTest, TransferLengthOverrideGoesIntoTheCDB)
{
    device.controller().SetReadData(0x46, Bytes(256, 0x5A));
    SenseControllerCommand<NVRAMPassThroughTrait> read(0x51000000, 0, 256);
    EXPECT_TRUE(read(device));
    auto const calls = device.Calls(0x46);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(Bytes({0x26, 0, 0x51, 0, 0, 0, 0x46, 0x01, 0x00, 0}), cdbOf(calls[0]));
    EXPECT_EQ(256u, calls[0].bufferLength);
}

TEST_F(ControllerCommandTest, CatalogueValuesReachTheCDB)
{
    for (std::uint8_t op : {0x61, 0xD0, 0x65, 0x1E})
        device.controller().SetReadData(op, Bytes(512));

    GetSenseFeaturePages features;
    SenseControllerCommand<NotifyOnEventTrait> notify(0x18001);
    SenseControllerCommand<SenseBusParametersTrait> bus(3);
    SenseEncryptionClass<SenseControllerCommand<SenseEncryptionKeyManagerStatusTrait>,
                         SenseEncryptionKeyManagerStatusTrait, 10>
        keyManager;
    SenseEncryptionClass<SenseControllerCommand<SenseEncryptionFeaturesAttributesTrait>,
                         SenseEncryptionFeaturesAttributesTrait, 13>
        features2;
    keyManager.SetCDBParameter(0x77);  // the sub-page is stored again at every send
    EXPECT_TRUE(features(device));
    EXPECT_TRUE(notify(device));
    EXPECT_TRUE(bus(device));
    EXPECT_TRUE(keyManager(device));
    EXPECT_TRUE(features2(device));

    auto const calls = device.Calls();
    ASSERT_EQ(5u, calls.size());  // the bus parameters' probe is the read: its answer reports no length
    EXPECT_EQ(Bytes({0x26, 0, 0xFF, 0xFF, 0x00, 0x00, 0x61, 0x02, 0x00, 0}), cdbOf(calls[0]));
    EXPECT_EQ(Bytes({0x26, 0, 0x00, 0x01, 0x80, 0x01, 0xD0, 0x02, 0x00, 0}), cdbOf(calls[1]));
    EXPECT_EQ(Bytes({0x26, 0, 0x00, 0x00, 0x00, 0x03, 0x65, 0x06, 0x00, 0}), cdbOf(calls[2]));
    EXPECT_EQ(1536u, calls[2].bufferLength);
    EXPECT_EQ(Bytes({0x26, 0, 0x00, 0x00, 0x00, 0x0A, 0x1E, 0x02, 0x00, 0}), cdbOf(calls[3]));
    EXPECT_EQ(Bytes({0x26, 0, 0x00, 0x00, 0x00, 0x0D, 0x1E, 0x02, 0x00, 0}), cdbOf(calls[4]));
}

TEST_F(ControllerCommandTest, CopiesOwnTheirBuffers)
{
    _MAINTENANCE_OPERATION operation{};
    operation.dwDuration = 5;
    SetControllerCommand<SetMaintenanceTrait> original(&operation, sizeof(operation));
    SetControllerCommand<SetMaintenanceTrait> copy(original);
    copy.buffer()->dwDuration = 9;
    EXPECT_EQ(5u, original.buffer()->dwDuration);
    EXPECT_NE(original.buffer().get(), copy.buffer().get());
    EXPECT_TRUE(copy(device));
    EXPECT_EQ(9, device.Calls()[0].dataOut[0]);
}

}  // namespace

}  // namespace ControllerCommandTest
