/*
 * Runs commands against a simulated controller and compares the CDB, direction and buffer length
 * that reach it with fixed expectations. Reads need an answer registered for their opcode first,
 * which answerReads does; writes need none. The device logs its calls in order and also keeps a
 * record of sizes by opcode. The later tests check which commands enter that record and which
 * leave it untouched.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "command/ControllerFixture.h"
#include "command/controller/ControllerCacheCommands.h"
#include "command/controller/ControllerInterfaceInfo.h"
#include "command/controller/GetManufacturingData.h"
#include "command/firmware/OnlineFirmwareActivation.h"
#include "command/controller/PhysicalDriveSubCommands.h"
#include "command/controller/SenseDebugLogInfo.h"
#include "command/controller/SenseSensorInfoTemps.h"
#include "command/controller/SubCommandClasses.h"
#include "sim/controllers/BmicController.h"

namespace SpecialisedCommandTest {

using CommandTest::ControllerDevice;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Two digits per byte with single spaces between, the form of the expected CDB strings: {0x26,
// 0x01} becomes "26 01". The largest piece, a space and two digits, fills the four characters of
// the buffer with its terminator.
std::string hex(Bytes const& bytes)
{
    std::string text;
    char piece[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(piece, sizeof(piece), i == 0 ? "%02X" : " %02X", bytes[i]);
        text += piece;
    }
    return text;
}

// The controller answers each read of these opcodes with a few bytes.
void answerReads(ControllerDevice& device, std::initializer_list<std::uint8_t> opcodes)
{
    for (std::uint8_t opcode : opcodes) {
        // Two bytes are far fewer than the commands ask for, yet the sends are expected to
        // succeed: these tests look at the request and not at the content of the answer.
        device.controller().SetReadData(opcode, {opcode, 0x01});
    }
}

TEST(SpecialisedCommands, SubCommandsAndAddressesReachTheCDB)
{
    // The call is kept as a function so that each command is built and sent only once its own
    // fresh device exists.
    struct Case {
        char const* name;
        std::function<bool(BMICDevice&)> run;
        char const* cdb;
        Sim::DataDirection direction;
        std::uint32_t bufferLength;
    };
    using Sim::DataDirection;
    // Byte 0 is 26 for a read and 27 for a write, byte 6 the opcode, and bytes 7 and 8 the length,
    // high byte first: 05 EC is 1516. Drive numbers above 255 are split: drive 300 is 0x012C, with
    // 2C in byte 2 and 01 in byte 9. The debug log piece puts its offset in bytes 2 to 5, so 32768
    // appears as 00 00 80 00.
    Case const cases[] = {
        {"MNP statistics of drive 300", [](BMICDevice& d) { return SenseMNPStatistics(300, 0, 2)(d); },
         "26 00 2C 00 02 00 A0 02 00 01", DataDirection::FromDevice, 512},
        {"extended drive data of drive 5", [](BMICDevice& d) { return GetExtendedDriveData(5, 1)(d); },
         "26 00 05 00 00 01 84 00 1A 00", DataDirection::FromDevice, 26},
        {"cache statistics of unit 2", [](BMICDevice& d) { return SenseControllerCacheConfigStatistics(2)(d); },
         "26 01 00 01 00 02 C1 02 00 00", DataDirection::FromDevice, 512},
        {"cache settings of unit 7", [](BMICDevice& d) { return SenseControllerCacheConfigSettings(7)(d); },
         "26 01 00 00 00 07 C1 02 00 00", DataDirection::FromDevice, 512},
        {"cache memory", [](BMICDevice& d) { return SenseControllerCacheRamInfo()(d); },
         "26 01 00 03 00 00 C1 02 00 00", DataDirection::FromDevice, 512},
        {"cache removal", [](BMICDevice& d) { return SetSSDCacheDestroy(3, 5)(d); }, "27 01 00 03 00 05 C0 02 00 00",
         DataDirection::ToDevice, 512},
        {"activation initiate",
         [](BMICDevice& d) { return SetOFAInitiate(Common::copy_ptr<_OFA_INITIATE_DATA>())(d); },
         "27 00 00 00 00 02 D4 00 10 00", DataDirection::Both, 16},
        {"activation abort", [](BMICDevice& d) { return SetOFAAbort(Common::copy_ptr<_OFA_ABORT_DATA>())(d); },
         "27 00 00 00 00 04 D4 00 10 00", DataDirection::ToDevice, 16},
        {"activation soft reset",
         [](BMICDevice& d) { return SetOFASoftReset(Common::copy_ptr<_OFA_RESPONSE_DATA>())(d); },
         "27 00 00 00 00 05 D4 00 10 00", DataDirection::Both, 16},
        {"manufacturing data", [](BMICDevice& d) { return GetManufacturingData(0xFF)(d); },
         "26 00 00 00 00 01 82 01 00 FF", DataDirection::FromDevice, 256},
        {"sensor temperatures", [](BMICDevice& d) { return SenseSensorInfoTemps(1)(d); },
         "26 00 00 00 00 00 78 05 EC 01", DataDirection::FromDevice, 1516},
        {"foreign key identifier",
         [](BMICDevice& d) {
             // The high byte set afterwards replaces the one from the constructor: 0x0105 followed
             // by 0x02 sends 05 in byte 1 and 02 in byte 9, and the 01 is gone.
             SenseManagedSEDForeignKeyIdentifier command(0x0105);
             command.SetDriveIndexHighByte(0x02);
             return command(d);
         },
         "26 05 00 00 00 03 E8 00 40 02", DataDirection::FromDevice, 64},
        {"backplane discovery selector 3",
         [](BMICDevice& d) {
             return SenseBPDiscoveryProtocolClass<SenseControllerCommand<SenseBPDiscoveryProtocolGetCurrentTrait>,
                                                  SenseBPDiscoveryProtocolGetCurrentTrait, 3>()(d);
         },
         "26 00 00 00 00 03 83 00 62 00", DataDirection::FromDevice, 98},
        {"activation validate",
         [](BMICDevice& d) {
             return SenseOFAClass<SenseControllerCommand<SenseOFAValidateTrait>, SenseOFAValidateTrait, 1>()(d);
         },
         "26 00 00 00 00 01 D4 00 10 00", DataDirection::FromDevice, 16},
        {"debug log piece",
         [](BMICDevice& d) {
             static std::vector<unsigned char> log(16384);
             return SenseDebugLogInfo(3, 1, 32768, log.data(), static_cast<std::uint32_t>(log.size()))(d);
         },
         "26 03 00 00 80 00 77 40 00 01", DataDirection::FromDevice, 16384},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerDevice device;
        // Covers the opcodes the cases read. C0 is absent because the cache removal only writes.
        answerReads(device, {0xA0, 0x84, 0xC1, 0x82, 0x78, 0xE8, 0x83, 0xD4, 0x77});
        EXPECT_TRUE(c.run(device));
        auto const calls = device.Calls();
        // Exactly one call shows that no case sends a second request, and it guards the access to
        // calls[0] below.
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(c.cdb, hex(calls[0].cdb));
        EXPECT_EQ(c.direction, calls[0].direction);
        EXPECT_EQ(c.bufferLength, calls[0].bufferLength);
    }
}

TEST(SpecialisedCommands, WritesAndCallerBuffersLeaveTheSizeRecordAlone)
{
    ControllerDevice device;
    answerReads(device, {0x77});
    EXPECT_TRUE(SetOFAInitiate(Common::copy_ptr<_OFA_INITIATE_DATA>())(device));
    std::vector<unsigned char> length(4);
    EXPECT_TRUE(SenseDebugLogInfo(3, 0, 0, length.data(), 4)(device));
    // Neither the activation request nor a read into the caller's own buffer may leave a size
    // behind, since the record would then influence later reads of the same opcode.
    EXPECT_TRUE(device.sizes.empty());

    // A caller that announces data without a buffer is refused unsent.
    SenseDebugLogInfo missing(3, 1, 0, nullptr, 16384);
    EXPECT_FALSE(missing(device));
    EXPECT_EQ(BmicCommand::REQUEST_REFUSED, missing.i32LowLevelStatus());
    // Still the two calls from above: the refused command never reached the device.
    EXPECT_EQ(2u, device.Calls().size());
}

// Three commands share opcode 0x80 and differ only in their parameter. A size kept for the opcode
// must not carry one command's parameter over to the next.
TEST(SpecialisedCommands, ReadsOfOneOpcodeShareTheRecordAndKeepTheirSubCommand)
{
    ControllerDevice device;
    answerReads(device, {0x80});
    SenseI2CInfo i2c;
    SenseMCTPInfo mctp;
    SenseOOBMessageInterface oob;
    // This value must not be sent: the third call is expected to show 0x60000, the command's own
    // parameter.
    oob.SetCDBParameter(0x12345678);  // stored again at the send
    EXPECT_TRUE(i2c(device));
    EXPECT_TRUE(mctp(device));
    EXPECT_TRUE(oob(device));
    auto const calls = device.Calls(0x80);
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ(0x10000u, calls[0].cdbParameter());
    EXPECT_EQ(0x20000u, calls[1].cdbParameter());
    EXPECT_EQ(0x60000u, calls[2].cdbParameter());
    for (auto const& call : calls)
        EXPECT_EQ(256u, call.bufferLength);
    EXPECT_EQ(256u, device.sizes[0x80]);
}

}  // namespace

}  // namespace SpecialisedCommandTest
