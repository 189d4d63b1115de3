#pragma once

// Builders for the parts of a Linux system tree that discovery reads, laid
// out as the kernel lays them out: the entries under /sys/devices hold the
// files, and /sys/bus, /sys/class and /sys/block hold relative links to
// them. Each returns the canonical path of what it made.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim/platform/FileTree.h"

namespace Sim {

struct PciFunction {
    std::string address = "0000:03:00.0";  // domain:bus:device.function
    std::string parent = "/sys/devices/pci0000:00";  // the folder that holds the function
    std::uint16_t vendor = 0;
    std::uint16_t device = 0;
    std::uint16_t subsystemVendor = 0;
    std::uint16_t subsystemDevice = 0;
    std::uint32_t classCode = 0x010400;
    std::string driver;  // empty: no driver bound, no "driver" link
};

// The folder that holds the simulated PCI functions.
inline constexpr char PCI_PARENT[] = "/sys/devices/pci0000:00";

// A vendor or device id as pci.ids writes it: four lower-case hex digits.
std::string PciIdHex(unsigned value);

// The function's folder with vendor, device, subsystem_vendor,
// subsystem_device and class ("0x...") files, its "driver" link to
// /sys/bus/pci/drivers/<driver> and its entry in /sys/bus/pci/devices.
std::string AddPciFunction(FileTree& tree, const PciFunction& function);

// A SCSI host below `parent` (a PCI function folder): <parent>/host<N> with
// scsi_host/host<N>/proc_name, and its links in /sys/class/scsi_host and
// /sys/bus/scsi/devices. Returns the host folder.
std::string AddScsiHost(FileTree& tree, const std::string& parent, unsigned host,
                        const std::string& procName);

struct ScsiUnit {
    unsigned channel = 0;
    unsigned target = 0;
    unsigned lun = 0;
    unsigned type = 0;  // peripheral device type
    std::string vendor;
    std::string model;
    std::string genericName;  // "sg3": a scsi_generic entry; empty: none
    bool bsg = true;          // a bsg entry named by the address
};

// A SCSI device below a host folder: target<h:c:t>/<h:c:t:l> with type,
// vendor and model, its scsi_generic and bsg entries, and its links in
// /sys/bus/scsi/devices and /sys/class/scsi_device. Returns its folder.
std::string AddScsiDevice(FileTree& tree, const std::string& host, const ScsiUnit& unit);

struct BlockDevice {
    std::string name = "sda";
    std::uint64_t sectors = 0;  // the "size" file, in 512-byte sectors
    bool removable = false;
    unsigned logicalBlockSize = 512;
    unsigned physicalBlockSize = 512;
};

// A block device below `parent` (a SCSI device folder, or empty for a
// virtual one): <parent>/block/<name> with size, removable, dev and
// queue/*_block_size, a "device" link to the parent, and its link in
// /sys/block and /sys/class/block. Returns its folder.
std::string AddBlockDevice(FileTree& tree, const std::string& parent, const BlockDevice& device);

// A partition folder <disk>/<name> with start, size and partition files,
// and its link in /sys/class/block.
std::string AddPartition(FileTree& tree, const std::string& disk, const std::string& name,
                         unsigned number, std::uint64_t start, std::uint64_t sectors);

// /proc/devices with these character and block majors, in the kernel's format.
void SetProcDevices(FileTree& tree, const std::vector<std::pair<unsigned, std::string>>& characterDevices,
                    const std::vector<std::pair<unsigned, std::string>>& blockDevices);

struct MountEntry {
    std::string device;
    std::string directory;
    std::string type = "ext4";
    std::string options = "rw";
};

// A mount table file ("/etc/mtab", "/etc/fstab") in fstab format.
void SetMountTable(FileTree& tree, const std::string& path, const std::vector<MountEntry>& entries);

}  // namespace Sim
