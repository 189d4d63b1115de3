// A small sysfs built with the simulator's builder and walked through the
// seam the way adapter, node and volume discovery walk the real one.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/platform/SimulatedPlatform.h"
#include "sim/platform/SystemTree.h"
#include "sysmod/sysfs/FMItem.h"

namespace SysfsWalkTest {

namespace {

struct Adapter {
    std::string key;  // canonical sysfs path of the PCI function
    std::string vendor;
    std::string device;
    std::string driver;
    std::string host;
    std::string procName;
    std::string genericNode;
};

// Adapter discovery's walk: every link in /sys/bus/pci/devices that is a
// mass-storage function with a driver, its SCSI host and its sg node.
std::vector<Adapter> WalkAdapters()
{
    std::vector<Adapter> adapters;
    Common::list<FMItem> functions;
    FMDirectory("/sys/bus/pci/devices").GetChildren(functions);
    for (FMItem& entry : functions) {
        if (!entry.isSymLink()) {
            continue;
        }
        Adapter adapter;
        adapter.key = entry.canonicalName();
        const std::string classText = FMRegularFile(adapter.key + "/class").ReadLine();
        if (classText.rfind("0x01", 0) != 0) {
            continue;
        }
        adapter.vendor = FMRegularFile(adapter.key + "/vendor").ReadLine();
        adapter.device = FMRegularFile(adapter.key + "/device").ReadLine();
        FMSymLink driver(adapter.key + "/driver");
        if (!driver.isSymLink()) {
            continue;
        }
        adapter.driver = FMItem::baseName(driver.ReadLink());

        FMDirectory function(adapter.key);
        Common::list<FMItem> hosts;
        if (function.FindChildren("host*", hosts, false, true) == 1) {
            adapter.host = FMItem::baseName(hosts.begin()->path());
            adapter.procName = FMRegularFile("/sys/class/scsi_host/" + adapter.host + "/proc_name").ReadLine();
        }
        Common::list<FMItem> generics;
        function.FindChildren("sg*", generics, true, false);
        for (const FMItem& generic : generics) {
            // The SCSI device folder is two levels up: <device>/scsi_generic/sgN.
            FMItem unit(FMItem::dirName(FMItem::dirName(generic.path())));
            if (FMRegularFile(unit.path() + "/type").ReadLine().rfind("12", 0) == 0) {
                adapter.genericNode = "/dev/" + generic.baseName();
            }
        }
        adapters.push_back(adapter);
    }
    return adapters;
}

TEST(SysfsWalk, AdaptersHostsNodesAndVolumes)
{
    Sim::SimulatedPlatform sim;
    Sim::FileTree& tree = sim.Tree();

    Sim::PciFunction raid;
    raid.address = "0000:03:00.0";
    raid.parent = "/sys/devices/pci0000:00/0000:00:02.0";
    raid.vendor = 0x9005;
    raid.device = 0x028f;
    raid.classCode = 0x010700;
    raid.driver = "smartpqi";
    const std::string raidKey = Sim::AddPciFunction(tree, raid);
    const std::string host = Sim::AddScsiHost(tree, raidKey, 2, "smartpqi");
    Sim::ScsiUnit controller;
    controller.type = 12;
    controller.genericName = "sg1";
    Sim::AddScsiDevice(tree, host, controller);
    Sim::ScsiUnit disk;
    disk.target = 1;
    disk.genericName = "sg2";
    const std::string diskFolder = Sim::AddScsiDevice(tree, host, disk);
    Sim::BlockDevice block;
    block.name = "sdb";
    block.sectors = 2097152;
    const std::string blockFolder = Sim::AddBlockDevice(tree, diskFolder, block);
    Sim::AddPartition(tree, blockFolder, "sdb1", 1, 2048, 1024000);

    Sim::PciFunction network;  // not mass storage
    network.address = "0000:04:00.0";
    network.classCode = 0x020000;
    network.driver = "e1000e";
    Sim::AddPciFunction(tree, network);

    Sim::PciFunction unbound;  // no driver bound
    unbound.address = "0000:05:00.0";
    Sim::AddPciFunction(tree, unbound);

    const std::vector<Adapter> adapters = WalkAdapters();
    ASSERT_EQ(1u, adapters.size());
    const Adapter& adapter = adapters[0];
    EXPECT_EQ("/sys/devices/pci0000:00/0000:00:02.0/0000:03:00.0", adapter.key);
    EXPECT_EQ("0x9005\n", adapter.vendor);
    EXPECT_EQ("0x028f\n", adapter.device);
    EXPECT_EQ("smartpqi", adapter.driver);
    EXPECT_EQ("host2", adapter.host);
    EXPECT_EQ("smartpqi\n", adapter.procName);
    EXPECT_EQ("/dev/sg1", adapter.genericNode);

    // Volume discovery: the block device's canonical path begins with its
    // adapter's key; its size and partitions come from its folder.
    FMItem volume("/sys/block/sdb");
    const std::string volumeKey = volume.canonicalName();
    EXPECT_EQ(0u, volumeKey.rfind(adapter.key + "/", 0)) << volumeKey;
    EXPECT_EQ("sdb", volume.canonicalBaseName());
    EXPECT_EQ("2097152\n", FMRegularFile(volumeKey + "/size").ReadLine());
    Common::list<FMItem> partitions;
    EXPECT_EQ(1u, FMDirectory(volumeKey).FindChildren("sdb*", partitions, false, false));
    EXPECT_EQ("2048", FMRegularFile(partitions.begin()->path() + "/start").ReadLineToFirstWhitespace());

    // Nothing handed back names the temporary folder.
    for (const std::string& path : {adapter.key, volumeKey, partitions.begin()->path()}) {
        EXPECT_EQ(std::string::npos, path.find(tree.Root())) << path;
    }
}

TEST(SysfsWalk, ProcDevicesAndMountTables)
{
    Sim::SimulatedPlatform sim;
    Sim::SetProcDevices(sim.Tree(), {{1, "mem"}, {21, "sg"}, {250, "aac"}}, {{8, "sd"}});
    Sim::SetMountTable(sim.Tree(), "/etc/mtab", {{"/dev/sdb1", "/data"}});

    FMRegularFile devices("/proc/devices");
    ASSERT_TRUE(devices.FindOpen());
    std::string line;
    bool found = false;
    while (devices.FindLine("2", line, UINT64_MAX)) {
        if (line.find("aac") != std::string::npos) {
            found = true;
            break;
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ("250 aac\n", line);
    EXPECT_EQ("/dev/sdb1", FMRegularFile("/etc/mtab").ReadLineToFirstWhitespace());
}

}  // namespace

}  // namespace SysfsWalkTest
