/*
 * Calls the free functions that take a device handle as text together with a request, and checks
 * which simulated node they reach and with what arguments. Each test sets up a platform, registers
 * devices where it needs them, builds the handle from node path, protocol type and addresses, and
 * then reads the calls the device recorded. The handle alone has to decide the destination, with
 * nothing carried over from an earlier send.
 */
#include <fcntl.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "sim/drivers/AacDevice.h"
#include "sim/drivers/CsmiDevice.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sysmod/CommandTestSupport.h"
#include "sysmod/transport/CommandEntryPoints.h"

namespace CommandEntryPointsTest {

using CommandTest::Hex;
using namespace Interface::SysMod::Command;

namespace {

// A drive behind the CSMI node /dev/mpt3ctl: its controller number, phy and
// SAS address.
std::string CsmiDrive(unsigned number, unsigned phy, const char* sasAddress)
{
    // Number 1 and phy 3 give the path /dev/mpt3ctl:CSMIDEVID:1 and an address starting with
    // CSMI:3. The node registered with the platform is the part before the suffix, and the number
    // after it comes back as the controllerNumber of the call.
    return CommandTest::DeviceInfo({"/dev/mpt3ctl:CSMIDEVID:" + std::to_string(number), 3,
                                    "CSMI:" + std::to_string(phy) + ":" + sasAddress, "CSMI:0:0000000000000000",
                                    "PHYSICAL_DRIVE"});
}

// The answer needs both an expander and a fitting protocol type: 1, 2, 4 and 8 pass, while 0, 3
// and 5 do not. A drive on type 1 or a SEP on type 4 is refused because of its device type.
TEST(CommandEntryPoints, CanSendSMPCommand)
{
    Sim::SimulatedPlatform sim;
    struct Case {
        const char* deviceType;
        unsigned protocolType;
        bool expected;
    } const cases[] = {
        {"EXPANDER", 0, false}, {"EXPANDER", 1, true},        {"EXPANDER", 2, true},
        {"EXPANDER", 3, false}, {"EXPANDER", 4, true},        {"EXPANDER", 5, false},
        {"EXPANDER", 8, true},  {"PHYSICAL_DRIVE", 1, false}, {"SEP", 4, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, CanSendSMPCommand(CommandTest::DeviceInfo(
                                  {"/dev/bsg/0:0:0:0", c.protocolType, "CISS:0000000000004000", "", c.deviceType})))
            << c.deviceType << " " << c.protocolType;
    }
    // The question is answered from the text of the handle, without opening a node.
    EXPECT_TRUE(sim.Opens().empty());
}

TEST(CommandEntryPoints, PauseAndResumeBackgroundActivity)
{
    Sim::SimulatedPlatform sim;
    auto hba = std::make_shared<Sim::CsmiDevice>();
    sim.AddDeviceNode("/dev/mpt3ctl", hba);
    const std::string drive = CsmiDrive(1, 3, "500605B000000001");
    CSMIRequest pause{true};
    EXPECT_TRUE(SendCSMICommand(drive, pause));
    CSMIRequest resume{false};
    EXPECT_TRUE(SendCSMICommand(drive, resume));
    // Stops the test before the indexing below could run past the recorded calls.
    ASSERT_EQ(2u, hba->Calls().size());
    // The flag in the request selects the control code: true sends the one ending in 31, false the
    // one ending in 32.
    EXPECT_EQ(0xCC770031u, hba->Calls()[0].code);
    EXPECT_EQ(0xCC770032u, hba->Calls()[1].code);
    EXPECT_EQ(1u, hba->Calls()[0].controllerNumber);
    // The SAS address sits at offset 20 of the buffer, its hex digits turned into bytes in the
    // order they are written.
    EXPECT_EQ("50 06 05 B0 00 00 00 01", Hex(hba->Calls()[0].buffer, 20, 8));
    // The node is opened read/write for the call and closed after it.
    EXPECT_EQ(2u, hba->Opens());
    EXPECT_EQ(2u, hba->Closes());
    EXPECT_EQ(O_RDWR, hba->LastOpenFlags() & O_ACCMODE);

    // Addresses without a SAS address part, or of another scheme, send nothing.
    for (const char* address : {"CSMI:3", "", "CISS:0000000000004000"}) {
        EXPECT_FALSE(SendCSMICommand(
            CommandTest::DeviceInfo({"/dev/mpt3ctl", 3, address, "", "PHYSICAL_DRIVE"}), pause))
            << address;
    }
    // Still the two requests from the pause and the resume, so the refused addresses never got as
    // far as the driver.
    EXPECT_EQ(2u, hba->RequestCount());
}

TEST(CommandEntryPoints, EachSendReachesTheDeviceOfItsOwnHandle)
{
    // Sends to one device, another, the first again, and through one text
    // changed in place: each goes to its handle's node and address.
    Sim::SimulatedPlatform sim;
    auto first = std::make_shared<Sim::CsmiDevice>();
    auto second = std::make_shared<Sim::CsmiDevice>();
    sim.AddDeviceNode("/dev/mpt3ctl", first);
    sim.AddDeviceNode("/dev/mpt2ctl", second);
    const std::string a = CommandTest::DeviceInfo(
        {"/dev/mpt3ctl:CSMIDEVID:1", 3, "CSMI:3:500605B000000001", "CSMI:0:0000000000000000", "PHYSICAL_DRIVE"});
    const std::string b = CommandTest::DeviceInfo(
        {"/dev/mpt2ctl:CSMIDEVID:4", 3, "CSMI:5:500605B000000002", "CSMI:0:0000000000000000", "PHYSICAL_DRIVE"});
    // A separate string with the same text as the first handle. It is later overwritten with the
    // second, so a result remembered by the string's address instead of its content would go to
    // the wrong node.
    std::string changing = a;
    // The cast gives the list elements one common type, which the braced list needs because this
    // string is not const.
    for (const std::string* handle : {&a, &b, &a, static_cast<const std::string*>(&changing)}) {
        CSMIRequest pause{true};
        EXPECT_TRUE(SendCSMICommand(*handle, pause));
    }
    changing = b;
    CSMIRequest pause{true};
    EXPECT_TRUE(SendCSMICommand(changing, pause));
    // The loop sends to the first device three times and to the second once; the send after the
    // change adds the second device's other call.
    ASSERT_EQ(3u, first->Calls().size());
    ASSERT_EQ(2u, second->Calls().size());
    for (const auto& call : first->Calls()) {
        EXPECT_EQ(1u, call.controllerNumber);
        EXPECT_EQ("50 06 05 B0 00 00 00 01", Hex(call.buffer, 20, 8));
    }
    for (const auto& call : second->Calls()) {
        EXPECT_EQ(4u, call.controllerNumber);
        EXPECT_EQ("50 06 05 B0 00 00 00 02", Hex(call.buffer, 20, 8));
    }
}

TEST(CommandEntryPoints, ControllerReset)
{
    Sim::SimulatedPlatform sim;
    auto adapter = std::make_shared<Sim::AacDevice>();
    sim.AddDeviceNode("/dev/aac0", adapter);
    ControllerResetRequest reset{3};
    EXPECT_TRUE(SendControllerResetCommand(
        CommandTest::DeviceInfo({"/dev/aac0", 2, "SCSI:0:0:0", "SCSI:0:0:0", "ARRAY_CONTROLLER"}), reset));
    // The reset type of the request reaches the adapter unchanged, and exactly once.
    EXPECT_EQ(std::vector<std::uint8_t>{3}, adapter->Resets());

    adapter->FailNext(1, EIO);
    EXPECT_FALSE(SendControllerResetCommand(
        CommandTest::DeviceInfo({"/dev/aac0", 2, "SCSI:0:0:0", "SCSI:0:0:0", "ARRAY_CONTROLLER"}), reset));
    EXPECT_FALSE(SendControllerResetCommand(
        CommandTest::DeviceInfo({"/dev/aac5", 2, "SCSI:0:0:0", "SCSI:0:0:0", "ARRAY_CONTROLLER"}), reset));
    // The successful reset and the one failed with EIO both reached the adapter. The third names a
    // node that was not registered, so it adds nothing.
    EXPECT_EQ(2u, adapter->RequestCount());
}

}  // namespace

}  // namespace CommandEntryPointsTest
