/*
 * Checks three calls against a simulated aacraid adapter: sending a SCSI command as a raw SRB,
 * finding or making the adapter's /dev/aac node, and filling in its address and driver version.
 * The base fixture registers the adapter as /dev/aac0 with a disk at 0:2:0. Tests then prepare a
 * sysfs tree, /proc/devices or a fault, make the call, and look at its results and at what the
 * simulated driver recorded. The node tests rely on major number 251 being the same in the fixture
 * and in their /proc/devices text.
 */
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "sim/drivers/AacDevice.h"
#include "sim/drivers/Bytes.h"
#include "sim/platform/LogCapture.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sim/platform/SystemTree.h"
#include "sysmod/CommandTestSupport.h"
#include "sysmod/aac/SISAdapterAccess.h"

namespace SISAdapterAccessTest {

using CommandTest::Hex;
using namespace Core::SysMod;
using namespace Interface::SysMod::Command;

namespace {

const std::string FUNCTION = "/sys/devices/pci0000:00/0000:03:00.0";

// The outputs of a send stay in the members until something overwrites them, so a test that sends
// twice may have to reset them in between. The disk is added at the same 0, 2, 0 that SendSRB
// addresses; the two have to change together.
class SISAdapterAccessTest : public ::testing::Test {
protected:
    SISAdapterAccessTest()
    {
        sim.AddDeviceNode("/dev/aac0", adapter, 251, 0);
        adapter->AddTarget(0, 2, 0, disk);
    }

    // Opens the node anew for each command. The default CDB length of 6 fits both the INQUIRY held
    // in cdb and the TEST UNIT READY that one test turns it into.
    bool SendSRB(EnTransferType transferType, std::uint8_t* buffer, std::uint32_t length, std::uint32_t cdbLength = 6)
    {
        OpenDeviceNode node("/dev/aac0", false);
        return SendARCSCSIPassthrough(node, 0, 2, 0, cdbLength, cdb, transferred, buffer, length, transferType,
                                      senseLength, sense, senseCapacity, scsiStatus, srbStatus);
    }

    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::AacDevice> adapter = std::make_shared<Sim::AacDevice>();
    std::shared_ptr<Sim::ScsiDisk> disk = std::make_shared<Sim::ScsiDisk>("AACDISK");
    // One byte longer than the 16-byte CDB field of an SRB, so that the refused length of 17 still
    // lies within the array.
    std::uint8_t cdb[17] = {0x12, 0, 0, 0, 36, 0};
    std::uint32_t transferred = 0;
    std::uint32_t senseLength = 0;
    std::uint8_t sense[64] = {};
    std::uint32_t senseCapacity = 32;
    // Preset to a value no test expects, so that a 0 or 1 found later was written by the call.
    std::uint8_t scsiStatus = 0xFF;
    std::uint8_t srbStatus = 0xFF;
};

TEST_F(SISAdapterAccessTest, RawSRBWithData)
{
    std::uint8_t data[36] = {};
    ASSERT_TRUE(SendSRB(TRANSFER_TYPE_IN, data, sizeof data));
    EXPECT_EQ(36u, transferred);
    EXPECT_EQ(0, scsiStatus);
    EXPECT_EQ(1, srbStatus);
    EXPECT_EQ("AACDISK ", std::string(reinterpret_cast<char*>(data + 8), 8));

    const std::vector<std::uint8_t> raw = adapter->Srbs().back().raw;
    // A fixed part of 56 bytes plus one 12-byte scatter-gather entry: an 8-byte address at 56 and
    // a 4-byte length at 64. The same total, 68, is expected inside the SRB at byte 24.
    ASSERT_EQ(68u, raw.size());
    const struct {
        std::size_t offset;
        std::uint64_t value;
    } words[] = {{0, 0}, {4, 0}, {8, 2}, {12, 0}, {16, 0}, {20, 0x40}, {24, 68}, {28, 0}, {32, 6}, {52, 1}, {64, 36}};
    for (const auto& word : words) {
        EXPECT_EQ(word.value, Sim::GetLE(raw.data(), word.offset, 4)) << "offset " << word.offset;
    }
    EXPECT_EQ("12 00 00 00 24 00 00 00 00 00 00 00 00 00 00 00", Hex(raw, 36, 16));
    // The entry points at the caller's own buffer, not at a copy, so the buffer has to stay valid
    // until the ioctl returns.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data), Sim::GetLE(raw.data(), 56, 8));

    // Just the direction flags matter here, so the return value is ignored. A transfer both ways
    // sets the two single bits together: 0x40 | 0x80 = 0xC0.
    for (const auto& [transferType, flags] : {std::pair{TRANSFER_TYPE_OUT, 0x80u}, std::pair{TRANSFER_TYPE_IN_OUT, 0xC0u}}) {
        SendSRB(transferType, data, sizeof data);
        EXPECT_EQ(flags, adapter->Srbs().back().flags);
    }
}

TEST_F(SISAdapterAccessTest, RawSRBWithoutData)
{
    cdb[0] = 0x00;  // TEST UNIT READY
    ASSERT_TRUE(SendSRB(TRANSFER_TYPE_NONE, nullptr, 0));
    const std::vector<std::uint8_t> raw = adapter->Srbs().back().raw;
    ASSERT_EQ(56u, raw.size());
    EXPECT_EQ(56u, Sim::GetLE(raw.data(), 24, 4));
    EXPECT_EQ(0u, Sim::GetLE(raw.data(), 52, 4));  // no scatter-gather entry
    EXPECT_EQ(0u, Sim::GetLE(raw.data(), 20, 4));
    EXPECT_EQ(1, srbStatus);  // the reply was read at offset 56
}

TEST_F(SISAdapterAccessTest, RawSRBRefusedBeforeTheDriver)
{
    std::uint8_t data[36] = {};
    // In turn: a CDB of 17 bytes, a read of 36 bytes without a buffer, and a write of no bytes.
    // The request count of 0 shows that none of them got as far as an ioctl.
    EXPECT_FALSE(SendSRB(TRANSFER_TYPE_IN, data, sizeof data, 17));
    EXPECT_FALSE(SendSRB(TRANSFER_TYPE_IN, nullptr, 36));
    EXPECT_FALSE(SendSRB(TRANSFER_TYPE_OUT, data, 0));
    EXPECT_EQ(0u, adapter->RequestCount());
}

TEST_F(SISAdapterAccessTest, RawSRBSenseIsBounded)
{
    // The copy is the smallest of the device's sense, the capacity and 30: 40 bytes offered with
    // room for 64 still give 30.
    struct Case {
        std::size_t deviceSense;  // bytes the device returned
        std::uint32_t capacity;
        std::uint32_t copied;
    } const cases[] = {
        {30, 18, 18},
        {30, 32, 30},
        {40, 64, 30},  // the reply holds 30 bytes whatever size it reports
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> deviceSense(c.deviceSense, 0x5E);
        deviceSense[0] = 0x70;
        disk->QueueReply(Sim::CheckCondition(deviceSense));
        // Without this, the 30 bytes left by the second case would satisfy the check of byte 29 in
        // the third.
        std::fill(std::begin(sense), std::end(sense), 0);
        senseCapacity = c.capacity;
        std::uint8_t data[36] = {};
        // True although the command ended in CHECK CONDITION: the return value tells that the
        // exchange took place, and scsiStatus tells how the command went.
        ASSERT_TRUE(SendSRB(TRANSFER_TYPE_IN, data, sizeof data));
        EXPECT_EQ(2, scsiStatus);
        EXPECT_EQ(c.copied, senseLength);
        EXPECT_EQ(0x5E, sense[c.copied - 1]);
        EXPECT_EQ(0x00, sense[c.copied]);
    }
}

TEST_F(SISAdapterAccessTest, RawSRBDriverFailures)
{
    Sim::LogCapture capture(32);
    std::uint8_t data[36] = {};
    adapter->FailNext(1, ENOTTY);
    EXPECT_FALSE(SendSRB(TRANSFER_TYPE_IN, data, sizeof data));
    adapter->FailNext(1, EIO);
    EXPECT_FALSE(SendSRB(TRANSFER_TYPE_IN, data, sizeof data));
    const std::vector<std::string> lines = capture.Lines();
    ASSERT_LE(2u, lines.size());
    EXPECT_EQ("ioctl FSACTL_SEND_RAW_SRB not implemented by driver", lines[0]);
    // Compares the start of the line alone; the text after the errno is left open.
    EXPECT_EQ(0u, lines[1].find("Failed ioctl:FSACTL_SEND_RAW_SRB, errno=5:"));
}

TEST_F(SISAdapterAccessTest, ControlNodeName)
{
    Sim::FileTree& tree = sim.Tree();
    tree.AddFile("/proc/devices", "Character devices:\n  1 mem\n  4 tty\n251 aac\n\nBlock devices:\n  8 sd\n");
    // Three of the four hosts are aacraid: 1 gets minor 0, 3 gets minor 1 and 5, the one below
    // FUNCTION, gets minor 2. Host 2 belongs to another driver and takes no number.
    Sim::AddScsiHost(tree, "/sys/devices/pci0000:00/0000:01:00.0", 1, "aacraid");
    Sim::AddScsiHost(tree, "/sys/devices/pci0000:00/0000:02:00.0", 2, "mpt3sas");
    Sim::AddScsiHost(tree, "/sys/devices/pci0000:00/0000:04:00.0", 3, "aacraid");
    Sim::AddScsiHost(tree, FUNCTION, 5, "aacraid");

    // Hosts 1 and 3 are aacraid: minor 2. The node there has another
    // major number: it is replaced by one with the driver's.
    sim.AddDeviceNode("/dev/aac2", nullptr, 240, 2);
    {
        Sim::LogCapture capture(8);
        FMDirectory directory(FUNCTION);
        std::string node;
        ASSERT_TRUE(GetAACNodeName(directory, node));
        EXPECT_EQ("/dev/aac2", node);
        EXPECT_EQ(makedev(251, 2), sim.NodeNumber("/dev/aac2"));
        const std::vector<std::string> expected = {
            "GetAACNodeName Created Node:/dev/aac2, Major/Minor:251/2, Result: succeeded"};
        EXPECT_EQ(expected, capture.Lines());
    }
    // An existing node with the right major is used unchanged, silently.
    {
        Sim::LogCapture capture(8);
        FMDirectory first("/sys/devices/pci0000:00/0000:01:00.0");
        std::string node;
        ASSERT_TRUE(GetAACNodeName(first, node));
        EXPECT_EQ("/dev/aac0", node);
        EXPECT_TRUE(capture.Lines().empty());
    }
    // A missing node is made.
    FMDirectory third("/sys/devices/pci0000:00/0000:04:00.0");
    std::string node;
    ASSERT_TRUE(GetAACNodeName(third, node));
    EXPECT_EQ("/dev/aac1", node);
    EXPECT_EQ(makedev(251, 1), sim.NodeNumber("/dev/aac1"));
}

// The minor number counts the aacraid hosts numbered below this one among
// the hosts that exist: the largest host number is answered at once.
TEST_F(SISAdapterAccessTest, ControlNodeNameOfAHugeHostNumber)
{
    Sim::FileTree& tree = sim.Tree();
    tree.AddFile("/proc/devices", "Character devices:\n251 aac\n");
    Sim::AddScsiHost(tree, "/sys/devices/pci0000:00/0000:01:00.0", 1, "aacraid");
    Sim::AddScsiHost(tree, "/sys/devices/pci0000:00/0000:02:00.0", 7, "aacraid");
    Sim::AddScsiHost(tree, "/sys/devices/pci0000:00/0000:04:00.0", 9, "mpt3sas");
    tree.AddFile("/sys/class/scsi_host/host01/proc_name", "aacraid\n");  // not a kernel name
    // Hosts 1 and 7 count, host 9 has another driver and host01 is skipped, which makes minor 2.
    // This number is 2^32 - 1, the largest that 32 bits hold, so trying every lower number in turn
    // would mean billions of lookups.
    Sim::AddScsiHost(tree, FUNCTION, 4294967295u, "aacraid");
    FMDirectory directory(FUNCTION);
    std::string node;
    ASSERT_TRUE(GetAACNodeName(directory, node));
    EXPECT_EQ("/dev/aac2", node);
    EXPECT_EQ(makedev(251, 2), sim.NodeNumber("/dev/aac2"));
}

TEST_F(SISAdapterAccessTest, ControlNodeNameFailures)
{
    Sim::FileTree& tree = sim.Tree();
    Sim::AddScsiHost(tree, FUNCTION, 0, "aacraid");
    FMDirectory directory(FUNCTION);
    std::string node;
    // No "aac" line in /proc/devices: refused although /dev/aac0 exists.
    tree.AddFile("/proc/devices", "Character devices:\n  1 mem\n");
    EXPECT_FALSE(GetAACNodeName(directory, node));
    // No SCSI host below the function.
    tree.AddFile("/proc/devices", "Character devices:\n251 aac\n");
    FMDirectory empty("/sys/devices/pci0000:00/0000:09:00.0");
    tree.AddDirectory(empty.path());
    EXPECT_FALSE(GetAACNodeName(empty, node));
    // A node path taken by something else than a character node.
    tree.Remove("/dev/aac0");
    // /proc/devices names the driver again and host 0 leads to /dev/aac0, so the link is what
    // causes the refusal. A character node with the wrong major would be replaced instead, as
    // ControlNodeName shows.
    tree.AddSymlink("/dev/aac0", "/dev/sda");
    EXPECT_FALSE(GetAACNodeName(directory, node));
}

// Adds the fields that GetSISAdapterInfo works on: the base path and the node go in, the addresses
// and the version come out. The version starts as "old" so that a test can tell whether it was
// overwritten.
class SISAdapterInfoTest : public SISAdapterAccessTest {
protected:
    SISAdapterInfoTest()
    {
        fields[DEVICE_INFO_BASE_ID] = FUNCTION;
        fields[DEVICE_INFO_NODE] = "/dev/aac0";
        fields[DEVICE_INFO_DRIVER_VERSION] = "old";
        adapter->SetRevision(1, 2, 3, 45678);
    }

    DeviceInfoArray fields;
};

TEST_F(SISAdapterInfoTest, SupplementaryInformation)
{
    // With bit 16 set the address comes from the adapter itself; VirtualEnclosureProcessor does
    // not set it and gets the address from the SCSI devices in sysfs.
    adapter->SetAdapterOptions(1u << 16);
    adapter->SetVirtualDevice(0, 2, 0);
    ASSERT_TRUE(GetSISAdapterInfo(fields));
    EXPECT_EQ("SCSI:0:2:0", fields[DEVICE_INFO_PROTOCOL_ADDRESS]);
    EXPECT_EQ("SCSI:0:2:0", fields[DEVICE_INFO_PARENT_PROTOCOL_ADDRESS]);
    EXPECT_EQ("1.2.3.45678", fields[DEVICE_INFO_DRIVER_VERSION]);
    EXPECT_EQ((std::vector<std::uint16_t>{703, 706}), adapter->FibCommands());

    // An all-zero virtual address is written but not accepted.
    adapter->SetVirtualDevice(0, 0, 0);
    EXPECT_FALSE(GetSISAdapterInfo(fields));
    EXPECT_EQ("SCSI:0:0:0", fields[DEVICE_INFO_PROTOCOL_ADDRESS]);
}

TEST_F(SISAdapterInfoTest, VirtualEnclosureProcessor)
{
    Sim::FileTree& tree = sim.Tree();
    const std::string host = Sim::AddScsiHost(tree, FUNCTION, 2, "aacraid");
    Sim::AddScsiDevice(tree, host, {0, 0, 0, 0, "AACDISK", "DISK"});
    // SCSI type 13 is an enclosure device, to be picked over the disk on the same host. Its
    // channel 3 is reported as 2, one less, followed by target 5 and LUN 0.
    Sim::AddScsiDevice(tree, host, {3, 5, 0, 13, "SIMVEND", "Reder Edoziri   "});
    const std::string other = Sim::AddScsiHost(tree, "/sys/devices/pci0000:00/0000:07:00.0", 4, "aacraid");
    Sim::AddScsiDevice(tree, other, {1, 0, 0, 13, "SIMVEND", "Reder Edoziri   "});
    ASSERT_TRUE(GetSISAdapterInfo(fields));
    EXPECT_EQ("SCSI:2:5:0", fields[DEVICE_INFO_PROTOCOL_ADDRESS]);
    EXPECT_EQ("SCSI:2:5:0", fields[DEVICE_INFO_PARENT_PROTOCOL_ADDRESS]);

    fields[DEVICE_INFO_BASE_ID] = "/sys/devices/pci0000:00/0000:07:00.0";
    // Host 4 with channel 1 gives a leading 0, so the first number comes from the channel, not
    // from the host. An address of all zeros is accepted on this path, unlike one the adapter
    // reports.
    ASSERT_TRUE(GetSISAdapterInfo(fields));
    EXPECT_EQ("SCSI:0:0:0", fields[DEVICE_INFO_PROTOCOL_ADDRESS]);  // channel 1 counts as 0

    fields[DEVICE_INFO_BASE_ID] = "/sys/devices/pci0000:00/0000:08:00.0";
    EXPECT_FALSE(GetSISAdapterInfo(fields));
}

TEST_F(SISAdapterInfoTest, FailuresLeaveTheFieldsAlone)
{
    adapter->SetAdapterOptions(1u << 16);
    adapter->SetVirtualDevice(0, 2, 0);
    adapter->FailNext(1, EIO);
    const DeviceInfoArray before = fields;
    EXPECT_FALSE(GetSISAdapterInfo(fields));
    EXPECT_EQ(before, fields);

    // A failed revision check keeps the version and the result.
    adapter->FailRevisionCheck(EIO);
    // The version is optional: losing it leaves the result true, whereas the failed request above
    // made the whole call fail.
    EXPECT_TRUE(GetSISAdapterInfo(fields));
    EXPECT_EQ("old", fields[DEVICE_INFO_DRIVER_VERSION]);

    fields[DEVICE_INFO_NODE] = "/dev/aac7";
    EXPECT_FALSE(GetSISAdapterInfo(fields));
}

}  // namespace

}  // namespace SISAdapterAccessTest
