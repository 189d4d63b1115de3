// Storage adapter discovery on fake sysfs trees: each adapter kind's
// device-info string field by field, the adapters that are refused, the
// CSMI pairing and the SCSI host pass.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/sysmacros.h>

#include "sim/drivers/AacDevice.h"
#include "sim/machines/DiscoveryTargets.h"
#include "sim/controllers/FakeAllowedControllers.h"
#include "sim/platform/LogCapture.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sim/platform/SystemTree.h"
#include "sysmod/sysfs/FMItem.h"
#include "sysmod/discovery/StorageAdapterDiscovery.h"
#include "DiscoveryTestSupport.h"

namespace StorageAdapterDiscoveryTest {

using namespace Interface::SysMod::Discovery;
using namespace Core::SysMod;
using DiscoveryTest::ExpectFields;
using DiscoveryTest::Field;
using DiscoveryTest::Items;

namespace {

// Runs storage adapter discovery over sysfs trees built in memory and compares the resulting
// device-info strings field by field. The fixture lays down the PCI name database, the empty bus
// folders and the known RAID models; a test then adds PCI functions, SCSI hosts and device nodes
// and starts discovery through Lists. One pass goes over the PCI functions and another over the
// SCSI hosts, and the results land in four lists: RAID, CSMI, NVMe and other. An adapter that
// cannot be driven as a controller moves to the other list or stays in the RAID list with an error
// status, and the tests pin down which. The driver lists are shared by all tests, so a test that
// changes one restores it.
const char PCI_IDS[] =
    "# fake PCI ID database\n"
    "d7a1  Simulated Storage Maker\n"
    "\t0290  Sim Array 9000\n"
    "\t\td7a1 0e5a  Sim Array 9000 8i\n"
    "\t0291  Sim Array 9100 PQI\n"
    "1f0e  Example HBA Vendor\n"
    "\t00a7  Example SAS3 HBA\n"
    "\t028d  Example SIS RAID\n"
    "\t0290  Example device with a borrowed id\n"
    "1e0f  Example Flash\n"
    "\t0011  Example NVMe SSD\n"
    "C 01  Mass storage controller\n"
    "\t00  SCSI storage controller\n";

const std::string PCI_ROOT = "/sys/devices/pci0000:00";

// The four result lists of one discovery run. A test that runs discovery twice uses a fresh
// object, so that the first results cannot hide what the second run did.
struct Lists {
    Common::list<std::string> raid, csmi, nvme, other;
    std::int32_t Discover(StorageAdapterDiscoveryPredicate& predicate)
    {
        return DiscoverStorageAdapters(raid, csmi, nvme, other, predicate);
    }
};

// Builds the controller configuration a CSMI adapter answers with. Bus, device and function in
// bytes 20 to 22 are what pairs it with a PCI function. The serial number starts at byte 52 and
// must end before the firmware version at byte 134, so it has room for 82 bytes.
std::vector<std::uint8_t> CsmiConfig(std::uint8_t bus, std::uint8_t device, std::uint8_t function,
                                     std::uint16_t slot, const std::string& serial)
{
    std::vector<std::uint8_t> config(180, 0);
    // The slot is little-endian. Slot 2 is shown as "S:2", while 0xFFFF leaves the slot field
    // empty.
    config[16] = static_cast<std::uint8_t>(slot);
    config[17] = static_cast<std::uint8_t>(slot >> 8);
    config[20] = bus;
    config[21] = device;
    config[22] = function;
    std::memcpy(config.data() + 52, serial.data(), serial.size());
    // Four 16-bit numbers each, shown as two pairs: the firmware as 20.0-7.0 and the BIOS as
    // 8.37-0.1.
    const std::uint16_t firmware[4] = {20, 0, 7, 0};
    const std::uint16_t bios[4] = {8, 37, 0, 1};
    std::memcpy(config.data() + 134, firmware, sizeof firmware);
    std::memcpy(config.data() + 142, bios, sizeof bios);
    return config;
}

std::vector<std::uint8_t> CsmiDriverInfo()
{
    std::vector<std::uint8_t> info(174, 0);
    const std::uint16_t revision[4] = {20, 100, 0, 0};
    std::memcpy(info.data() + 162, revision, sizeof revision);
    return info;
}

// Puts the status into the first four bytes. The pairing test expects status 1 to read as OK and
// status 3 as OFFLINE.
std::vector<std::uint8_t> CsmiStatus(std::uint32_t status)
{
    std::vector<std::uint8_t> payload(36, 0);
    std::memcpy(payload.data(), &status, sizeof status);
    return payload;
}

// Holds the simulated system and a predicate that knows three RAID models. A function whose ids
// match none of them, or whose driver is not one for RAID, is tested as a CSMI, NVMe or other
// adapter.
class StorageAdapterDiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The product name in field 17 comes from this database, and it is the name of the device
        // line: the subsystem line "Sim Array 9000 8i" does not show up in the results.
        platform.Tree().AddFile("/usr/share/hwdata/pci.ids", PCI_IDS);
        platform.Tree().AddDirectory("/sys/bus/pci/devices");
        platform.Tree().AddDirectory("/sys/class/scsi_host");
        // A model is given by its subsystem id, its device id, its name and whether it belongs to
        // the PQI family. The last value matters when such a controller runs under aacraid, which
        // is then reported as a bad driver.
        predicate.models = {
            {0xD7A10E5A, 0xD7A10290, "Sim Array 9000", false},
            {0xD7A10E61, 0xD7A10291, "Sim Array 9100", true},
            {0x1F0E0A01, 0x1F0E028D, "Example SIS Array", false},
        };
        // A model must be both known and enabled to be listed as a controller; all three are
        // enabled here.
        predicate.enabled = {"Sim Array 9000", "Sim Array 9100", "Example SIS Array"};
    }

    // A PCI function with a SCSI host and the given SCSI devices; returns
    // the function's folder.
    std::string AddAdapter(const std::string& address, std::uint16_t vendor, std::uint16_t device,
                           std::uint16_t subsystemVendor, std::uint16_t subsystemDevice, const std::string& driver,
                           unsigned host, const std::vector<Sim::ScsiUnit>& units, std::uint32_t classCode = 0x010400)
    {
        Sim::PciFunction function;
        function.address = address;
        function.vendor = vendor;
        function.device = device;
        function.subsystemVendor = subsystemVendor;
        function.subsystemDevice = subsystemDevice;
        function.classCode = classCode;
        function.driver = driver;
        const std::string folder = Sim::AddPciFunction(platform.Tree(), function);
        // Without units no SCSI host is created and the host number goes unused. This matters for
        // the counts expected below, since the SCSI host pass then has nothing to see for this
        // function.
        if (!units.empty()) {
            const std::string hostFolder = Sim::AddScsiHost(platform.Tree(), folder, host, driver);
            for (const Sim::ScsiUnit& unit : units) {
                Sim::AddScsiDevice(platform.Tree(), hostFolder, unit);
            }
        }
        return folder;
    }

    // Describes a SCSI device below the host. Type 0x0C is an array controller and 0x00 a disk.
    // With an empty generic name the device has no sg node and can be reached through bsg alone,
    // if at all.
    static Sim::ScsiUnit Unit(unsigned target, unsigned type, const std::string& generic, bool bsg = true)
    {
        Sim::ScsiUnit unit;
        unit.target = target;
        unit.type = type;
        unit.genericName = generic;
        unit.bsg = bsg;
        return unit;
    }

    Sim::SimulatedPlatform platform;
    Sim::FakeAllowedControllers predicate;
};

// Empty bus folders give a count of 0 and four empty lists. The test also holds the driver list to
// its 20 entries, so adding a driver there means changing this number.
TEST_F(StorageAdapterDiscoveryTest, NothingToFind)
{
    Lists lists;
    EXPECT_EQ(lists.Discover(predicate), 0);
    EXPECT_TRUE(lists.raid.empty() && lists.csmi.empty() && lists.nvme.empty() && lists.other.empty());
    EXPECT_EQ(StorageAdapterDriverWhiteList.size(), 20u);
    EXPECT_EQ(StorageAdapterDriverWhiteList["qvahcisr"], STORAGE_ADAPTER_RAID);
    EXPECT_EQ(StorageAdapterDriverWhiteList["mpt2sas"], STORAGE_ADAPTER_CSMI);
    EXPECT_TRUE(StorageAdapterDriverBlackList.empty());
}

TEST_F(StorageAdapterDiscoveryTest, RaidControllerWithItsControllerNode)
{
    // Two devices sit on the host, but the controller's node must be sg0, the one of type 0x0C,
    // and not the disk behind it.
    const std::string folder = AddAdapter("0000:03:00.0", 0xd7a1, 0x0290, 0xd7a1, 0x0e5a, "kvsd", 0,
                                          {Unit(0, 0x0C, "sg0"), Unit(1, 0x00, "sg1")});
    // The text of this file turns into field 14: "fast path enabled" becomes YES:ENABLED, and
    // "disabled" in the next test becomes YES:DISABLED.
    platform.Tree().AddFile(folder + "/host0/scsi_host/host0/qv_ssd_vela_path_status", "fast path enabled\n");
    // The serial number is padded on both sides; the string must hold it trimmed.
    auto controller = std::make_shared<Sim::CissController>(Sim::VpdData{0x0C, "SIM", "ARRAY", "  PDNLH0BRH6V0JR  ", {}});
    auto node = std::make_shared<Sim::RaidAdapterNode>(controller);
    // One byte per part after the first: 0x03, 0x0A and 0x05 read as 3.10.5.
    node->SetDriverVersion(0x00030A05);
    node->SetPciInfo(0x03, 0x00, 0x0000);
    platform.AddDeviceNode("/dev/sg0", node);

    Lists lists;
    Sim::LogCapture log(8);
    EXPECT_EQ(lists.Discover(predicate), 1);  // the host, covered by the PCI pass
    ASSERT_EQ(lists.raid.size(), 1u);
    EXPECT_TRUE(lists.other.empty());
    // Field 15 is the PCI address the driver reported, in hexadecimal digits: domain 0000, bus 03,
    // device 00, function 00. Fields such as 10, 18 and 24 are not named and must therefore be
    // empty.
    ExpectFields(*lists.raid.begin(), {{0, "D7A10290"},
                                       {1, "D7A10E5A"},
                                       {2, "010400"},
                                       {3, folder},
                                       {4, "/dev/sg0"},
                                       {5, "UNKNOWN"},
                                       {6, "PDNLH0BRH6V0JR"},
                                       {9, "OK"},
                                       {11, "kvsd"},
                                       {12, "kvsd"},
                                       {13, "3.10.5"},
                                       {14, "YES:ENABLED"},
                                       {15, "0000030000"},
                                       {16, folder},
                                       {17, "Sim Array 9000"},
                                       {20, "0"},
                                       {21, "CISS:0000000000000000"},
                                       {23, "ARRAY_CONTROLLER"}});
    // The serial number came from VPD page 80h, 96 bytes.
    const std::vector<Sim::ScsiCommand> commands = controller->Commands();
    // Discovery sends the controller a single command, so a further request added to it would show
    // up here.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].cdb, (std::vector<std::uint8_t>{0x12, 0x01, 0x80, 0x00, 0x60, 0x00}));
    const std::vector<std::string> lines = log.Lines();
    // The log line is compared as a whole, folder, node and driver included, so a change to its
    // wording breaks this test.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Discovered Vela RAID/HBA controller. BaseID: " + folder +
                                                        ". Node: /dev/sg0. Driver ID: kvsd"),
              lines.end());
}

TEST_F(StorageAdapterDiscoveryTest, PqiControllerUnderSmartpqi)
{
    const std::string folder = AddAdapter("0000:05:00.0", 0xd7a1, 0x0291, 0xd7a1, 0x0e61, "smartpqi", 2,
                                          {Unit(0, 0x0C, "sg2")});
    platform.Tree().AddFile(folder + "/host2/scsi_host/host2/qv_ssd_vela_path_status", "disabled\n");
    auto controller = std::make_shared<Sim::CissController>(Sim::VpdData{0x0C, "SIM", "PQI", "PQI00001", {}});
    auto node = std::make_shared<Sim::RaidAdapterNode>(controller);
    // Under smartpqi the version is packed differently: the two high nibbles are 2 and 1 and the
    // next byte is 3, which reads as 2.1.3. Taken with the layout of the test before, the same
    // number would not give that text.
    node->SetDriverVersion(0x21030000);
    // Device and function share one byte, with the function in the low three bits: 0x0D is 1 * 8 +
    // 5, shown as 0105 at the end of field 15.
    node->SetPciInfo(0x05, 0x0D, 0x0000);  // device 1, function 5
    platform.AddDeviceNode("/dev/sg2", node);

    Lists lists;
    lists.Discover(predicate);
    // The controller is found as before, but its protocol type in field 20 is 1 under smartpqi
    // where kvsd has 0.
    ASSERT_EQ(lists.raid.size(), 1u);
    ExpectFields(*lists.raid.begin(), {{0, "D7A10291"},
                                       {1, "D7A10E61"},
                                       {2, "010400"},
                                       {3, folder},
                                       {4, "/dev/sg2"},
                                       {5, "UNKNOWN"},
                                       {6, "PQI00001"},
                                       {9, "OK"},
                                       {11, "smartpqi"},
                                       {12, "smartpqi"},
                                       {13, "2.1.3"},
                                       {14, "YES:DISABLED"},
                                       {15, "0000050105"},
                                       {16, folder},
                                       {17, "Sim Array 9100 PQI"},
                                       {20, "1"},
                                       {21, "CISS:0000000000000000"},
                                       {23, "ARRAY_CONTROLLER"}});
}

TEST_F(StorageAdapterDiscoveryTest, AacraidAdapterGetsItsControlNode)
{
    // The host shows just a disk, so no sg node of a controller exists. This family is reached
    // through a character device whose major number is listed in /proc/devices.
    const std::string folder = AddAdapter("0000:08:00.0", 0x1f0e, 0x028d, 0x1f0e, 0x0a01, "aacraid", 0,
                                          {Unit(0, 0x00, "sg0")});
    Sim::SetProcDevices(platform.Tree(), {{1, "mem"}, {250, "aac"}}, {{8, "sd"}});
    auto adapter = std::make_shared<Sim::AacDevice>();
    adapter->SetAdapterOptions(1u << 16);  // supplementary adapter information available
    // The bus, target and LUN given here come back as SCSI:0:1:0, both as the controller's address
    // and as its parent address.
    adapter->SetVirtualDevice(0, 1, 0);
    adapter->SetRevision(1, 2, 3, 45678);
    // The device is attached to the number 250:0, not to a path. Discovery has to look up major
    // 250 under the name "aac" and create /dev/aac0 before it can open anything.
    platform.AttachDevice(makedev(250, 0), adapter);

    Lists lists;
    lists.Discover(predicate);
    ASSERT_EQ(lists.raid.size(), 1u);
    // Here field 15 is the folder's PCI address with the colons taken out, 0000:08:00.0 becoming
    // 00000800.0, and not the all-digit form of the controllers that report their own address. The
    // name comes from the PCI database, not from the model table.
    ExpectFields(*lists.raid.begin(), {{0, "1F0E028D"},
                                       {1, "1F0E0A01"},
                                       {2, "010400"},
                                       {3, folder},
                                       {4, "/dev/aac0"},
                                       {5, "UNKNOWN"},
                                       {9, "OK"},
                                       {11, "aacraid"},
                                       {12, "aacraid"},
                                       {13, "1.2.3.45678"},
                                       {14, "NO"},
                                       {15, "00000800.0"},
                                       {16, folder},
                                       {17, "Example SIS RAID"},
                                       {20, "2"},
                                       {21, "SCSI:0:1:0"},
                                       {23, "ARRAY_CONTROLLER"},
                                       {24, "SCSI:0:1:0"}});
    EXPECT_EQ(platform.NodeNumber("/dev/aac0"), makedev(250, 0));  // the one node discovery may make

    // Without the driver's major number the adapter is no controller.
    platform.Tree().AddFile("/proc/devices", "Character devices:\n  1 mem\n");
    Lists again;
    again.Discover(predicate);
    EXPECT_TRUE(again.raid.empty());
    ASSERT_EQ(again.other.size(), 1u);
    // The adapter moves to the other list but keeps the protocol type of its driver.
    EXPECT_EQ(Field(*again.other.begin(), DEVICE_INFO_PROTOCOL_TYPE), "2");
}

TEST_F(StorageAdapterDiscoveryTest, RaidModesThatListFailedControllers)
{
    // Enabled model of the non-PQI family whose only node is bsg: MISSING_NODE.
    const std::string bsgOnly =
        AddAdapter("0000:06:00.0", 0xd7a1, 0x0290, 0xd7a1, 0x0e5a, "kvsd", 3, {Unit(0, 0x0C, "", true)});
    // PQI-family model under aacraid: BAD_DRIVER, no aacraid node is made.
    const std::string badDriver = AddAdapter("0000:07:00.0", 0xd7a1, 0x0291, 0xd7a1, 0x0e61, "aacraid", 4, {});

    // Neither controller has a usable node, and both must still reach the RAID list, so that the
    // user can be shown what is wrong with them.
    Lists lists;
    Sim::LogCapture log(8);
    lists.Discover(predicate);
    ASSERT_EQ(lists.raid.size(), 2u);
    // The bsg path is kept in field 4, made of host 3, channel 0, target 0 and LUN 0. Serial
    // number, driver version and field 14 stay empty, since nothing could be read from the
    // controller.
    ExpectFields(*lists.raid.begin(), {{0, "D7A10290"},
                                       {1, "D7A10E5A"},
                                       {2, "010400"},
                                       {3, bsgOnly},
                                       {4, "/dev/bsg/3:0:0:0"},
                                       {5, "UNKNOWN"},
                                       {9, "MISSING_NODE"},
                                       {11, "kvsd"},
                                       {12, "kvsd"},
                                       {15, "00000600.0"},
                                       {16, bsgOnly},
                                       {17, "Sim Array 9000"},
                                       {20, "0"},
                                       {21, "CISS:0000000000000000"},
                                       {23, "ARRAY_CONTROLLER"}});
    // No node was looked for, so the node, the protocol type and the protocol address are empty
    // here, unlike in the entry before.
    ExpectFields(*std::next(lists.raid.begin()), {{0, "D7A10291"},
                                                  {1, "D7A10E61"},
                                                  {2, "010400"},
                                                  {3, badDriver},
                                                  {5, "UNKNOWN"},
                                                  {9, "BAD_DRIVER"},
                                                  {11, "aacraid"},
                                                  {12, "aacraid"},
                                                  {14, "NO"},
                                                  {15, "00000700.0"},
                                                  {16, badDriver},
                                                  {17, "Sim Array 9100 PQI"},
                                                  {23, "ARRAY_CONTROLLER"}});
    // The driver alone would lead to an aac node; the family of the model has to be checked before
    // one is created.
    EXPECT_FALSE(platform.Tree().Exists("/dev/aac0"));
    const std::vector<std::string> lines = log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Discovered PQI controller using SIS driver. BaseID: " + badDriver + ". Driver ID: aacraid"),
              lines.end());
}

TEST_F(StorageAdapterDiscoveryTest, RaidCandidateWhoseNodeDoesNotOpenIsListedAsAControllerThatCannotBeUsed)
{
    // No /dev/sg0 at all, and a node that leads to no device.
    const std::string missing = AddAdapter("0000:0a:00.0", 0xd7a1, 0x0290, 0xd7a1, 0x0e5a, "kvsd", 0,
                                           {Unit(0, 0x0C, "sg0")});
    const std::string absent = AddAdapter("0000:0b:00.0", 0xd7a1, 0x0290, 0xd7a1, 0x0e5a, "kvsd", 1,
                                          {Unit(0, 0x0C, "sg1")});
    // The node exists but has no device behind it, so opening it fails with another error than a
    // missing node does.
    platform.AddDeviceNode("/dev/sg1", nullptr);
    Lists lists;
    lists.Discover(predicate);
    // A node that fails to open does not turn a known controller into a plain adapter: both stay
    // in the RAID list, with the error number after the status text.
    EXPECT_TRUE(lists.other.empty());
    ASSERT_EQ(lists.raid.size(), 2u);
    // Field 15 keeps the lower-case digits of the folder name, "0a", because the controller was
    // never asked for its own PCI address.
    ExpectFields(*lists.raid.begin(), {{0, "D7A10290"},
                                       {1, "D7A10E5A"},
                                       {2, "010400"},
                                       {3, missing},
                                       {4, "/dev/sg0"},
                                       {5, "UNKNOWN"},
                                       {9, "NODE_OPEN_FAILED:2"},  // ENOENT
                                       {11, "kvsd"},
                                       {12, "kvsd"},
                                       {14, "NO"},
                                       {15, "00000a00.0"},
                                       {16, missing},
                                       {17, "Sim Array 9000"},
                                       {20, "0"},
                                       {21, "CISS:0000000000000000"},
                                       {23, "ARRAY_CONTROLLER"}});
    const std::string second = *std::next(lists.raid.begin());
    EXPECT_EQ(Field(second, DEVICE_INFO_BASE_ID), absent);
    // The two entries differ in the error number: 2 for the node that is missing, 6 for the one
    // that leads to no device.
    EXPECT_EQ(Field(second, DEVICE_INFO_CONTROLLER_STATUS), "NODE_OPEN_FAILED:6");  // ENXIO
}

TEST_F(StorageAdapterDiscoveryTest, CsmiAdaptersArePairedByPciAddress)
{
    // The functions are added without SCSI devices, so no host appears for them and the host
    // numbers 5 to 7 have no effect on the counts.
    const std::string first = AddAdapter("0000:0a:00.1", 0x1f0e, 0x00a7, 0x1f0e, 0x3090, "mpt2sas", 5, {});
    const std::string second = AddAdapter("0000:0b:00.0", 0x1f0e, 0x00a7, 0x1f0e, 0x3090, "mpt2sas", 6, {});
    const std::string unpaired = AddAdapter("0001:0c:00.0", 0x1f0e, 0x00a7, 0x1f0e, 0x3090, "mpt2sas", 7, {});
    auto node = std::make_shared<Sim::SasAdapterNode>();
    // Device number 0 answers with bus 0x0B, the second function, and number 1 with 0x0A and
    // function 1, the first. The crossed order shows that the address decides the pairing, not the
    // order of discovery.
    node->SetControllerPayload(0, 0xCC770002u, CsmiConfig(0x0B, 0, 0, 0xFFFF, "SECOND"));
    node->SetControllerPayload(1, 0xCC770002u, CsmiConfig(0x0A, 0, 1, 2, "FIRST"));
    node->SetControllerPayload(0, 0xCC770003u, CsmiStatus(3));
    node->SetControllerPayload(1, 0xCC770003u, CsmiStatus(1));
    // The driver's answer is set once for the node, while configuration and status are set per
    // device number.
    node->SetPayload(0xCC770001u, CsmiDriverInfo());
    platform.AddDeviceNode("/dev/mpt2ctl", node);

    Lists lists;
    // The return value leaves out the two adapters that were paired; they are found in the list
    // alone.
    EXPECT_EQ(lists.Discover(predicate), 1);  // the unpaired one
    ASSERT_EQ(lists.csmi.size(), 2u);  // in device-number order
    // Field 15 is written from numbers here, with upper-case digits and two for the function,
    // 00000B0000. Slot 0xFFFF leaves the slot field out.
    ExpectFields(*lists.csmi.begin(), {{0, "1F0E00A7"},
                                       {1, "1F0E3090"},
                                       {2, "010400"},
                                       {3, second},
                                       {4, "/dev/mpt2ctl:CSMIDEVID:0"},
                                       {6, "SECOND"},
                                       {7, "20.0-7.0"},
                                       {8, "8.37-0.1"},
                                       {9, "OFFLINE"},
                                       {11, "mpt2sas"},
                                       {12, "mpt2sas"},
                                       {13, "20.100.0.0"},
                                       {15, "00000B0000"},
                                       {16, second},
                                       {17, "Example SAS3 HBA"},
                                       {20, "3"},
                                       {23, "CSMI_HBA"}});
    // One node serves both adapters, so the device number is appended to the path to keep the two
    // apart.
    EXPECT_EQ(Field(*std::next(lists.csmi.begin()), DEVICE_INFO_NODE), "/dev/mpt2ctl:CSMIDEVID:1");
    EXPECT_EQ(Field(*std::next(lists.csmi.begin()), DEVICE_INFO_SLOT), "S:2");
    EXPECT_EQ(Field(*std::next(lists.csmi.begin()), DEVICE_INFO_CONTROLLER_STATUS), "OK");
    EXPECT_EQ(Field(*std::next(lists.csmi.begin()), DEVICE_INFO_BASE_ID), first);
    // A domain other than 0000 never pairs: listed as a generic adapter
    // after every device number was tried.
    ASSERT_EQ(lists.other.size(), 1u);
    // The adapter keeps protocol type 3 from its driver but has no node, serial number or status,
    // as no device number answered for it. The domain is kept in field 15: 0001, then bus 0C.
    ExpectFields(*lists.other.begin(), {{0, "1F0E00A7"},
                                        {1, "1F0E3090"},
                                        {2, "010400"},
                                        {3, unpaired},
                                        {11, "mpt2sas"},
                                        {12, "mpt2sas"},
                                        {15, "00010C0000"},
                                        {16, unpaired},
                                        {17, "Example SAS3 HBA"},
                                        {20, "3"},
                                        {23, "DUMB_HBA"}});
    // The total covers all three adapters, so the device numbers are not walked anew for each of
    // them.
    EXPECT_EQ(platform.Opens().size(), 256u);
}

TEST_F(StorageAdapterDiscoveryTest, NvmeAdapter)
{
    const std::string folder = AddAdapter("0000:41:00.0", 0x1e0f, 0x0011, 0x1e0f, 0x0001, "nvme", 0, {}, 0x010802);
    // The folder nvme0 names the controller and nvme0n1 a namespace of it. The node must be that
    // of the controller, /dev/nvme0.
    platform.Tree().AddDirectory(folder + "/nvme/nvme0/nvme0n1");
    Lists lists;
    EXPECT_EQ(lists.Discover(predicate), 1);
    ASSERT_EQ(lists.nvme.size(), 1u);
    // An NVMe adapter has protocol type 5 and no status field. Its serial number and firmware are
    // left empty as well.
    ExpectFields(*lists.nvme.begin(), {{0, "1E0F0011"},
                                       {1, "1E0F0001"},
                                       {2, "010802"},
                                       {3, folder},
                                       {4, "/dev/nvme0"},
                                       {11, "nvme"},
                                       {12, "nvme"},
                                       {15, "0000410000"},
                                       {16, folder},
                                       {17, "Example NVMe SSD"},
                                       {20, "5"},
                                       {23, "NVME_DEVICE"}});
}

TEST_F(StorageAdapterDiscoveryTest, FunctionsThatAreSkippedOrRefused)
{
    // Examined: class ff0000 with a SCSI host below it and a SAS controller
    // whose driver is not listed.
    const std::string unassigned =
        AddAdapter("0000:10:00.0", 0x1f0e, 0x0290, 0x1f0e, 0x0001, "simx", 0, {Unit(0, 0, "sg9")}, 0xff0000);
    // Class 010700 is a serial-attached SCSI controller, so the function is examined although its
    // driver is unknown; it is then listed as a plain adapter.
    AddAdapter("0000:11:00.0", 0x1f0e, 0x00a7, 0x1f0e, 0x0001, "mpt3sas", 0, {}, 0x010700);
    // Skipped: a USB controller, a function without a driver, ids without a
    // line end, a missing vendor file, and a driver on the block list.
    AddAdapter("0000:12:00.0", 0x1f0e, 0x00a7, 0x1f0e, 0x0001, "xhci_hcd", 0, {}, 0x0c0330);
    AddAdapter("0000:13:00.0", 0x1f0e, 0x00a7, 0x1f0e, 0x0001, "", 0, {});
    const std::string shortId = AddAdapter("0000:14:00.0", 0x1f0e, 0x00a7, 0x1f0e, 0x0001, "simx", 0, {});
    // The file is written again without the line end that a sysfs attribute has.
    platform.Tree().AddFile(shortId + "/vendor", "0x1f0e");
    const std::string noVendor = AddAdapter("0000:15:00.0", 0x1f0e, 0x00a7, 0x1f0e, 0x0001, "simx", 0, {});
    platform.Tree().Remove(noVendor + "/vendor");
    AddAdapter("0000:16:00.0", 0x1f0e, 0x00a7, 0x1f0e, 0x0001, "blocked", 0, {});
    // This list is shared by every test in the program. It is cleared right after the run and
    // before the first check, because a failing ASSERT would leave the test early and the entry
    // would stay.
    StorageAdapterDriverBlackList["blocked"] = STORAGE_ADAPTER_GENERIC;

    Lists lists;
    const std::int32_t count = lists.Discover(predicate);
    StorageAdapterDriverBlackList.clear();
    EXPECT_EQ(count, 3);  // two functions and the SCSI host of the first
    const std::vector<std::string> other = Items(lists.other);
    ASSERT_EQ(other.size(), 2u);
    // Device id 0290 occurs under two vendors in the database. The name has to come from vendor
    // 1f0e, so the lookup goes by vendor and device together.
    ExpectFields(other[0], {{0, "1F0E0290"},
                            {1, "1F0E0001"},
                            {2, "ff0000"},
                            {3, unassigned},
                            {11, "simx"},
                            {12, "simx"},
                            {15, "0000100000"},
                            {16, unassigned},
                            {17, "Example device with a borrowed id"},
                            {20, "5"},
                            {23, "DUMB_HBA"}});
    EXPECT_EQ(Field(other[1], DEVICE_INFO_PCI_DEVICE_CLASS), "010700");

    // The predicate saw fields 0 to 4, 11 and 12 only (4 empty: no node).
    ASSERT_EQ(predicate.asked.size(), 3u);
    // Fixes what the predicate can rely on when it is asked: ids, class, folder and driver are
    // filled in, the rest is still empty. A predicate that read the serial number or the status
    // would find nothing.
    for (std::size_t i = 0; i < DEVICE_INFO_FIELD_COUNT; ++i) {
        const bool filled = i <= 3 || i == 11 || i == 12;
        EXPECT_EQ(predicate.asked[0][i].empty(), !filled) << i;
    }
}

TEST_F(StorageAdapterDiscoveryTest, ScsiHostsOutsideThePciPass)
{
    const std::string platformFolder = "/sys/devices/platform/host-bus";
    // None of these hosts lies below a PCI function, so it is left to the SCSI host pass to find
    // them.
    platform.Tree().AddDirectory(platformFolder);
    Sim::AddScsiHost(platform.Tree(), platformFolder, 0, "iscsi_tcp");
    Sim::AddScsiHost(platform.Tree(), platformFolder, 1, "usb-storage");
    Sim::AddScsiHost(platform.Tree(), platformFolder, 2, "ahci");
    Sim::AddScsiHost(platform.Tree(), platformFolder, 3, "kvsd");
    // A host whose driver name cannot be read is still listed, with an empty driver field.
    const std::string noName = Sim::AddScsiHost(platform.Tree(), platformFolder, 4, "x");
    platform.Tree().Remove(noName + "/scsi_host/host4/proc_name");

    Lists lists;
    // All five hosts are counted, but two are listed: usb-storage, ahci and kvsd are left out of
    // the other list.
    EXPECT_EQ(lists.Discover(predicate), 5);
    const std::vector<std::string> other = Items(lists.other);
    ASSERT_EQ(other.size(), 2u);
    // With no PCI function behind the host, the ids and the class hold "0000" and field 15 ten
    // zeros. The host's name goes into field 16 and the driver's name doubles as the product name.
    ExpectFields(other[0], {{0, "0000"},
                            {1, "0000"},
                            {2, "0000"},
                            {3, platformFolder + "/host0"},
                            {5, "UNKNOWN"},
                            {9, "OK"},
                            {11, "iscsi_tcp"},
                            {12, "iscsi_tcp"},
                            {15, "0000000000"},
                            {16, "host0"},
                            {17, "iscsi_tcp"},
                            {22, "OTHER"},
                            {23, "DUMB_HBA"}});
    EXPECT_EQ(Field(other[1], DEVICE_INFO_VOLUME_OS_NAME), "host4");
    EXPECT_EQ(Field(other[1], DEVICE_INFO_DRIVER_ID), "");
}

TEST_F(StorageAdapterDiscoveryTest, UnassignedClassFunctionsAreAdaptersOnlyWithStorage)
{
    // What a virtual machine shows: virtio functions of class ff behind the
    // virtio-pci driver, and an NVMe controller that reports that class.
    struct Case {
        // One PCI function and whether it must be listed. A function of class ff counts as storage
        // by what lies below it or by its driver; one of class 01 needs no such sign.
        const char* address;
        const char* driver;
        const char* below;  // what lies below the function ("" nothing)
        std::uint32_t classCode;
        bool listed;
    };
    const Case cases[] = {
        {"0000:00:03.0", "virtio-pci", "/virtio0/driver", 0xff0000, false},  // memory balloon
        {"0000:00:04.0", "virtio-pci", "", 0xff0000, false},                  // random numbers
        {"0000:00:05.0", "virtio-pci", "/virtio2/block/vda/size", 0xff0000, true},
        {"0000:00:06.0", "virtio-pci", "/virtio3/host1/scsi_host/host1/proc_name", 0xff0000, true},
        {"0000:00:07.0", "nvme", "", 0xff0000, true},
        {"0000:00:08.0", "simx", "/nvme/nvme4/dev", 0xff0000, true},
        {"0000:00:09.0", "virtio-pci", "", 0x010000, true},  // mass storage: always examined
    };
    for (const Case& c : cases) {
        const std::string folder = AddAdapter(c.address, 0x1af4, 0x1040, 0x1af4, 0x1100, c.driver, 0, {}, c.classCode);
        if (*c.below != '\0') {
            // The content does not matter, as the cases turn on which folders exist below the
            // function.
            platform.Tree().AddFile(folder + c.below, "\n");
        }
    }
    Lists lists;
    lists.Discover(predicate);
    std::vector<std::string> listed;
    for (const std::string& adapter : Items(lists.other)) {
        // The folder's last part is the PCI address, which is what the cases are named by.
        listed.push_back(FMItem::baseName(Field(adapter, DEVICE_INFO_BASE_ID)));
    }
    for (const std::string& adapter : Items(lists.nvme)) {
        listed.push_back(FMItem::baseName(Field(adapter, DEVICE_INFO_BASE_ID)));
    }
    for (const Case& c : cases) {
        // Comparing with 1, not just looking for presence, also catches a function listed twice or
        // in both lists.
        EXPECT_EQ(std::count(listed.begin(), listed.end(), c.address), c.listed ? 1 : 0) << c.address;
    }
    // Seven cases less the balloon and the random number device.
    EXPECT_EQ(predicate.asked.size(), 5u);  // the two without storage are not even asked
}

TEST_F(StorageAdapterDiscoveryTest, HostOfAListedFunctionIsNotListedAgain)
{
    // A SAS adapter's host below its function, a virtio SCSI host below the
    // virtio device of its function, and a host with no PCI function.
    const std::string sas = AddAdapter("0000:00:05.0", 0x1f0e, 0x00a7, 0x1f0e, 0x0001, "simsas", 7, {Unit(0, 0, "sg5")},
                                       0x010000);
    const std::string virtio = AddAdapter("0000:00:04.0", 0x1af4, 0x1048, 0x1af4, 0x0008, "virtio-pci", 0, {});
    // The host lies one level deeper, below virtio1, so the function that covers it must be found
    // by going up more than one folder.
    const std::string virtioHost = Sim::AddScsiHost(platform.Tree(), virtio + "/virtio1", 0, "virtio_scsi");
    Sim::AddScsiDevice(platform.Tree(), virtioHost, Unit(0, 0, "sg0"));
    const std::string pseudo = "/sys/devices/pseudo_0/adapter0";
    const std::string debugHost = Sim::AddScsiHost(platform.Tree(), pseudo, 9, "scsi_debug");

    Lists lists;
    // The count includes the two hosts that are not listed again, which is why it is 5 while the
    // list holds three adapters.
    EXPECT_EQ(lists.Discover(predicate), 5);  // two functions and three hosts
    const std::vector<std::string> other = Items(lists.other);
    std::vector<std::string> bases;
    for (const std::string& adapter : other) {
        bases.push_back(Field(adapter, DEVICE_INFO_BASE_ID));
    }
    // Sorted so that the check does not depend on the order of the passes. The paths then run
    // 04.0, 05.0 and pseudo_0, since "pci" sorts before "pseudo".
    std::sort(bases.begin(), bases.end());
    EXPECT_EQ(bases, (std::vector<std::string>{virtio, sas, debugHost}));
}

TEST_F(StorageAdapterDiscoveryTest, QvvrHostBecomesARaidController)
{
    // A controller without PCI hardware: its host lies in the virtual device tree, and the SCSI
    // host pass has to turn it into a RAID controller on the strength of its driver and its sg
    // node.
    const std::string virtualFolder = "/sys/devices/virtual/qvvr";
    const std::string host = Sim::AddScsiHost(platform.Tree(), virtualFolder, 7, "qvvr");
    Sim::AddScsiDevice(platform.Tree(), host, Unit(0, 0x0C, "sg7"));
    auto controller = std::make_shared<Sim::CissController>(Sim::VpdData{0x0C, "SIM", "SWRAID", "SW001", {}});
    auto node = std::make_shared<Sim::RaidAdapterNode>(controller);
    node->SetDriverVersion(0x00010203);
    platform.AddDeviceNode("/dev/sg7", node);

    Lists lists;
    EXPECT_EQ(lists.Discover(predicate), 1);
    ASSERT_EQ(lists.raid.size(), 1u);
    // Both id fields receive D7A1F000 in place of the "0000" other such hosts have, while class
    // and PCI address stay as for any host. The version 0x00010203 reads as 1.2.3.
    ExpectFields(*lists.raid.begin(), {{0, "D7A1F000"},
                                       {1, "D7A1F000"},
                                       {2, "0000"},
                                       {3, host},
                                       {4, "/dev/sg7"},
                                       {5, "UNKNOWN"},
                                       {6, "SW001"},
                                       {9, "OK"},
                                       {11, "qvvr"},
                                       {12, "qvvr"},
                                       {13, "1.2.3"},
                                       {15, "0000000000"},
                                       {16, "host7"},
                                       {17, "qvvr"},
                                       {20, "0"},
                                       {21, "CISS:0000000000000000"},
                                       {22, "OTHER"},
                                       {23, "ARRAY_CONTROLLER"}});

    // Refused by the predicate: listed among the other adapters as it stood.
    StorageAdapterDriverBlackList["qvvr"] = STORAGE_ADAPTER_GENERIC;
    // The tree and the node are unchanged, so the different outcome is due to the block list entry
    // alone. The list is cleared before the checks, as a failing ASSERT would otherwise leave the
    // entry for later tests.
    Lists refused;
    refused.Discover(predicate);
    StorageAdapterDriverBlackList.clear();
    EXPECT_TRUE(refused.raid.empty());
    ASSERT_EQ(refused.other.size(), 1u);
    EXPECT_EQ(Field(*refused.other.begin(), DEVICE_INFO_DEVICE_TYPE), "DUMB_HBA");
    // The id was not rewritten: the fields of a controller are filled in after the predicate has
    // agreed.
    EXPECT_EQ(Field(*refused.other.begin(), DEVICE_INFO_PCI_VENDOR_DEVICE_ID), "0000");
}

TEST_F(StorageAdapterDiscoveryTest, TheBasePredicateDrivesNothingAsAController)
{
    // The same adapter that an earlier test lists as a RAID controller; here just the predicate
    // differs.
    AddAdapter("0000:03:00.0", 0xd7a1, 0x0290, 0xd7a1, 0x0e5a, "kvsd", 0, {Unit(0, 0x0C, "sg0")});
    auto node = std::make_shared<Sim::RaidAdapterNode>(std::make_shared<Sim::CissController>());
    platform.AddDeviceNode("/dev/sg0", node);
    // The plain predicate knows no models, so a program that does not supply its own gets every
    // RAID card as an ordinary adapter.
    StorageAdapterDiscoveryPredicate base;
    Lists lists;
    lists.Discover(base);
    EXPECT_TRUE(lists.raid.empty());
    ASSERT_EQ(lists.other.size(), 1u);
    EXPECT_EQ(Field(*lists.other.begin(), DEVICE_INFO_DEVICE_TYPE), "DUMB_HBA");
    // The refusal must come before any request reaches the hardware, so the node has to be left
    // alone and not merely dropped from the RAID list.
    EXPECT_EQ(node->RequestCount(), 0u);  // nothing was sent to it
}

}  // namespace

}  // namespace StorageAdapterDiscoveryTest
