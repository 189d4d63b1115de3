#pragma once

// Host bus adapters of a simulated system, as adapter and volume discovery
// find them: a PCI function bound to its driver, and behind it
// - SCSI disks (a generic adapter): a SCSI host, units, block devices and
//   their /dev nodes, whose SG_IO reaches the drive given;
// - an NVMe controller (driver "nvme"): its nvme<N> folder and /dev/nvme<N>
//   node answered by the controller given, and its namespaces' block
//   devices (named as the test names them: nvme0n2, or nvme1c1n2 as native
//   multipath names its per-path disks);
// - a CSMI adapter (driver "mpt2sas"): paired by its controller
//   configuration with one device number of the driver's shared control
//   node /dev/mpt2ctl, which hands the adapter's own device the requests
//   naming that number (sim/drivers/CsmiControlNode.h); the test builds
//   the adapter's SAS topology on that device; its SCSI host lists the
//   disks the test adds there (AddDisk with the drive the topology
//   reaches), as a real host's driver lists each one.
//
// Adapters described with an OS description get a line in the PCI ID
// database (an adapter's later description of the same ids is not taken);
// add array controllers (SimulatedArrayControllers, which writes
// the database whole) before host bus adapters.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/drivers/CsmiControlNode.h"
#include "sim/drivers/NvmeDevice.h"
#include "sim/drivers/ScsiDevice.h"
#include "sim/machines/DiscoveryTargets.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sim/targets/ScsiTarget.h"

namespace Sim {

struct HostAdapterDescription {
    std::string pciAddress = "0000:05:00.0";
    std::uint16_t vendor = 0x1f0e;
    std::uint16_t device = 0x00a7;
    std::uint16_t subsystemVendor = 0x1f0e;
    std::uint16_t subsystemDevice = 0x3090;
    std::uint32_t classCode = 0x010601;
    std::string driver = "ahci";  // not listed apart as a SCSI host
    std::string osDescription;    // empty: no line in the PCI ID database
    // A CSMI adapter's controller configuration: serial number, firmware
    // and option ROM revisions (major, minor, build, release).
    std::string serialNumber;
    std::array<std::uint16_t, 4> firmware{};
    std::array<std::uint16_t, 4> optionRom{};
    // What its driver reports of itself (name: `driver`) and of the
    // adapter's status (1: OK).
    std::array<std::uint16_t, 4> driverVersion{35, 100, 0, 0};
    std::uint32_t status = 1;
};

struct HostPartition {
    unsigned number = 1;  // the block device's name followed by it names the partition
    std::uint64_t start = 0;    // 512-byte sectors
    std::uint64_t sectors = 0;
    std::string name;  // a name of its own in place of the block device's name and number
};

struct HostDiskDescription {
    unsigned target = 0;
    unsigned lun = 0;
    std::string block = "sda";
    std::uint64_t sectors = 0x100000;  // sysfs size, 512-byte sectors
    unsigned logicalBlockSize = 512;   // sysfs queue/logical_block_size
    std::string vendor = "ATA";
    std::string model = "SIM DISK";
    std::string generic;     // "sg3": its SCSI generic node too; empty: none
    std::string sasAddress;  // its SCSI device's "sas_address" ("0x" and 16 digits); empty: none
    std::vector<HostPartition> partitions;
};

class SimulatedHostBusAdapters {
public:
    explicit SimulatedHostBusAdapters(SimulatedPlatform& platform);

    // An adapter with a SCSI host (its number counted from 20); returns the
    // host folder.
    std::string AddScsiAdapter(const HostAdapterDescription& description);
    // A disk on that host, with its partitions; the node /dev/<block> (and
    // /dev/<generic> when it has one) answers SG_IO through `drive`.
    // Returns the block device's node.
    std::shared_ptr<ScsiDevice> AddDisk(const std::string& host, const HostDiskDescription& disk,
                                        std::shared_ptr<ScsiTarget> drive);

    // An NVMe adapter (class 010802) whose controller nvme<number> answers
    // as `controller`, its folder holding the controller's serial number,
    // model and firmware revision as they are now; returns that folder.
    std::string AddNvmeAdapter(HostAdapterDescription description, unsigned number,
                               std::shared_ptr<NvmeDevice> controller);
    // A namespace's block device below the controller folder; its node
    // /dev/<block> answers SG_IO through `scsi` when one is given, and is
    // absent otherwise.
    void AddNamespaceDisk(const std::string& controllerFolder, const std::string& block, std::uint64_t sectors,
                          std::shared_ptr<ScsiTarget> scsi = nullptr);

    // A CSMI adapter (class 010700, driver mpt2sas) paired with device
    // number `number`; returns the adapter's own device, which answers the
    // control node's requests that name that number.
    std::shared_ptr<SasAdapterNode> AddCsmiAdapter(HostAdapterDescription description, unsigned number);
    // The SCSI host folder of the adapter added last (disks go there).
    const std::string& LastHost() const { return m_lastHost; }

    // The canonical sysfs folder of the adapter at that PCI address.
    static std::string BaseId(const std::string& pciAddress);

private:
    std::string AddFunction(const HostAdapterDescription& description);

    SimulatedPlatform& m_platform;
    unsigned m_hosts = 20;
    std::string m_lastHost;
    std::shared_ptr<CsmiControlNode> m_csmiControl;  // made with the first CSMI adapter
    std::string m_earlierDatabase;  // what the PCI ID database held before the first adapter's line
    std::map<std::uint16_t, std::map<std::uint16_t, std::string>> m_descriptions;
};

}  // namespace Sim
