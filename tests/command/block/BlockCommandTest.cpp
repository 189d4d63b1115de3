/*
 * Checks that running a logical I/O or SMP command reports failure when the device call itself
 * returns true but leaves a non-zero lowLevelStatus in the request.
 */
#include <cerrno>
#include <cstdint>

#include <gtest/gtest.h>

#include "command/FakeDevices.h"
#include "command/block/LogicalIOCommand.h"
#include "command/block/LogicalIODevice.h"
#include "command/scsi/SMPCommand.h"

namespace BlockCommandTest {

using CommandTest::FakeScsiDevice;
using Interface::SysMod::Command::SCSIRequest;

namespace {

TEST(LogicalIOAndSMPCommands, AStatusWrittenBackIsAFailure)
{
    struct Device : LogicalIODevice {
        bool sendLogicalIOCommand(LogicalIOCommand& command) const override
        {
            command.Request().lowLevelStatus = status;
            return true;
        }
        std::uint32_t status = 0;
    } device;
    std::uint8_t buffer[512];
    // The last two arguments are block size and block address, here 0 and 7.
    LogicalIOCommand read(false, buffer, sizeof buffer, 0, 7);
    EXPECT_EQ(read.Request().transferType, Interface::SysMod::Command::TRANSFER_TYPE_IN);
    EXPECT_EQ(read.Request().logicalBlockAddress, 7u);
    EXPECT_TRUE(read(device));
    // Only the status changes, so it alone turns the same read from success to failure.
    device.status = EIO;
    EXPECT_FALSE(read(device));
    // Never sent, only inspected, so the 512-byte buffer need not hold a 4096-byte block.
    LogicalIOCommand write(true, buffer, sizeof buffer, 4096, 0);
    EXPECT_EQ(write.Request().transferType, Interface::SysMod::Command::TRANSFER_TYPE_OUT);
    EXPECT_EQ(write.Request().blockSize, 4096);

    FakeScsiDevice expander([](SCSIRequest&) { return true; });
    std::uint32_t smpStatus = 0;
    // Captured by reference, so setting smpStatus to 5 later changes what this installed handler
    // writes back.
    expander.smpHandler = [&smpStatus](Interface::SysMod::Command::SMPRequest& request) {
        request.lowLevelStatus = smpStatus;
        return true;
    };
    SMPCommand smp;
    EXPECT_TRUE(smp(expander));
    smpStatus = 5;
    EXPECT_FALSE(smp(expander));
}

}  // namespace

}  // namespace BlockCommandTest
