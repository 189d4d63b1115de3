/*
 * Writes a simulated Linux /sys and /proc tree, one kernel object at a time. The returned paths
 * chain the builders: a PCI function's folder is the parent of a SCSI host, the host's folder
 * holds SCSI devices, a device's folder is the parent of a block device, and that one's folder is
 * the disk of a partition. Files go under the device folder, and the class and bus entries are
 * links into it. The /proc/devices and mount table writers stand apart and write one whole text
 * file each.
 */
#include "sim/platform/SystemTree.h"

#include <cstdio>

namespace Sim {

namespace SystemTree {
namespace {

std::string Hex4(std::uint16_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04x\n", static_cast<unsigned>(value));
    return text;
}

std::string BaseOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace
}  // namespace SystemTree

std::string PciIdHex(unsigned value)
{
    char text[8];
    // The mask keeps the output at four digits, so it fits the buffer: 0x11000 gives "1000".
    // Unlike Hex4 this adds no "0x" and no newline.
    std::snprintf(text, sizeof text, "%04x", value & 0xFFFFu);
    return text;
}

std::string AddPciFunction(FileTree& tree, const PciFunction& function)
{
    const std::string folder = function.parent + "/" + function.address;
    char classText[16];
    std::snprintf(classText, sizeof classText, "0x%06x\n", static_cast<unsigned>(function.classCode));
    tree.AddFile(folder + "/vendor", SystemTree::Hex4(function.vendor));
    tree.AddFile(folder + "/device", SystemTree::Hex4(function.device));
    tree.AddFile(folder + "/subsystem_vendor", SystemTree::Hex4(function.subsystemVendor));
    tree.AddFile(folder + "/subsystem_device", SystemTree::Hex4(function.subsystemDevice));
    tree.AddFile(folder + "/class", classText);
    if (!function.driver.empty()) {
        const std::string driver = "/sys/bus/pci/drivers/" + function.driver;
        // The binding is linked both ways, from the function to its driver and from the driver's
        // folder back to the function.
        tree.AddSymlink(folder + "/driver", driver);
        tree.AddSymlink(driver + "/" + function.address, folder);
    }
    tree.AddSymlink("/sys/bus/pci/devices/" + function.address, folder);
    return folder;
}

std::string AddScsiHost(FileTree& tree, const std::string& parent, unsigned host, const std::string& procName)
{
    const std::string name = "host" + std::to_string(host);
    const std::string folder = parent + "/" + name;
    const std::string classEntry = folder + "/scsi_host/" + name;
    tree.AddFile(classEntry + "/proc_name", procName + "\n");
    // The class link leads to the inner scsi_host entry, where proc_name is, while the bus link
    // leads to the host folder itself.
    tree.AddSymlink("/sys/class/scsi_host/" + name, classEntry);
    tree.AddSymlink("/sys/bus/scsi/devices/" + name, folder);
    return folder;
}

std::string AddScsiDevice(FileTree& tree, const std::string& host, const ScsiUnit& unit)
{
    // Drops the four letters of "host", so the path must end in "host" and a number, as
    // AddScsiHost returns it. For ".../host2" with channel 0, target 5 and lun 1 the address is
    // "2:0:5:1", in folder "target2:0:5".
    const std::string hostNumber = SystemTree::BaseOf(host).substr(4);
    const std::string target =
        hostNumber + ":" + std::to_string(unit.channel) + ":" + std::to_string(unit.target);
    const std::string address = target + ":" + std::to_string(unit.lun);
    const std::string folder = host + "/target" + target + "/" + address;
    tree.AddFile(folder + "/type", std::to_string(unit.type) + "\n");
    tree.AddFile(folder + "/vendor", unit.vendor + "\n");
    tree.AddFile(folder + "/model", unit.model + "\n");
    tree.AddDirectory(folder + "/scsi_device/" + address);
    tree.AddSymlink(folder + "/scsi_device/" + address + "/device", folder);
    if (!unit.genericName.empty()) {
        tree.AddDirectory(folder + "/scsi_generic/" + unit.genericName);
        tree.AddSymlink("/sys/class/scsi_generic/" + unit.genericName, folder + "/scsi_generic/" + unit.genericName);
    }
    if (unit.bsg) {
        tree.AddDirectory(folder + "/bsg/" + address);
    }
    tree.AddSymlink("/sys/bus/scsi/devices/" + address, folder);
    tree.AddSymlink("/sys/class/scsi_device/" + address, folder + "/scsi_device/" + address);
    return folder;
}

std::string AddBlockDevice(FileTree& tree, const std::string& parent, const BlockDevice& device)
{
    const std::string folder =
        (parent.empty() ? std::string("/sys/devices/virtual") : parent) + "/block/" + device.name;
    tree.AddFile(folder + "/size", std::to_string(device.sectors) + "\n");
    tree.AddFile(folder + "/removable", device.removable ? "1\n" : "0\n");
    tree.AddFile(folder + "/ro", "0\n");
    tree.AddFile(folder + "/queue/logical_block_size", std::to_string(device.logicalBlockSize) + "\n");
    tree.AddFile(folder + "/queue/physical_block_size", std::to_string(device.physicalBlockSize) + "\n");
    // A virtual device has nothing above it, so it gets no "device" link.
    if (!parent.empty()) {
        tree.AddSymlink(folder + "/device", parent);
    }
    tree.AddSymlink("/sys/block/" + device.name, folder);
    tree.AddSymlink("/sys/class/block/" + device.name, folder);
    return folder;
}

std::string AddPartition(FileTree& tree, const std::string& disk, const std::string& name, unsigned number,
                         std::uint64_t start, std::uint64_t sectors)
{
    const std::string folder = disk + "/" + name;
    tree.AddFile(folder + "/partition", std::to_string(number) + "\n");
    tree.AddFile(folder + "/start", std::to_string(start) + "\n");
    tree.AddFile(folder + "/size", std::to_string(sectors) + "\n");
    // /sys/block lists whole disks only, so a partition is linked in /sys/class/block alone.
    tree.AddSymlink("/sys/class/block/" + name, folder);
    return folder;
}

void SetProcDevices(FileTree& tree, const std::vector<std::pair<unsigned, std::string>>& characterDevices,
                    const std::vector<std::pair<unsigned, std::string>>& blockDevices)
{
    std::string text = "Character devices:\n";
    char line[128];
    for (const auto& entry : characterDevices) {
        // The buffer holds 127 characters with the newline, so a name must stay within 122 for a
        // major of up to three digits; a longer line is cut and loses its newline.
        std::snprintf(line, sizeof line, "%3u %s\n", entry.first, entry.second.c_str());
        text += line;
    }
    text += "\nBlock devices:\n";
    for (const auto& entry : blockDevices) {
        std::snprintf(line, sizeof line, "%3u %s\n", entry.first, entry.second.c_str());
        text += line;
    }
    tree.AddFile("/proc/devices", text);
}

void SetMountTable(FileTree& tree, const std::string& path, const std::vector<MountEntry>& entries)
{
    std::string text;
    for (const MountEntry& entry : entries) {
        // Spaces separate the fields and nothing is escaped here, so a directory with a space must
        // come in with \040 in its place. The two zeros are the dump and check order fields.
        text += entry.device + " " + entry.directory + " " + entry.type + " " + entry.options + " 0 0\n";
    }
    tree.AddFile(path, text);
}

}  // namespace Sim
