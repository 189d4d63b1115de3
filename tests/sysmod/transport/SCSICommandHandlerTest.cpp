/*
 * Sends SCSI and SMP requests through the command entry points and checks which simulated device
 * receives them, in what form, and what comes back to the caller. The protocol type, the address
 * and the parent address in the device string decide the road: straight to a node, wrapped in a
 * carrying command to a controller, or refused before anything is sent. Tests read the device's
 * record of its last command, so the send must come before the look at the record. Replies are
 * queued ahead of the send, on the disk to fail the inner command or on the node's device to fail
 * the carrier. A delivered CHECK CONDITION normally counts as a sent command, while a lost
 * transport or an errno makes the call return false.
 */
#include <algorithm>
#include <cerrno>
#include <iterator>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "sim/controllers/BmicController.h"
#include "sim/drivers/AacDevice.h"
#include "sim/drivers/Bytes.h"
#include "sim/drivers/CsmiDevice.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/drivers/ScsiDevice.h"
#include "sim/platform/LogCapture.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sysmod/CommandTestSupport.h"
#include "sysmod/transport/CommandEntryPoints.h"
#include "sysmod/transport/NotSentReasons.h"
#include "sysmod/transport/SCSICommandHandler.h"

namespace SCSICommandHandlerTest {

using CommandTest::Hex;
using CommandTest::Target;
using namespace Interface::SysMod::Command;

namespace {

// Serves as the parent address of units on the CISS roads, and as the own address where the target
// is the array controller itself.
const std::string ZERO = "CISS:0000000000000000";
const Sim::Lun BEHIND_CONTROLLER = {0, 0, 0, 0, 0, 0, 0x40, 0};  // CISS:0000000000004000
const Sim::Lun LOGICAL_DRIVE_5 = {5, 0, 0, 0x40, 0, 0, 0, 0};   // BMIC:5
// The same eight bytes appear as 500605B000000001 in the CSMI and CISS address strings, and they
// are the destination of the SMP exchanges.
const Sim::Lun SAS_DRIVE = {0x50, 0x06, 0x05, 0xB0, 0, 0, 0, 0x01};

// Every road at once: a RAID driver node, a controller behind a bsg node,
// an aacraid adapter, a CSMI adapter and plain sg and bsg disks. Each
// holds its own disk, so a test can tell which road a command took.
class SCSICommandHandlerTest : public ::testing::Test {
protected:
    SCSICommandHandlerTest()
    {
        // One disk answers at two LUNs of the driver node, so a logical drive and a physical drive
        // both report DRIVER. Tests that care about the LUN read it from the driver's record
        // instead.
        driver->SetController(driverController);
        driver->Targets().Add(LOGICAL_DRIVE_5, driverDisk);
        driver->Targets().Add(BEHIND_CONTROLLER, driverDisk);
        sim.AddDeviceNode("/dev/tlrix/c0d0", driver);

        controller->Targets().Add(BEHIND_CONTROLLER, tunnelDisk);
        Sim::Attach(*bsgController, controller);
        sim.AddDeviceNode("/dev/bsg/0:0:0:0", bsgController);

        // The controller sits at 0:0:0 of the adapter, which is the parent address the tests give.
        // A unit with a CISS address is tunnelled through it, whereas the disk at 0:3:0 is
        // addressed directly.
        aacController->Targets().Add(BEHIND_CONTROLLER, aacTunnelDisk);
        aac->AddTarget(0, 0, 0, aacController);
        aac->AddTarget(0, 3, 0, aacDisk);
        sim.AddDeviceNode("/dev/aac0", aac);

        csmi->Targets().Add(SAS_DRIVE, csmiDisk);
        sim.AddDeviceNode("/dev/mpt3ctl", csmi);

        // The sg node and the bsg node lead to the same disk, so the vendor text cannot tell them
        // apart; the request counts of the two devices do.
        Sim::Attach(*sg, sgDisk);
        sim.AddDeviceNode("/dev/sg1", sg);
        Sim::Attach(*bsgDisk, sgDisk);
        sim.AddDeviceNode("/dev/bsg/1:0:0:0", bsgDisk);
    }

    // An INQUIRY for 36 bytes into `data`, with 32 bytes of sense room.
    SCSIRequest Inquiry()
    {
        // The request points into the fixture's own buffers. A new call refills them, so results
        // of the previous command have to be checked before the next Inquiry().
        SCSIRequest request;
        request.transferType = TRANSFER_TYPE_IN;
        request.timeout = 30;
        request.cdb = inquiry;
        request.cdbLength = sizeof inquiry;
        // The 0xEE fill makes bytes the device did not send recognisable. Byte 4 of the CDB asks
        // for the same 36 bytes as dataLength.
        data.assign(36, 0xEE);
        request.data = data.data();
        request.dataLength = 36;
        // Old sense data is cleared over the full 64 bytes, although only 32 are offered to the
        // command, so a sense check cannot pass on leftovers.
        std::fill(std::begin(sense), std::end(sense), 0);
        request.sense = sense;
        request.senseLength = 32;
        return request;
    }

    // The counts follow the order of `devices`, so an index in one snapshot stands for the same
    // device in another.
    std::vector<std::size_t> Counts() const
    {
        std::vector<std::size_t> counts;
        for (const Sim::Device* device : devices) {
            counts.push_back(device->RequestCount());
        }
        return counts;
    }

    // Bytes 8 to 15 of an INQUIRY answer hold the vendor, padded with spaces to eight characters;
    // hence expected values such as "AAC     ".
    std::string Vendor() const { return std::string(data.begin() + 8, data.begin() + 16); }

    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::BmicController> driverController = std::make_shared<Sim::BmicController>();
    std::shared_ptr<Sim::ScsiDisk> driverDisk = std::make_shared<Sim::ScsiDisk>("DRIVER");
    std::shared_ptr<Sim::RaidDriverDevice> driver = std::make_shared<Sim::RaidDriverDevice>();
    std::shared_ptr<Sim::BmicController> controller = std::make_shared<Sim::BmicController>();
    std::shared_ptr<Sim::ScsiDisk> tunnelDisk = std::make_shared<Sim::ScsiDisk>("TUNNEL");
    std::shared_ptr<Sim::ScsiDevice> bsgController = std::make_shared<Sim::ScsiDevice>();
    std::shared_ptr<Sim::BmicController> aacController = std::make_shared<Sim::BmicController>();
    std::shared_ptr<Sim::ScsiDisk> aacTunnelDisk = std::make_shared<Sim::ScsiDisk>("AACTUNNL");
    std::shared_ptr<Sim::ScsiDisk> aacDisk = std::make_shared<Sim::ScsiDisk>("AAC");
    std::shared_ptr<Sim::AacDevice> aac = std::make_shared<Sim::AacDevice>();
    std::shared_ptr<Sim::ScsiDisk> csmiDisk = std::make_shared<Sim::ScsiDisk>("CSMI");
    std::shared_ptr<Sim::CsmiDevice> csmi = std::make_shared<Sim::CsmiDevice>();
    std::shared_ptr<Sim::ScsiDisk> sgDisk = std::make_shared<Sim::ScsiDisk>("SG");
    std::shared_ptr<Sim::ScsiDevice> sg = std::make_shared<Sim::ScsiDevice>();
    std::shared_ptr<Sim::ScsiDevice> bsgDisk = std::make_shared<Sim::ScsiDevice>();
    // Members are initialised in the order they are declared, so this list has to stay below the
    // shared pointers it takes its raw pointers from. They keep the devices alive for as long as
    // the list is used.
    const std::vector<const Sim::Device*> devices = {driver.get(), bsgController.get(), aac.get(),
                                                     csmi.get(),   sg.get(),            bsgDisk.get()};
    std::uint8_t inquiry[6] = {0x12, 0, 0, 0, 36, 0};
    std::vector<std::uint8_t> data;
    std::uint8_t sense[64] = {};
};

TEST_F(SCSICommandHandlerTest, RoutesByProtocolTypeAndAddress)
{
    // The two texts are the caller-visible reasons for a refusal. A known protocol with an address
    // of the wrong form gives the first, as with SCSI:0:0:0 on type 0; types 6, 7 and 8 give the
    // second.
    constexpr char UNUSABLE[] = "the unit's address is not one its road takes";
    constexpr char NO_ROAD[] = "the unit's protocol names no road to it";
    struct Case {
        Target target;
        const Sim::Device* road;  // null: refused without a request
        const char* vendor;       // the disk that answered; a refusal's reason in words
    } const cases[] = {
        {{"/dev/tlrix/c0d0", 0, "BMIC:5", ZERO, "LOGICAL_DRIVE"}, driver.get(), "DRIVER  "},
        {{"/dev/tlrix/c0d0", 1, "CISS:0000000000004000", ZERO, "PHYSICAL_DRIVE"}, driver.get(), "DRIVER  "},
        {{"/dev/bsg/0:0:0:0", 1, "CISS:0000000000004000", ZERO, "PHYSICAL_DRIVE"}, bsgController.get(), "TUNNEL  "},
        {{"/dev/aac0", 2, "SCSI:0:3:0", "SCSI:0:0:0", "PHYSICAL_DRIVE"}, aac.get(), "AAC     "},
        {{"/dev/aac0", 2, "CISS:0000000000004000", "SCSI:0:0:0", "PHYSICAL_DRIVE"}, aac.get(), "AACTUNNL"},
        {{"/dev/mpt3ctl", 3, "CSMI:2:500605B000000001", "", "PHYSICAL_DRIVE"}, csmi.get(), "CSMI    "},
        {{"/dev/mpt3ctl", 4, "CISS:500605B000000001", "", "PHYSICAL_DRIVE"}, csmi.get(), "CSMI    "},
        {{"/dev/sg1", 5, "", "", "DUMB_HBA"}, sg.get(), "SG      "},
        {{"/dev/bsg/1:0:0:0", 5, "", "", "DUMB_HBA"}, bsgDisk.get(), "SG      "},
        // No road, or no usable address: not sent, and the status says why.
        {{"/dev/tlrix/c0d0", 0, "SCSI:0:0:0", ZERO, "PHYSICAL_DRIVE"}, nullptr, UNUSABLE},
        {{"/dev/mpt3ctl", 3, "CSMI::500605B000000001", "", "PHYSICAL_DRIVE"}, nullptr, UNUSABLE},
        {{"/dev/mpt3ctl", 3, "CSMI:2:", "", "PHYSICAL_DRIVE"}, nullptr, UNUSABLE},
        {{"/dev/mpt3ctl", 3, "CSMI:2", "", "PHYSICAL_DRIVE"}, nullptr, UNUSABLE},
        {{"/dev/sg1", 6, "", "", "DUMB_HBA"}, nullptr, NO_ROAD},
        {{"/dev/sg1", 7, "", "", "DUMB_HBA"}, nullptr, NO_ROAD},
        {{"/dev/sg1", 8, "", "", "DUMB_HBA"}, nullptr, NO_ROAD},
        {{"/dev/tlrix/c0d0", 9, "CISS:", ZERO, "PHYSICAL_DRIVE"}, nullptr,
         "the physical unit list gave no address for this unit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.node + " type " + std::to_string(c.target.protocolType) + " " + c.target.address);
        const std::vector<std::size_t> before = Counts();
        SCSIRequest request = Inquiry();
        EXPECT_EQ(c.road != nullptr, SendSCSICommand(CommandTest::DeviceInfo(c.target), request));
        const std::vector<std::size_t> after = Counts();
        for (std::size_t index = 0; index < devices.size(); ++index) {
            // The expected road gains exactly one request and the other devices gain none. For a
            // refusal `road` is null and matches no device, so a command sent anywhere at all
            // fails the test.
            EXPECT_EQ(before[index] + (devices[index] == c.road ? 1 : 0), after[index]) << "device " << index;
        }
        if (c.road != nullptr) {
            EXPECT_EQ(0, request.scsiStatus);
            EXPECT_EQ(c.vendor, Vendor());
        } else {
            // A refusal leaves its own code in the unsigned lowLevelStatus; it is cast back to a
            // signed value to look up the words. The fallback text keeps a missing reason readable
            // in the failure message.
            char const* const reason = Core::SysMod::NotSentReason(static_cast<std::int32_t>(request.lowLevelStatus));
            EXPECT_STREQ(c.vendor, reason != nullptr ? reason : "no reason");
        }
    }
    // Any other status has no such words.
    EXPECT_EQ(nullptr, Core::SysMod::NotSentReason(0));
    EXPECT_EQ(nullptr, Core::SysMod::NotSentReason(EIO));
}

TEST_F(SCSICommandHandlerTest, RefusalsAreLogged)
{
    // The capture has to exist before the sends. Lines are searched for rather than compared as a
    // list, because the commands may log other lines too.
    Sim::LogCapture capture(0x20);
    SCSIRequest request = Inquiry();
    EXPECT_FALSE(SendSCSICommand(CommandTest::DeviceInfo({"/dev/mpt3ctl", 3, "CSMI:2:", "", "PHYSICAL_DRIVE"}), request));
    EXPECT_FALSE(SendSCSICommand(CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 9, "CISS:", ZERO, "PHYSICAL_DRIVE"}), request));
    const std::vector<std::string> lines = capture.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Invalid or empty CSMI address."), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Invalid device protocol (SPT_NONE) found. Possibly a failed drive."),
              lines.end());
}

TEST_F(SCSICommandHandlerTest, CISSLogicalUnitAddresses)
{
    // A BMIC drive number goes into the first two bytes, low byte first, with 40h in the fourth.
    // For 258, which is 1 * 256 + 2, that gives 02 01 00 40. A CISS address is copied byte for
    // byte.
    struct Case {
        Target target;
        const char* lun;
    } const cases[] = {
        {{"/dev/tlrix/c0d0", 0, "BMIC:5", ZERO, "LOGICAL_DRIVE"}, "05 00 00 40 00 00 00 00"},
        {{"/dev/tlrix/c0d0", 0, "BMIC:258", ZERO, "LOGICAL_DRIVE"}, "02 01 00 40 00 00 00 00"},
        {{"/dev/tlrix/c0d0", 0, "CISS:0102030405060708", ZERO, "PHYSICAL_DRIVE"}, "01 02 03 04 05 06 07 08"},
        // An expander is reached through its parent's address.
        {{"/dev/tlrix/c0d0", 0, "CISS:1111111111111111", "CISS:0000000000004000", "EXPANDER"},
         "00 00 00 00 00 00 40 00"},
    };
    for (const Case& c : cases) {
        SCSIRequest request = Inquiry();
        // The result is ignored because some of these LUNs have no disk behind them. Only the
        // first eight bytes of the driver's record, the LUN, matter here.
        SendSCSICommand(CommandTest::DeviceInfo(c.target), request);
        EXPECT_EQ(c.lun, Hex(driver->Records().back().raw, 0, 8)) << c.target.address;
    }
}

TEST_F(SCSICommandHandlerTest, BsgNodeSendsDirectlyUnlessTheLUNNamesADeviceBehindTheController)
{
    // The third target's own address names a device behind the controller, but as an expander it
    // is reached through its parent, which is the controller, so nothing is wrapped.
    const Target direct[] = {
        {"/dev/bsg/0:0:0:0", 0, "BMIC:5", ZERO, "LOGICAL_DRIVE"},
        {"/dev/bsg/0:0:0:0", 1, ZERO, ZERO, "ARRAY_CONTROLLER"},
        {"/dev/bsg/0:0:0:0", 1, "CISS:0000000000004000", ZERO, "EXPANDER"},
    };
    for (const Target& target : direct) {
        SCSIRequest request = Inquiry();
        SendSCSICommand(CommandTest::DeviceInfo(target), request);
        // The caller's own CDB must arrive unchanged. A wrapped command would start with 27h here
        // and would also show up in the controller's tunnelled list, checked after the loop.
        EXPECT_EQ("12 00 00 00 24 00", Hex(bsgController->Commands().back().cdb)) << target.address;
    }
    EXPECT_TRUE(controller->Tunnelled().empty());
}

TEST_F(SCSICommandHandlerTest, TunnelledSSPPayload)
{
    SCSIRequest request = Inquiry();
    ASSERT_TRUE(SendSCSICommand(
        CommandTest::DeviceInfo({"/dev/bsg/0:0:0:0", 1, "CISS:0000000000004000", ZERO, "PHYSICAL_DRIVE"}), request));
    EXPECT_EQ("TUNNEL  ", Vendor());
    EXPECT_EQ(0, request.scsiStatus);

    // The carrying command: 27h, control code 24, opcode 68h, payload size
    // 36 + 372 = 408 (0198h), sent both ways.
    const Sim::ScsiCommand carrier = bsgController->Commands().back();
    // Byte 5 is the control code, 18h or 24, byte 6 the opcode and bytes 7 and 8 the payload size
    // with the high byte first, unlike the little-endian fields inside the payload.
    EXPECT_EQ("27 00 00 00 00 18 68 01 98 00 00 00 00 00 00 00", Hex(carrier.cdb));
    EXPECT_EQ(Sim::DataDirection::Both, carrier.direction);
    EXPECT_EQ(408u, carrier.transferLength);

    const std::vector<std::uint8_t> payload = controller->Tunnelled().back().payload;
    // The payload opens with a 28-byte header. Its field at 16 repeats the control code 24, and
    // the one at 24 gives the length after the header: 28 + 380 = 408, the size of the whole
    // transfer.
    EXPECT_EQ(28u, Sim::GetLE(payload.data(), 0, 4));
    EXPECT_EQ(60u, Sim::GetLE(payload.data(), 12, 4));
    EXPECT_EQ(24u, Sim::GetLE(payload.data(), 16, 4));
    EXPECT_EQ(380u, Sim::GetLE(payload.data(), 24, 4));
    // The inner command follows: LUN at 40, CDB length at 48, CDB at 52, direction at 68 and data
    // length at 96. An offset that shifts would make the controller send something else to the
    // disk.
    EXPECT_EQ("00 00 00 00 00 00 40 00", Hex(payload, 40, 8));
    EXPECT_EQ(6, payload[48]);
    EXPECT_EQ("12 00 00 00 24 00", Hex(payload, 52, 6));
    EXPECT_EQ(1u, Sim::GetLE(payload.data(), 68, 4));  // In
    EXPECT_EQ(36u, Sim::GetLE(payload.data(), 96, 4));

    // The disk sees a plain read of 36 bytes, although the carrier around it transfers 408 bytes
    // both ways.
    const Sim::ScsiCommand inner = tunnelDisk->Commands().back();
    EXPECT_EQ(Sim::DataDirection::FromDevice, inner.direction);
    EXPECT_EQ(36u, inner.transferLength);
}

TEST_F(SCSICommandHandlerTest, TunnelledTargetStatusAndSenseReachTheCaller)
{
    const std::string drive =
        CommandTest::DeviceInfo({"/dev/bsg/0:0:0:0", 1, "CISS:0000000000004000", ZERO, "PHYSICAL_DRIVE"});
    tunnelDisk->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x03, 0x11, 0x00)));
    SCSIRequest request = Inquiry();
    // The additional sense code 11h sits at byte 12 of fixed sense and falls outside this room;
    // the sense key 3 at byte 2 is inside it.
    request.senseLength = 8;  // room for 8 bytes only
    // The call succeeds because the command reached the disk and was answered. The CHECK CONDITION
    // is reported through scsiStatus 2 and the sense buffer.
    ASSERT_TRUE(SendSCSICommand(drive, request));
    EXPECT_EQ(2, request.scsiStatus);
    EXPECT_EQ("70 00 03 00 00 00 00 0A 00", Hex(sense, 9));

    // No device at the LUN: the controller refuses the carrying command.
    const std::string missing =
        CommandTest::DeviceInfo({"/dev/bsg/0:0:0:0", 1, "CISS:0000000000005000", ZERO, "PHYSICAL_DRIVE"});
    // A fresh request restores the 32 bytes of sense room. Without that, byte 12 would not fit; it
    // must hold 25h, logical unit not supported.
    request = Inquiry();
    ASSERT_TRUE(SendSCSICommand(missing, request));
    EXPECT_EQ(2, request.scsiStatus);
    EXPECT_EQ(0x25, sense[12]);

    // The carrying command never completed on the transport.
    Sim::ScsiReply lost;
    lost.hostStatus = 0x0001;
    // Queued on the node's device and not on the disk, so the carrier itself is lost. There is no
    // target status to deliver, and the caller gets false with EIO.
    bsgController->QueueReply(lost);
    request = Inquiry();
    EXPECT_FALSE(SendSCSICommand(drive, request));
    EXPECT_EQ(static_cast<std::uint32_t>(EIO), request.lowLevelStatus);
}

TEST_F(SCSICommandHandlerTest, AacraidRoads)
{
    // The adapter itself: the caller's CDB to the parent's bus, target, LUN.
    SCSIRequest request = Inquiry();
    // The unit's own address is not a SCSI one, so bus, target and LUN come from the parent
    // address SCSI:0:0:0.
    ASSERT_TRUE(SendSCSICommand(CommandTest::DeviceInfo({"/dev/aac0", 2, ZERO, "SCSI:0:0:0", "ARRAY_CONTROLLER"}),
                                request));
    Sim::SrbRecord srb = aac->Srbs().back();
    EXPECT_EQ("00 00 00", Hex(std::vector<std::uint8_t>{static_cast<std::uint8_t>(srb.channel),
                                                       static_cast<std::uint8_t>(srb.id),
                                                       static_cast<std::uint8_t>(srb.lun)}));
    EXPECT_EQ("12 00 00 00 24 00", Hex(srb.command.cdb));

    // A device behind it: tunnelled in 68h to the adapter, both ways.
    request = Inquiry();
    ASSERT_TRUE(SendSCSICommand(
        CommandTest::DeviceInfo({"/dev/aac0", 2, "CISS:0000000000004000", "SCSI:0:0:0", "PHYSICAL_DRIVE"}), request));
    srb = aac->Srbs().back();
    // The SRB goes to the adapter's controller at id 0. Flags C0h combine the in and out bits, and
    // the carrying CDB is the same as on the bsg road.
    EXPECT_EQ(0u, srb.id);
    EXPECT_EQ(0xC0u, srb.flags);
    EXPECT_EQ("27 00 00 00 00 18 68 01 98 00 00 00 00 00 00 00", Hex(srb.command.cdb));
    EXPECT_EQ("AACTUNNL", Vendor());

    // The target's CHECK CONDITION comes back through the tunnel.
    aacTunnelDisk->QueueReply(Sim::CheckCondition(Sim::DescriptorSense(0x04, 0x44, 0x00)));
    request = Inquiry();
    ASSERT_TRUE(SendSCSICommand(
        CommandTest::DeviceInfo({"/dev/aac0", 2, "CISS:0000000000004000", "SCSI:0:0:0", "PHYSICAL_DRIVE"}), request));
    EXPECT_EQ(2, request.scsiStatus);
    // Descriptor sense starts with 72h and has the key, code and qualifier in bytes 1 to 3, so
    // four bytes show them; fixed sense spreads them further back.
    EXPECT_EQ("72 04 44 00", Hex(sense, 4));
}

// The plain SCSI generic road, on an sg node (version 3 header) and on a
// bsg node (version 4 record).
TEST_F(SCSICommandHandlerTest, SCSIGenericRoad)
{
    // The same steps run on both nodes, since the caller should see no difference between the two
    // header versions. Replies are queued on the shared disk, driver errors on the node's own
    // device.
    for (const auto& [node, device] : {std::pair{"/dev/sg1", sg}, std::pair{"/dev/bsg/1:0:0:0", bsgDisk}}) {
        SCOPED_TRACE(node);
        const std::string disk = CommandTest::DeviceInfo({node, 5, "", "", "DUMB_HBA"});

        SCSIRequest request = Inquiry();
        ASSERT_TRUE(SendSCSICommand(disk, request));
        Sim::ScsiCommand command = device->Commands().back();
        EXPECT_EQ(Sim::DataDirection::FromDevice, command.direction);
        EXPECT_EQ(36u, command.transferLength);
        EXPECT_EQ(32u, command.senseCapacity);
        // The 30 seconds of the request arrive as 30 * 1000 + 1 milliseconds.
        EXPECT_EQ(30001u, command.timeoutMilliseconds);

        const std::uint8_t testUnitReady[6] = {};
        request = Inquiry();
        // Only the direction and the CDB change. The request still offers its 36-byte buffer, and
        // the device must nevertheless see a command without data.
        request.transferType = TRANSFER_TYPE_NONE;
        request.cdb = const_cast<std::uint8_t*>(testUnitReady);
        ASSERT_TRUE(SendSCSICommand(disk, request));
        EXPECT_EQ(Sim::DataDirection::None, device->Commands().back().direction);

        // CHECK CONDITION with fixed and with descriptor sense: delivered.
        for (const auto& senseData : {Sim::FixedSense(0x05, 0x24, 0x00), Sim::DescriptorSense(0x05, 0x24, 0x00)}) {
            sgDisk->QueueReply(Sim::CheckCondition(senseData));
            request = Inquiry();
            ASSERT_TRUE(SendSCSICommand(disk, request));
            EXPECT_EQ(2, request.scsiStatus);
            EXPECT_EQ(Hex(senseData), Hex(sense, senseData.size()));
            // A zero here separates a target that answered with an error from a transport that
            // failed, where this field carries the errno.
            EXPECT_EQ(0u, request.lowLevelStatus);
        }

        // A short transfer: delivered; the bytes not sent stay as they were
        // and the lengths are the caller's.
        Sim::ScsiReply shortReply;
        // Ten of the 36 bytes arrive, so index 9 is the last one written and index 10 still has
        // the 0xEE fill from Inquiry().
        shortReply.data.assign(10, 0x11);
        sgDisk->QueueReply(shortReply);
        request = Inquiry();
        ASSERT_TRUE(SendSCSICommand(disk, request));
        EXPECT_EQ(36u, request.dataLength);
        EXPECT_EQ(32u, request.senseLength);
        EXPECT_EQ(0x11, data[9]);
        EXPECT_EQ(0xEE, data[10]);

        // An errno from the driver.
        device->FailNext(1, EIO);
        request = Inquiry();
        EXPECT_FALSE(SendSCSICommand(disk, request));
        EXPECT_EQ(static_cast<std::uint32_t>(EIO), request.lowLevelStatus);

        // The transport lost the command although the ioctl succeeded.
        Sim::ScsiReply lost;
        // The ioctl returns success here, so checking only its return value would report a lost
        // command as delivered. The host status has to be read as well and turned into EIO.
        lost.hostStatus = 0x0001;  // no connection
        sgDisk->QueueReply(lost);
        request = Inquiry();
        EXPECT_FALSE(SendSCSICommand(disk, request));
        EXPECT_EQ(static_cast<std::uint32_t>(EIO), request.lowLevelStatus);
    }
}

TEST_F(SCSICommandHandlerTest, SGDirections)
{
    const std::string disk = CommandTest::DeviceInfo({"/dev/sg1", 5, "", "", "DUMB_HBA"});
    const std::uint8_t write10[10] = {0x2A, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // no blocks: any direction is answered
    // The numbers are the sg driver's directions: -1 none, -2 to the device, -3 from it, -4 both
    // ways. A transfer type of 3 is sent as no data, just like TRANSFER_TYPE_NONE.
    for (const auto& [transferType, direction] :
         {std::pair{TRANSFER_TYPE_IN, -3}, std::pair{TRANSFER_TYPE_OUT, -2}, std::pair{TRANSFER_TYPE_IN_OUT, -4},
          std::pair{TRANSFER_TYPE_NONE, -1}, std::pair{static_cast<EnTransferType>(3), -1}}) {
        SCSIRequest request = Inquiry();
        request.transferType = transferType;
        request.cdb = const_cast<std::uint8_t*>(write10);
        request.cdbLength = sizeof write10;
        EXPECT_TRUE(SendSCSICommand(disk, request));
        EXPECT_EQ(direction, sg->Commands().back().sgDirection) << transferType;
    }
}

TEST_F(SCSICommandHandlerTest, NodeThatDoesNotOpen)
{
    // The fixture adds no /dev/sg9, so the open fails with ENOENT and that errno becomes the
    // status.
    SCSIRequest request = Inquiry();
    EXPECT_FALSE(SendSCSICommand(CommandTest::DeviceInfo({"/dev/sg9", 5, "", "", "DUMB_HBA"}), request));
    EXPECT_EQ(static_cast<std::uint32_t>(ENOENT), request.lowLevelStatus);
}

TEST_F(SCSICommandHandlerTest, TraceAndProtocolLines)
{
    Sim::LogCapture capture(0x20);
    SCSIRequest request = Inquiry();
    ASSERT_TRUE(SendSCSICommand(
        CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 0, "BMIC:5", ZERO, "LOGICAL_DRIVE"}), request));
    // The whole list is compared, so an extra, missing or reordered line fails the test. The CDB
    // is printed as plain hex, and DBS:36 and SBS:32 are the data and sense room that Inquiry()
    // sets.
    const std::vector<std::string> expected = {
        "SCSI(120000002400)",
        "Protocol (CISS) Address: BMIC:5",
        "Parent Protocol Address: CISS:0000000000000000",
        "SCSIPT(120000002400) Dir:In,DBS:36,SBS:32",
        "SCSIPT(120000002400) Status:OK,DBS:36",
        "SCSI(120000002400) Status:OK,bStatus:0,LLCode:0x00000000",
    };
    EXPECT_EQ(expected, capture.Lines());
}

TEST_F(SCSICommandHandlerTest, DecodeBTLFromAddress)
{
    struct Case {
        const char* address;
        std::uint8_t bus, target, lun;
    } const cases[] = {
        {"SCSI:1:2:3", 1, 2, 3},
        {"SCSI:1:2", 1, 0xFF, 0xFF},
        {"SCSI:7", 0xFF, 0xFF, 0xFF},
        {"SCSI:0:5:0", 0, 5, 0},
    };
    for (const Case& c : cases) {
        // The presets make a part that is not decoded visible. With SCSI:1:2 only the bus is taken
        // and the 2 is dropped; with SCSI:7 the single number is not taken as a bus either.
        std::uint8_t bus = 0xFF, target = 0xFF, lun = 0xFF;
        Core::SysMod::SCSICommandHandler::DecodeBTLFromAddress(c.address, bus, target, lun);
        EXPECT_EQ(c.bus, bus) << c.address;
        EXPECT_EQ(c.target, target) << c.address;
        EXPECT_EQ(c.lun, lun) << c.address;
    }
}

TEST_F(SCSICommandHandlerTest, SMPExchanges)
{
    // The expander at the drive's address on every road: five empty phys,
    // then one to an SSP drive.
    const Sim::SasAddress drive = {0x50, 0x06, 0x05, 0xB0, 0, 0, 0, 0x09};
    Sim::Expander expander;
    // These take indexes 0 to 3, so the phy added next gets index 4, the one the DISCOVER request
    // asks for.
    expander.phys.resize(4);
    expander.phys.push_back({1, 0x08, drive, false});
    // The same expander stands behind three roads, so one expected answer serves for each of them.
    controller->AddExpander(SAS_DRIVE, expander);
    aacController->AddExpander(SAS_DRIVE, expander);
    csmi->AddExpander(SAS_DRIVE, expander);
    // DISCOVER of phy 4: the bytes after the frame's header.
    std::uint8_t request[12] = {0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0};
    // The buffer leaves out the 4-byte frame header, which is returned in the exchange's own
    // fields. Byte 9 of the frame is therefore at index 5, byte 12 at index 8 and byte 24 at index
    // 20.
    std::uint8_t response[64] = {};
    // Each exchange is built anew because the answer overwrites its header fields: frame type 40h,
    // a request, turns into 41h, a response. The exchange points to the local request and response
    // arrays, which must outlive it.
    auto smp = [&]() {
        SMPRequest exchange;
        exchange.phyIdentifier = 4;
        exchange.frameType = 0x40;
        exchange.function = 0x10;
        exchange.allocatedResponseLength = 0x11;
        exchange.requestLength = 0x02;
        exchange.request = request;
        exchange.requestByteCount = sizeof request;
        exchange.response = response;
        exchange.responseBufferSize = sizeof response;
        std::copy(SAS_DRIVE.begin(), SAS_DRIVE.end(), exchange.destinationSasAddress);
        return exchange;
    };
    // The answer's phy, attached device type and target bits, attached
    // address (response bytes 9, 12 to 15 and 24 to 31 of the frame).
    auto discovered = [&]() { return Hex(response + 5, 1) + "|" + Hex(response + 8, 4) + "|" + Hex(response + 20, 8); };
    // Phy 4 comes first; the last byte of the middle group is the 08h given to the phy above, and
    // the last group is the address of the attached drive.
    const std::string phy4 = "04|11 0B 00 08|50 06 05 B0 00 00 00 09";

    // Tunnelled through the controller of a bsg node.
    SMPRequest exchange = smp();
    ASSERT_TRUE(SendSMPCommand(
        CommandTest::DeviceInfo({"/dev/bsg/0:0:0:0", 1, "CISS:0000000000004000", ZERO, "EXPANDER"}), exchange));
    EXPECT_EQ(0x41, exchange.frameType);
    EXPECT_EQ(0x10, exchange.function);
    EXPECT_EQ(0, exchange.functionResult);
    EXPECT_EQ(0x1A, exchange.responseLength);
    EXPECT_EQ(phy4, discovered());
    // Control code 17h is 23, and the size 082Ch is 2092, the 28-byte header plus the 2064 bytes
    // its length field gives below.
    EXPECT_EQ("27 00 00 00 00 17 68 08 2C 00 00 00 00 00 00 00", Hex(bsgController->Commands().back().cdb));
    const std::vector<std::uint8_t> payload = controller->Tunnelled().back().payload;
    EXPECT_EQ(23u, Sim::GetLE(payload.data(), 16, 4));
    EXPECT_EQ(2064u, Sim::GetLE(payload.data(), 24, 4));
    // The phy is at 28, the destination address at 32 and the request byte count at 40. The four
    // header bytes 40 10 11 02 are put back in front of the request at 44.
    EXPECT_EQ(4, payload[28]);
    EXPECT_EQ("50 06 05 B0 00 00 00 01", Hex(payload, 32, 8));
    EXPECT_EQ(12u, Sim::GetLE(payload.data(), 40, 4));
    EXPECT_EQ("40 10 11 02", Hex(payload, 44, 4));

    // Tunnelled through an aacraid adapter, to the parent of an expander.
    std::fill(std::begin(response), std::end(response), std::uint8_t{0});
    exchange = smp();
    ASSERT_TRUE(SendSMPCommand(CommandTest::DeviceInfo({"/dev/aac0", 2, "SCSI:0:9:0", "SCSI:0:0:0", "EXPANDER"}),
                               exchange));
    // The expander's own address is 0:9:0, but the request has to go to id 0, its parent.
    EXPECT_EQ(0u, aac->Srbs().back().id);
    EXPECT_EQ(0x41, exchange.frameType);
    EXPECT_EQ(phy4, discovered());

    // Through CSMI.
    std::fill(std::begin(response), std::end(response), std::uint8_t{0});
    exchange = smp();
    ASSERT_TRUE(SendSMPCommand(CommandTest::DeviceInfo({"/dev/mpt3ctl", 4, "CISS:500605B000000001", "", "EXPANDER"}),
                               exchange));
    // The CSMI call ends in 17h, the control code 23 that the tunnelled exchange carries too.
    EXPECT_EQ(0xCC770017u, csmi->Calls().back().code);
    EXPECT_EQ(0x41, exchange.frameType);
    EXPECT_EQ(0x10, exchange.function);
    EXPECT_EQ(0, exchange.functionResult);
    EXPECT_EQ(phy4, discovered());

    // No expander at the address: the exchange completes with no frame.
    std::fill(std::begin(response), std::end(response), std::uint8_t{0});
    exchange = smp();
    // Changing the last address byte from 01h to 77h leaves no expander to answer. The call still
    // returns true, so a caller has to look at frameType: it drops from 40h to 0 when no response
    // frame came.
    exchange.destinationSasAddress[7] = 0x77;
    ASSERT_TRUE(SendSMPCommand(
        CommandTest::DeviceInfo({"/dev/bsg/0:0:0:0", 1, "CISS:0000000000004000", ZERO, "EXPANDER"}), exchange));
    EXPECT_EQ(0, exchange.frameType);
    EXPECT_EQ("00 00 00 00", Hex(response + 8, 4));

    // Protocol Types without an SMP road send nothing; 8 has no SCSI road.
    const std::vector<std::size_t> before = Counts();
    // The counts before and after the loop must be equal, so these types are refused without a
    // request to any device in the list.
    for (unsigned protocolType : {0u, 3u, 5u, 8u}) {
        exchange = smp();
        EXPECT_FALSE(SendSMPCommand(
            CommandTest::DeviceInfo({"/dev/tlrix/c0d0", protocolType, "CISS:0000000000004000", ZERO, "EXPANDER"}),
            exchange))
            << protocolType;
    }
    EXPECT_EQ(before, Counts());

    // The controller refuses the carrying command: no answer to read.
    bsgController->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x05, 0x24, 0x00)));
    exchange = smp();
    // Unlike a SCSI command, an exchange whose carrier gets a CHECK CONDITION returns false. The
    // frame type remains the caller's 40h, which shows that nothing was copied back.
    EXPECT_FALSE(SendSMPCommand(
        CommandTest::DeviceInfo({"/dev/bsg/0:0:0:0", 1, "CISS:0000000000004000", ZERO, "EXPANDER"}), exchange));
    EXPECT_EQ(0x40, exchange.frameType);
}

TEST_F(SCSICommandHandlerTest, RegisterNewDisk)
{
    // Only type 0 sends the request. The last call uses type 2 on the very node that accepted it
    // before, so the refusal comes from the protocol type and not from the node.
    EXPECT_TRUE(SendRegNewDiskMessage(CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 0, ZERO, ZERO, "ARRAY_CONTROLLER"})));
    EXPECT_EQ(1u, driver->RequestCount(0x420E));
    EXPECT_FALSE(
        SendRegNewDiskMessage(CommandTest::DeviceInfo({"/dev/bsg/0:0:0:0", 1, ZERO, ZERO, "ARRAY_CONTROLLER"})));
    EXPECT_FALSE(SendRegNewDiskMessage(CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 2, ZERO, ZERO, "ARRAY_CONTROLLER"})));
    EXPECT_EQ(0u, bsgController->RequestCount());
    // Still one: the refused call on this node did not reach the driver.
    EXPECT_EQ(1u, driver->RequestCount(0x420E));
}

}  // namespace

}  // namespace SCSICommandHandlerTest
