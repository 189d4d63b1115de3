// Volume and extent discovery over hostile sysfs files, mount tables, block
// device names and node answers, and the extent discovery of each volume
// found as the device tree runs it. The tree (an adapter with two disks, one
// partitioned) is built once; every run rewrites the files the input
// supplies, may add a block device with a name of its own, and answers the
// nodes' requests through the stand-in driver. The added block device's name
// may be any name the file system takes ("*", "?", "[" and "\\" included),
// and it may carry a partition of a name of its own.
//
// Promises checked: every volume string has exactly 28 fields (27
// separators), belongs to the adapter, and keeps its own empty Protocol
// Address; its SAS unit (from its SCSI device's "sas_address") is sixteen
// upper-case hexadecimal digits, not all zero, or none at logical unit 0;
// every extent names its volume's node; a volume device gets one extent
// device per extent found, with its number and name.

#include <string>

#include "FuzzSupport.h"
#include "StandInDriver.h"
#include "common/containers/List.h"
#include "storage/devices/logical/DiskExtent.h"
#include "storage/devices/logical/StorageVolume.h"
#include "storage/discovery/host/DiscoverDiskExtent.h"
#include "storage/vocabulary/DiskExtentVocabulary.h"
#include "sim/machines/DiscoveryTargets.h"
#include "sim/platform/SystemTree.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/discovery/StorageExtents.h"
#include "sysmod/discovery/StorageVolumeDiscovery.h"
#include "sysmod/discovery/VolumeSasUnit.h"

namespace VolumeDiscovery {

using namespace Core::SysMod;
using namespace Fuzz;
using namespace Interface::SysMod::Discovery;

namespace {

const std::string FUNCTION = "/sys/devices/pci0000:00/0000:03:00.0";

struct Disk {
    std::string device;  // the SCSI device folder
    std::string block;   // the block device folder
};

struct Tree {
    Disk disks[2];
    std::string partitions[2];
    Nodes nodes;
};

Tree& Fixed()
{
    static Tree* tree = [] {
        auto* made = new Tree;
        FixedTree([made](Sim::SimulatedPlatform& simulated) {
            Sim::FileTree& files = simulated.Tree();
            const std::string host = FUNCTION + "/host0";
            files.AddFile(host + "/scsi_host/host0/proc_name", "sim\n");
            const char* const names[] = {"sda", "sdb"};
            for (unsigned i = 0; i < 2; ++i) {
                Sim::ScsiUnit unit;
                unit.target = i;
                unit.vendor = "SIMV";
                unit.model = "DISK";
                made->disks[i].device = Sim::AddScsiDevice(files, host, unit);
                Sim::BlockDevice block;
                block.name = names[i];
                block.sectors = 1000;
                made->disks[i].block = Sim::AddBlockDevice(files, made->disks[i].device, block);
                files.AddFile(made->disks[i].device + "/unique_id", "");
                files.AddFile(made->disks[i].device + "/sas_address", "");
                simulated.AddDeviceNode(std::string("/dev/") + names[i], nullptr);
            }
            made->partitions[0] = Sim::AddPartition(files, made->disks[0].block, "sda1", 1, 2048, 100);
            made->partitions[1] = Sim::AddPartition(files, made->disks[0].block, "sda2", 2, 4096, 100);
            files.AddFile("/etc/mtab", "");
            files.AddFile("/etc/fstab", "");
        });
        made->nodes.Add("/dev/sda");
        made->nodes.Add("/dev/sdb");
        return made;
    }();
    return *tree;
}

std::string AdapterString(Fuzz::Input& input)
{
    static const char* const drivers[] = {"simhba", "aacraid", "tlrix", "nvme", "ahci"};
    static const char* const types[] = {"ARRAY_CONTROLLER", "CSMI_HBA", "DUMB_HBA"};
    static const char* const classes[] = {"010400", "010601", "010802", "0104", ""};
    DeviceInfoArray fields;
    fields[DEVICE_INFO_PCI_DEVICE_CLASS] = classes[input.Pick(5)];
    fields[DEVICE_INFO_BASE_ID] = FUNCTION;
    fields[DEVICE_INFO_DRIVER_ID] = drivers[input.Pick(5)];
    fields[DEVICE_INFO_DEVICE_TYPE] = types[input.Pick(3)];
    return toDeviceInfo(fields);
}

// A name the file system takes: no '/', no NUL, not "." or "..", not empty,
// at most 64 bytes; apart from the fixed block devices' names (one of
// those, and the names above, get a 'v' before them).
std::string EntryName(std::string name)
{
    for (char& c : name) {
        if (c == '/' || c == '\0') {
            c = '_';
        }
    }
    if (name.size() > 64) {
        name.resize(64);
    }
    if (name.empty() || name == "." || name == ".." || name == "sda" || name == "sdb") {
        name = "v" + name;
    }
    return name;
}

// The volume's extent discovery as the device tree runs it.
void ExpectExtentDevices(const std::string& volume, const Common::list<StorageExtentInfo>& extents)
{
    namespace DE = Interface::StorageMod::DiskExtent;
    Common::shared_ptr<Core::Device> const device(new Schema::StorageVolume(volume, "", "", "", ""));
    Operations::DiscoverDiskExtent().visit(dynamic_cast<Schema::StorageVolume&>(*device));
    const std::vector<Common::shared_ptr<Core::Device>> children = device->childSnapshot();
    FUZZ_CHECK(children.size() == extents.size(), "extent devices of another count than the extents found");
    auto extent = extents.begin();
    for (const auto& child : children) {
        FUZZ_CHECK(child->getValueFor(DE::ATTR_NAME_DISK_EXTENT_NAME) == extent->name &&
                       child->getValueFor(DE::ATTR_NAME_DISK_EXTENT_NUMBER) == std::to_string(extent->extentNumber),
                   "an extent device unlike its extent: " + extent->name);
        ++extent;
    }
}

void Run(Fuzz::Input& input, Nodes& nodes, bool fuzzing)
{
    Tree& tree = Fixed();
    const std::string adapter = AdapterString(input);
    for (const Disk& disk : tree.disks) {
        Rewrite(disk.device + "/vendor", input.Chunk());
        Rewrite(disk.device + "/model", input.Chunk());
        Rewrite(disk.device + "/unique_id", input.Chunk());
        Rewrite(disk.block + "/size", input.Chunk());
        Rewrite(disk.block + "/removable", input.Chunk());
        Rewrite(disk.block + "/queue/logical_block_size", input.Chunk());
        Rewrite(disk.device + "/sas_address", input.Chunk());
    }
    for (const std::string& partition : tree.partitions) {
        Rewrite(partition + "/start", input.Chunk());
        Rewrite(partition + "/size", input.Chunk());
    }
    Rewrite("/etc/mtab", input.Chunk());
    Rewrite("/etc/fstab", input.Chunk());
    // A third block device, named by the input, and perhaps a partition of
    // it named by the input too.
    std::string extra;
    if (input.Flag()) {
        extra = EntryName(input.Chunk());
        MemoryPlatform& memory = FixedTree();
        const std::string block = tree.disks[1].device + "/block/" + extra;
        memory.AddDirectory(block);
        memory.Write(block + "/size", "10\n");
        memory.Write(block + "/removable", "0\n");
        memory.Link(block + "/device", tree.disks[1].device);
        memory.Link("/sys/block/" + extra, block);
        if (input.Flag()) {
            const std::string partition = block + "/" + EntryName(extra + input.Chunk());
            memory.AddDirectory(partition);
            memory.Write(partition + "/start", "4\n");
            memory.Write(partition + "/size", "6\n");
        }
    }
    if (fuzzing) {
        nodes.Driver().Script(&input);
    }

    Common::list<std::string> volumes;
    const int count = DiscoverStorageVolumes(adapter, volumes);
    FUZZ_CHECK(count == static_cast<int>(volumes.size()), "count and list differ");
    for (const std::string& volume : volumes) {
        FUZZ_CHECK(Separators(volume) == 27, "a volume string without 28 fields: " + volume);
        DeviceInfoArray fields;
        toPropertyTable(volume, fields);
        FUZZ_CHECK(fields[DEVICE_INFO_BASE_ID].compare(0, FUNCTION.size(), FUNCTION) == 0,
                   "a volume of another adapter: " + fields[DEVICE_INFO_BASE_ID]);
        FUZZ_CHECK(fields[DEVICE_INFO_PROTOCOL_ADDRESS].empty(), "a volume with a protocol address");
        const VolumeSasUnit unit = VolumeSasUnitOf(volume);
        FUZZ_CHECK(unit.address.empty() ? unit.lun == 0
                                        : unit.address.size() == 16 && unit.address != "0000000000000000" &&
                                              unit.address.find_first_not_of("0123456789ABCDEF") == std::string::npos,
                   "a SAS unit address that is not sixteen digits: " + unit.address);
        StorageVolumeInformation information;
        GetStorageVolumeInformation(volume, information);
        Common::list<StorageExtentInfo> extents;
        const int found = DiscoverStorageExtents(volume, extents);
        FUZZ_CHECK(found == static_cast<int>(extents.size()) && found <= 3, "extents counted wrong");
        for (const StorageExtentInfo& extent : extents) {
            FUZZ_CHECK(extent.name.compare(0, fields[DEVICE_INFO_NODE].size(), fields[DEVICE_INFO_NODE]) == 0,
                       "an extent of another node: " + extent.name);
        }
        ExpectExtentDevices(volume, extents);
    }
    nodes.Driver().Script(nullptr);
    if (!extra.empty()) {
        FixedTree().Remove(tree.disks[1].device + "/block/" + extra);
        FixedTree().Remove("/sys/block/" + extra);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Input input(data, size);
    Run(input, Fixed().nodes, true);
    return 0;
}

std::vector<std::string> Fuzz::Seeds()
{
    Tree& tree = Fixed();
    std::vector<std::string> seeds;
    // Sysfs as the kernel writes it, the disks answering as the simulated
    // block devices do, for each kind of adapter (the last, which lists
    // every block device, with a third one, sdc); then, behind that adapter,
    // a third block device of each of these names with its first partition,
    // mounted.
    const char* const names[] = {"[s]ize", "*****", "que?e", "\\ro", "sd[a-z]", "s*"};
    for (std::size_t run = 0; run < 5 + std::size(names); ++run) {
        const auto kind = static_cast<std::uint16_t>(run < 5 ? run : 4);
        const std::string extra = run < 4 ? "" : run == 4 ? "sdc" : names[run - 5];
        Seed prefix;
        prefix.Put<std::uint16_t>(kind).Put<std::uint16_t>(kind).Put<std::uint16_t>(kind % 3);
        for (int disk = 0; disk < 2; ++disk) {
            prefix.Chunk(disk == 0 ? "ATA     \n" : "SIMV\n").Chunk(disk == 0 ? "SIM SATA DISK A1\n" : "LOGICAL VOLUME\n");
            prefix.Chunk(disk == 0 ? "" : "600508B1001C0123\n").Chunk("1000\n").Chunk("0\n").Chunk("512\n");
            prefix.Chunk(disk == 0 ? "0x500c0f0000010001\n" : "");
        }
        prefix.Chunk("2048\n").Chunk("100\n").Chunk("4096\n").Chunk("100\n");
        std::string mtab = "/dev/sda1 / ext4 rw 0 0\n/dev/sdb /data xfs rw 0 0\n";
        if (run > 4) {
            // The mount table writes a backslash as \134.
            const std::string mounted = extra[0] == '\\' ? "\\134" + extra.substr(1) : extra;
            mtab += "/dev/" + mounted + "1 /srv ext4 rw 0 0\n";
        }
        prefix.Chunk(mtab).Chunk("/dev/sda2 swap swap sw 0 0\n");
        prefix.Put<std::uint8_t>(extra.empty() ? 0 : 1);
        if (!extra.empty()) {
            prefix.Chunk(extra).Put<std::uint8_t>(run > 4 ? 1 : 0);
            if (run > 4) {
                prefix.Chunk("1");
            }
        }
        Seed recording;
        Sim::VpdData first;
        first.serial = "SIMSERIAL0001";
        first.naa = std::vector<std::uint8_t>(16, 0x60);
        auto sda = std::make_shared<Sim::BlockNode>(first);
        std::vector<std::uint8_t> identify(512, 0);
        const std::string serial = "  ATASERIAL01        ";
        std::copy(serial.begin(), serial.end(), identify.begin() + 20);
        sda->SetIdentify(identify);
        sda->SetGeometry(255, 63, 1024);
        sda->SetLogicalBlockSize(512);
        auto sdb = std::make_shared<Sim::BlockNode>(Sim::VpdData{});
        sdb->SetOpenCount(2);
        tree.nodes.Record("/dev/sda", sda, recording);
        tree.nodes.Record("/dev/sdb", sdb, recording);
        seeds.push_back(tree.nodes.Recorded(prefix, recording, [&](Input& input) { Run(input, tree.nodes, false); }));
    }
    return seeds;
}

}  // namespace VolumeDiscovery
