#include <gtest/gtest.h>

#include <vector>

#include "command/ControllerFixture.h"
#include "command/controller/LogicalDriveCommand.h"
#include "command/controller/PhysicalDriveCommand.h"
#include "sim/platform/SimulatedPlatform.h"

namespace DriveCommandTest {

using CommandTest::ControllerDevice;
using Bytes = std::vector<std::uint8_t>;

namespace {

class DriveCommandTest : public ::testing::Test {
protected:
    static Bytes statusImage(std::uint32_t total, std::size_t length)
    {
        _LOGICAL_DRIVE_STATUS status{};
        status.dwTotalStructureLength = total;
        return CommandTest::ImageOf(status, length);
    }

};

TEST_F(DriveCommandTest, DriveNumbersAboveByteRangeSpanBothIndexBytes)
{
    ControllerDevice device(64, 512);
    device.controller().SetReadData(0x10, Bytes(512));
    device.controller().SetReadData(0x15, Bytes(3072));

    SenseLogicalDriveCommand<IdentifyLogicalDriveTrait> logical(300);  // 012Ch
    EXPECT_TRUE(logical(device));
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> physical(261);  // 0105h
    EXPECT_TRUE(physical(device));
    NoTransferLogicalDriveCommand<BypassVolumeStateTrait> bypass(300);
    EXPECT_TRUE(bypass(device));
    _LOGICAL_DRIVE_CONFIG config{};
    SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> write(0x1FF, &config, sizeof(config));
    EXPECT_TRUE(write(device));

    auto const calls = device.Calls();
    ASSERT_EQ(4u, calls.size());
    EXPECT_EQ(Bytes({0x26, 0x2C, 0, 0, 0, 0, 0x10, 0x02, 0x00, 0x01}), calls[0].cdb);
    EXPECT_EQ(Bytes({0x26, 0x00, 0x05, 0, 0, 0, 0x15, 0x0C, 0x00, 0x01}), calls[1].cdb);
    EXPECT_EQ(Bytes({0x27, 0x2C, 0, 0, 0, 0, 0x52, 0x00, 0x00, 0x01}), calls[2].cdb);
    EXPECT_EQ(Sim::DataDirection::None, calls[2].direction);
    EXPECT_EQ(Bytes({0x27, 0xFF, 0, 0, 0, 0, 0x51, 0x04, 0x00, 0x01}), calls[3].cdb);
    EXPECT_EQ(1024u, calls[3].dataOut.size());
    // Writes and commands without data keep away from the size record.
    EXPECT_EQ(0u, device.sizes.count(0x51));
    EXPECT_EQ(0u, device.sizes.count(0x52));
}

TEST_F(DriveCommandTest, LargeControllerProbesAndAlwaysSendsAgain)
{
    struct Case {
        std::uint16_t logical, physical;
        std::uint32_t total;
        std::size_t sends;
        std::uint32_t recorded, secondBuffer;
    };
    Case const cases[] = {
        {64, 128, 5000, 2, 5000, 5000},  // grows
        {32, 128, 5000, 1, 3584, 3584},  // small controller: no probe
        {8, 256, 2048, 2, 2048, 3584},   // smaller report: the buffer keeps its size, still sent again
        {64, 128, 0, 2, 3584, 3584},     // no report: default recorded, still sent again
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.logical << "/" << c.physical << " total " << c.total);
        ControllerDevice device(c.logical, c.physical);
        device.controller().SetReadData(0x12, statusImage(c.total, 5000));
        SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> command(3);
        EXPECT_TRUE(command(device));
        auto const calls = device.Calls(0x12);
        ASSERT_EQ(c.sends, calls.size());
        EXPECT_EQ(3584u, calls[0].bufferLength);
        EXPECT_EQ(c.secondBuffer, calls.back().bufferLength);
        EXPECT_EQ(c.recorded, device.sizes[0x12]);

        // Any later read of the opcode on that controller: one send.
        device.ClearCalls();
        SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> later(4);
        EXPECT_TRUE(later(device));
        ASSERT_EQ(1u, device.Calls().size());
        EXPECT_EQ(std::max<std::uint32_t>(c.recorded, 3584), device.Calls()[0].bufferLength);
    }
}

TEST_F(DriveCommandTest, ProbeReadsTheLengthOfTheTraitsOwnStructure)
{
    ControllerDevice device(8, 256);
    _MIRROR_DRIVE_PAIR_INFO pairs{};
    pairs.dwTotalStructureLength = 2000;
    device.controller().SetReadData(0x5D, CommandTest::ImageOf(pairs, 2000));
    SenseLogicalDriveCommand<MirrorDrivePairInfoTrait> mirror(1);
    EXPECT_TRUE(mirror(device));
    EXPECT_EQ(2000u, device.sizes[0x5D]);
    EXPECT_EQ(2u, device.Calls().size());

    // A structure without a length member is never probed.
    device.controller().SetReadData(0x10, Bytes(512));
    SenseLogicalDriveCommand<IdentifyLogicalDriveTrait> identify(1);
    EXPECT_TRUE(identify(device));
    EXPECT_EQ(1u, device.Calls(0x10).size());
}

TEST_F(DriveCommandTest, RetriedReadProbesOnlyOnTheFirstAttempt)
{
    ControllerDevice device(64, 512);
    device.controller().SetReadData(0x12, statusImage(5000, 5000));
    // The probe succeeds, the read after it meets a unit attention.
    Sim::ScsiReply probeAnswer;
    probeAnswer.data = statusImage(5000, 3584);
    device.controller().QueueReply(probeAnswer);
    device.FailNextWithSense(1, 0x06, 0x29, 0x00);
    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> command(0);
    EXPECT_TRUE(command(device));
    auto const calls = device.Calls(0x12);
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ(5000u, calls[1].bufferLength);
    EXPECT_EQ(5000u, calls[2].bufferLength);
}

TEST_F(DriveCommandTest, ImpossibleReportedLengthFailsTheLogicalDriveRead)
{
    ControllerDevice device(64, 512);
    device.controller().SetReadData(0x50, CommandTest::ImageOf([] {
        _LOGICAL_DRIVE_CONFIG config{};
        config.dwTotalStructureLength = 0x10000;
        return config;
    }()));
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> command(2);
    EXPECT_FALSE(command(device));
    EXPECT_EQ(BmicCommand::ANSWER_REJECTED, command.i32LowLevelStatus());
    EXPECT_EQ(1u, device.Calls().size());
    EXPECT_EQ(1024u, device.sizes[0x50]);
}

TEST_F(DriveCommandTest, BlockReadWithOverrideCountsBlocksInTheCDB)
{
    ControllerDevice device;
    device.controller().SetReadData(0x20, Bytes(4096, 0xEE));
    SenseLogicalDriveCommand<ReadLogicalDriveTrait<_READ_WRITE_BUFFER_4K>> read(1, 1);
    EXPECT_TRUE(read(device));
    auto const call = device.Calls()[0];
    EXPECT_EQ(Bytes({0x26, 0x01, 0, 0, 0, 0, 0x20, 0x00, 0x01, 0x00}), call.cdb);
    EXPECT_EQ(4096u, call.bufferLength);
    EXPECT_EQ(0xEE, reinterpret_cast<std::uint8_t const*>(read.buffer().get())[4095]);
}

TEST_F(DriveCommandTest, PhysicalDriveWriteCarriesTheIndex)
{
    ControllerDevice device;
    std::uint8_t const status[4] = {1, 2, 3, 4};
    SetPhysicalDriveCommand<SetDeferredUpdateStatusTrait, false> write(0x0203, status, sizeof(status));
    EXPECT_TRUE(write(device));
    auto const call = device.Calls()[0];
    EXPECT_EQ(Bytes({0x27, 0x00, 0x03, 0, 0, 0, 0x37, 0x00, 0x04, 0x02}), call.cdb);
    EXPECT_EQ(Bytes({1, 2, 3, 4}), call.dataOut);
}

}  // namespace

}  // namespace DriveCommandTest
