// The storage-adapter table of the operation dump, on a simulated system
// with one adapter in each discovery list, and the dump's driver lists.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/streams/OutputStreamToBuffer.h"
#include "common/text/Concat.h"
#include "sdl/job/StorageAdapterDump.h"
#include "sim/machines/DiscoveryTargets.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sim/platform/SystemTree.h"

namespace {

namespace Discovery = Interface::SysMod::Discovery;

// The layout of a pci.ids file: a vendor at the start of a line, its devices below it behind a
// tab. The name for d7a1/0290 is what the RAID table later shows as "OS Description".
char const PCI_IDS[] =
    "d7a1  Simulated Storage Maker\n"
    "\t0290  Sim Array 9000\n"
    "1f0e  Example HBA Vendor\n"
    "\t00a7  Example SAS3 HBA\n"
    "1e0f  Example Flash\n"
    "\t0011  Example NVMe SSD\n";

// Builds the controller configuration that the simulated CSMI node returns. Bytes not set here
// stay zero, which also ends the serial number after its nine characters. Each version is four
// 16-bit numbers in host byte order, the firmware at 134 to 141 and the BIOS directly after it at
// 142.
std::vector<std::uint8_t> csmiConfig()
{
    std::vector<std::uint8_t> config(180, 0);
    config[16] = 2; // slot
    // The same bus, device and function as the mpt2sas adapter that the test adds at 0000:0b:00.0.
    config[20] = 0x0B; // bus 0B, device 0, function 0
    std::memcpy(config.data() + 52, "HBASERIAL", 9);
    std::uint16_t const firmware[4] = {20, 0, 7, 0};
    std::uint16_t const bios[4] = {8, 37, 0, 1};
    std::memcpy(config.data() + 134, firmware, sizeof firmware);
    std::memcpy(config.data() + 142, bios, sizeof bios);
    return config;
}

// Gives each test its own simulated system, holding only the PCI name list and two empty sysfs
// folders. A test adds its adapters first and then calls dump().
class StorageAdapterDump : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.Tree().AddFile("/usr/share/hwdata/pci.ids", PCI_IDS);
        sim.Tree().AddDirectory("/sys/bus/pci/devices");
        sim.Tree().AddDirectory("/sys/class/scsi_host");
    }

    // Adds one PCI function and returns its folder, under which units or NVMe entries can be hung.
    // The subsystem id is the vendor with device 1, so d7a1/0290 appears in the dump as D7A10290
    // and D7A10001.
    std::string addAdapter(std::string const& address, std::uint16_t vendor, std::uint16_t device,
                           std::string const& driver, std::uint32_t classCode = 0x010400)
    {
        Sim::PciFunction function;
        function.address = address;
        function.vendor = vendor;
        function.device = device;
        function.subsystemVendor = vendor;
        function.subsystemDevice = 0x0001;
        function.classCode = classCode;
        function.driver = driver;
        return Sim::AddPciFunction(sim.Tree(), function);
    }

    // A SCSI host with the controller unit (sg node `generic`) and a disk.
    void addUnits(std::string const& folder, unsigned host, std::string const& driver, std::string const& generic)
    {
        std::string const hostFolder = Sim::AddScsiHost(sim.Tree(), folder, host, driver);
        Sim::ScsiUnit controller;
        // 0x0C is the SCSI peripheral type of a storage array controller. It keeps this unit apart
        // from the disk added below on target 1.
        controller.type = 0x0C;
        controller.genericName = generic;
        Sim::AddScsiDevice(sim.Tree(), hostFolder, controller);
        Sim::ScsiUnit disk;
        disk.target = 1;
        disk.vendor = "SIMV";
        disk.model = "VOLUME";
        std::string const diskFolder = Sim::AddScsiDevice(sim.Tree(), hostFolder, disk);
        Sim::BlockDevice block;
        // The host number picks the letter: host 3 gives "sdd", which the volume's table shows as
        // /DEV/SDD. Only hosts 0 to 25 yield a valid letter.
        block.name = "sd" + std::string(1, static_cast<char>('a' + host));
        block.sectors = 2048;
        Sim::AddBlockDevice(sim.Tree(), diskFolder, block);
    }

    // Runs the dump command with an empty argument and returns all it wrote. A new buffer per call
    // keeps the output of earlier runs out of the result.
    std::string dump()
    {
        Common::shared_ptr<Common::OutputStreamToBuffer> const out(new Common::OutputStreamToBuffer());
        TVKSDL_PRIVATE::ProcessSysDumpCommand(std::string(), out);
        return out->buffer();
    }

    Sim::SimulatedPlatform sim;
};

// With the folders present but no adapter in them, not even a separator line is written.
TEST_F(StorageAdapterDump, NoAdapterWritesNothing)
{
    EXPECT_EQ(dump(), "");
}

// One adapter of each list, in the order RAID, CSMI, other, NVMe; the RAID
// controller followed at once by its volume.
TEST_F(StorageAdapterDump, EveryListInItsOrder)
{
    // The pieces of the RAID adapter must agree: the PCI address, the host below it, and the
    // generic name sg3, under which the controller's device node is added.
    std::string const raid = addAdapter("0000:03:00.0", 0xd7a1, 0x0290, "kvsd");
    addUnits(raid, 3, "kvsd", "sg3");
    // The serial number is padded with blanks on purpose; the table must show it trimmed as
    // RAIDSERIAL.
    auto controller =
        std::make_shared<Sim::CissController>(Sim::VpdData{0x0C, "SIM", "ARRAY", "  RAIDSERIAL  ", {}});
    auto node = std::make_shared<Sim::RaidAdapterNode>(controller);
    // One byte per part: 03, 0A and 05 are printed as 3.10.5.
    node->SetDriverVersion(0x00030A05);
    node->SetPciInfo(0x03, 0x00, 0x0000);
    sim.AddDeviceNode("/dev/sg3", node);

    addAdapter("0000:0b:00.0", 0x1f0e, 0x00a7, "mpt2sas");
    auto csmi = std::make_shared<Sim::SasAdapterNode>();
    csmi->SetControllerPayload(0, 0xCC770002u, csmiConfig());
    std::vector<std::uint8_t> status(36, 0);
    status[0] = 1;
    csmi->SetControllerPayload(0, 0xCC770003u, status);
    std::vector<std::uint8_t> driverInfo(174, 0);
    driverInfo[162] = 20;
    csmi->SetPayload(0xCC770001u, driverInfo);
    sim.AddDeviceNode("/dev/mpt2ctl", csmi);

    std::string const nvme = addAdapter("0000:41:00.0", 0x1e0f, 0x0011, "nvme", 0x010802);
    sim.Tree().AddDirectory(nvme + "/nvme/nvme0/nvme0n1");

    // No SCSI host: the host pass would list it a second time.
    addAdapter("0000:20:00.0", 0x1f0e, 0x00a7, "simx");

    std::string const text = dump();
    std::string stars(59, '*');
    stars += '\n';
    // The tables, split at the separator lines.
    std::vector<std::string> tables;
    // Each table runs from the end of one separator to the start of the next, and the last one to
    // the end of the text. Output without a separator gives no tables. Text ahead of the first
    // separator would be dropped here, which is why its position is checked below.
    for (std::size_t at = text.find(stars); at != std::string::npos;) {
        std::size_t const next = text.find(stars, at + stars.size());
        tables.push_back(text.substr(at + stars.size(), next == std::string::npos ? std::string::npos
                                                                                  : next - at - stars.size()));
        at = next;
    }
    // Four adapters give five tables because the RAID controller's volume has its own. It is an
    // ASSERT since the checks below index up to tables[4].
    ASSERT_EQ(tables.size(), 5u) << text;
    EXPECT_EQ(text.find(stars), 0u);
    auto lines = [](std::string const& table) { return std::count(table.begin(), table.end(), '\n'); };
    EXPECT_EQ(lines(tables[0]), 20) << "RAID controller";
    EXPECT_EQ(lines(tables[1]), 13) << "its volume";
    EXPECT_EQ(lines(tables[2]), 22) << "CSMI adapter";
    EXPECT_EQ(lines(tables[3]), 22) << "other adapter";
    EXPECT_EQ(lines(tables[4]), 22) << "NVMe controller";

    // The one table compared in full. The device node is put in upper case, and the address
    // 0000:03:00.0 loses its punctuation to become 0000030000.
    EXPECT_EQ(tables[0],
              "PCI Vendor/Device ID   :D7A10290\n"
              "PCI SS Vendor/Device ID:D7A10001\n"
              "PCI Device class       :010400\n"
              "Device Base ID         :" + raid + "\n"
              "Device Node            :/DEV/SG3\n"
              "Slot Info              :UNKNOWN\n"
              "Serial Number          :RAIDSERIAL\n"
              "Controller Status      :OK\n"
              "Driver Type            :\n"
              "Driver ID              :kvsd\n"
              "Driver Name            :kvsd\n"
              "Driver Version         :3.10.5\n"
              "Driver IO BypassSupport:NO\n"
              "PCI Address (DBDF)     :0000030000\n"
              "OS Description         :Sim Array 9000\n"
              "Protocol Type          :0\n"
              "Protocol Address       :CISS:0000000000000000\n"
              "Device Type            :ARRAY_CONTROLLER\n"
              "Parent Protocol Address:\n"
              "IDE Channel            :\n");
    // The volume's table is indented by five spaces, which marks it as belonging to the controller
    // before it.
    EXPECT_EQ(tables[1].substr(0, 30), "     Device Base ID         :/");
    EXPECT_NE(tables[1].find("     Device Node            :/DEV/SDD\n"), std::string::npos) << tables[1];
    // These values come from csmiConfig(): the numbers 20, 0, 7, 0 are printed as 20.0-7.0, and 8,
    // 37, 0, 1 as 8.37-0.1.
    for (char const* label : {"Firmware Version       :20.0-7.0\n", "Option ROM Version     :8.37-0.1\n",
                                     "Serial Number          :HBASERIAL\n"})
        EXPECT_NE(tables[2].find(label), std::string::npos) << label << tables[2];
    EXPECT_NE(tables[3].find("Driver ID              :simx\n"), std::string::npos) << tables[3];
    EXPECT_NE(tables[4].find("Driver ID              :nvme\n"), std::string::npos) << tables[4];
}

// Allow-listed drivers keep their mode when both PCI ids parse; a driver on
// the block-list is left out unless the allow-list takes it first; every
// other adapter is generic.
TEST_F(StorageAdapterDump, DriverLists)
{
    dump(); // fills the allow-list
    ASSERT_NE(Discovery::StorageAdapterDriverWhiteList.find("kvsd"), Discovery::StorageAdapterDriverWhiteList.end());
    // kvsd is now on both lists, so the first case shows that the allow-list wins, while "blocked"
    // is on the block-list alone. The ASSERT above comes before these entries, so its early return
    // can't leave them behind.
    Discovery::StorageAdapterDriverBlackList["kvsd"] = Discovery::STORAGE_ADAPTER_GENERIC;
    Discovery::StorageAdapterDriverBlackList["blocked"] = Discovery::STORAGE_ADAPTER_GENERIC;
    // One adapter as the predicate sees it, with the expected answer and the mode expected after
    // the call.
    struct Case {
        char const* driver;
        char const* id;
        char const* subsystemId;
        bool taken;
        Discovery::EnStorageAdapterType mode;
    };
    // In "D7A1029G" the G is no hex digit, so the allow-list does not take kvsd and its block-list
    // entry then rejects it; the empty subsystem id has the same effect. mpt2sas with "not hex"
    // also misses the allow-list, but nothing blocks it, so it is taken as generic.
    Case const cases[] = {
        {"kvsd", "D7A10290", "D7A10001", true, Discovery::STORAGE_ADAPTER_RAID},
        {"mpt2sas", "1F0E00A7", "1F0E0001", true, Discovery::STORAGE_ADAPTER_CSMI},
        {"kvsd", "D7A1029G", "D7A10001", false, Discovery::STORAGE_ADAPTER_NVME},
        {"kvsd", "D7A10290", "", false, Discovery::STORAGE_ADAPTER_NVME},
        {"blocked", "1F0E00A7", "1F0E0001", false, Discovery::STORAGE_ADAPTER_NVME},
        {"mpt2sas", "1F0E00A7", "not hex", true, Discovery::STORAGE_ADAPTER_GENERIC},
        {"simx", "1F0E00A7", "1F0E0001", true, Discovery::STORAGE_ADAPTER_GENERIC},
    };
    TVKSDL_PRIVATE::SysTestPredicate predicate;
    for (Case const& c : cases) {
        Core::SysMod::DeviceInfoArray fields;
        fields[0] = c.id;
        fields[1] = c.subsystemId;
        fields[11] = c.driver;
        // No accepted case expects NVMe, so finding this value afterwards shows that a rejected
        // adapter leaves the mode alone.
        Discovery::EnStorageAdapterType mode = Discovery::STORAGE_ADAPTER_NVME;
        EXPECT_EQ(predicate.CanDiscoverStorageAdapter(fields, mode), c.taken) << c.driver << " " << c.id;
        EXPECT_EQ(mode, c.mode) << c.driver << " " << c.id;
    }
    // The list is global and outlives the test; entries left in it would affect later dumps in the
    // same process.
    Discovery::StorageAdapterDriverBlackList.clear();
}

// Checks which lines each kind of table prints and which field each line reads.
TEST(DumpPropTable, KindsAndIndent)
{
    Core::SysMod::DeviceInfoArray fields;
    // Every field holds its own index, so the output tells where a label gets its value: "Serial
    // Number" followed by v6 means fields[6].
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i] = Common::Concat({"v", std::to_string(i)});
    // A real path, to show the change to upper case. The other values keep their small "v", so the
    // change is not applied to the whole table.
    fields[4] = "/dev/sg3";
    auto table = [&](int kind, std::uint64_t indent) {
        Common::shared_ptr<Common::OutputStreamToBuffer> const out(new Common::OutputStreamToBuffer());
        TVKSDL_PRIVATE::DumpPropTable(fields, out, kind, indent);
        return std::string(out->buffer());
    };
    // Kind 7 prints 28 lines, against the 13 that kind 3 selects below.
    std::string const all = table(7, 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 28);
    EXPECT_NE(all.find("Device Node            :/DEV/SG3\n"), std::string::npos);
    // An exact comparison, so a line added to, dropped from or moved within kind 3 fails here. The
    // indent of 5 goes before every line, not just the first.
    EXPECT_EQ(table(3, 5),
              "     Device Base ID         :v3\n"
              "     Device Node            :/DEV/SG3\n"
              "     Serial Number          :v6\n"
              "     Volume OS Name         :v16\n"
              "     OS Description         :v17\n"
              "     Volume Unique ID       :v18\n"
              "     Device Index           :v19\n"
              "     Protocol Type          :v20\n"
              "     Bus Type               :v22\n"
              "     Device Type            :v23\n"
              "     Device Model           :v25\n"
              "     Volume In Use          :v26\n"
              "     IDE Channel            :v27\n");
    // Kind 0 leaves out the firmware line that kind 2 prints, and kind 1 must match kind 2
    // exactly.
    std::string const raid = table(0, 0);
    std::string const other = table(2, 0);
    EXPECT_EQ(raid.find("Firmware Version"), std::string::npos);
    EXPECT_NE(other.find("Firmware Version       :v7\nOption ROM Version     :v8\n"), std::string::npos);
    EXPECT_EQ(table(1, 0), other);
}

} // namespace
