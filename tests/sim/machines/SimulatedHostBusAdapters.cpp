/*
 * Lays out host adapters and their disks in the simulated machine as sysfs folders and files plus
 * device nodes under /dev. AddFunction is the common first step: it creates the PCI function, and
 * each adapter method builds its SCSI host or nvme folder on the path it returns. AddScsiAdapter
 * and AddNvmeAdapter return the folder that AddDisk and AddNamespaceDisk then take as parent, so
 * the adapter has to come first. State is shared between calls: one counter numbers the hosts, one
 * control node serves the CSMI adapters, and the PCI names gathered so far are kept for rewriting
 * the name database.
 */
#include "sim/machines/SimulatedHostBusAdapters.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/text/Concat.h"
#include "sim/drivers/Bytes.h"
#include "sim/platform/SystemTree.h"

namespace Sim {

namespace {

constexpr char PCI_IDS[] = "/usr/share/hwdata/pci.ids";
constexpr std::uint32_t CSMI_DRIVER_INFO = 0xCC770001u;
constexpr std::uint32_t CSMI_CONTROLLER_CONFIG = 0xCC770002u;
constexpr std::uint32_t CSMI_CONTROLLER_STATUS = 0xCC770003u;

// The controller configuration that pairs a CSMI device number with the
// function at bus, device and function (bytes 20-22); slot unknown; the
// serial number (52, 81 bytes), the firmware (134) and option ROM (142)
// revisions as four little-endian words each.
std::vector<std::uint8_t> CsmiConfiguration(const HostAdapterDescription& description)
{
    unsigned domain = 0, bus = 0, device = 0, function = 0;
    // "0000:03:00.1" gives bus 3, device 0 and function 1. The domain is read only to get past it,
    // and fields that do not parse stay 0.
    std::sscanf(description.pciAddress.c_str(), "%x:%x:%x.%x", &domain, &bus, &device, &function);
    std::vector<std::uint8_t> config(180, 0);
    config[16] = 0xFF;
    config[17] = 0xFF;
    config[20] = static_cast<std::uint8_t>(bus);
    config[21] = static_cast<std::uint8_t>(device);
    config[22] = static_cast<std::uint8_t>(function);
    // At most 80 of the 81 bytes are filled, so the last one stays zero and ends the string.
    std::copy_n(description.serialNumber.begin(), std::min<std::size_t>(description.serialNumber.size(), 80),
                config.begin() + 52);
    for (std::size_t part = 0; part < 4; ++part) {
        // The four words land at 134, 136, 138 and 140, and the option ROM's follow directly from
        // 142.
        PutLE(config.data(), 134 + 2 * part, description.firmware[part], 2);
        PutLE(config.data(), 142 + 2 * part, description.optionRom[part], 2);
    }
    return config;
}

// The driver information: its name (81 bytes) and description (81), then
// its revision and the CSMI revision it implements (0.82), little-endian
// words.
std::vector<std::uint8_t> CsmiDriverInfo(const HostAdapterDescription& description)
{
    std::vector<std::uint8_t> info(174, 0);
    std::copy_n(description.driver.begin(), std::min<std::size_t>(description.driver.size(), 80), info.begin());
    const std::string text = "SAS host adapter driver";
    // The description starts at 81, right after the 81 bytes of the name, and the revision words
    // start at 81 + 81 = 162.
    std::copy(text.begin(), text.end(), info.begin() + 81);
    for (std::size_t part = 0; part < 4; ++part) {
        PutLE(info.data(), 162 + 2 * part, description.driverVersion[part], 2);
    }
    PutLE(info.data(), 170, 0, 2);
    PutLE(info.data(), 172, 82, 2);
    return info;
}

// The controller status: the status word, then the offline reason (none).
std::vector<std::uint8_t> CsmiControllerStatus(const HostAdapterDescription& description)
{
    std::vector<std::uint8_t> status(8, 0);
    PutLE(status.data(), 0, description.status, 4);
    return status;
}

}  // namespace

SimulatedHostBusAdapters::SimulatedHostBusAdapters(SimulatedPlatform& platform) : m_platform(platform) {}

std::string SimulatedHostBusAdapters::BaseId(const std::string& pciAddress)
{
    // The parent is the same PCI_PARENT that AddFunction gives its functions.
    return Common::Concat({PCI_PARENT, "/", pciAddress});
}

std::string SimulatedHostBusAdapters::AddFunction(const HostAdapterDescription& description)
{
    FileTree& tree = m_platform.Tree();
    // These folders are made for every adapter, so listing them works even on a machine whose
    // adapters have no disks.
    tree.AddDirectory("/sys/bus/pci/devices");
    tree.AddDirectory("/sys/class/scsi_host");
    tree.AddDirectory("/sys/block");
    PciFunction function;
    function.address = description.pciAddress;
    function.parent = PCI_PARENT;
    function.vendor = description.vendor;
    function.device = description.device;
    function.subsystemVendor = description.subsystemVendor;
    function.subsystemDevice = description.subsystemDevice;
    function.classCode = description.classCode;
    function.driver = description.driver;
    if (!description.osDescription.empty()) {
        // The existing database is read only while no description is held, which is before this
        // object first writes the file. Reading it later would take in the blocks written here and
        // repeat them. The check therefore has to stay ahead of the emplace below.
        if (m_descriptions.empty() && tree.Exists(PCI_IDS)) {
            std::ostringstream before;
            before << std::ifstream(tree.HostPath(PCI_IDS)).rdbuf();
            m_earlierDatabase = before.str();
        }
        // The first text for a vendor and device pair stays; another adapter with the same two
        // numbers does not change it.
        m_descriptions[description.vendor].emplace(description.device, description.osDescription);
        // One block per vendor: a lookup reads only the first block of its vendor.
        std::string database = m_earlierDatabase;
        // The text is rebuilt from the saved database each time instead of being extended, so a
        // second device of a known vendor joins that vendor's block. Device lines are told from
        // vendor lines by their leading tab.
        for (auto const& [vendor, devices] : m_descriptions) {
            Common::Append(database, {PciIdHex(vendor), "  Simulated vendor\n"});
            for (auto const& [device, text] : devices) {
                Common::Append(database, {"\t", PciIdHex(device), "  ", text, "\n"});
            }
        }
        tree.AddFile(PCI_IDS, database);
    }
    return AddPciFunction(tree, function);
}

std::string SimulatedHostBusAdapters::AddScsiAdapter(const HostAdapterDescription& description)
{
    // AddCsmiAdapter counts with the same m_hosts, so host numbers run on across both kinds of
    // adapter and none is used twice.
    m_lastHost = AddScsiHost(m_platform.Tree(), AddFunction(description), m_hosts++, description.driver);
    return m_lastHost;
}

std::shared_ptr<ScsiDevice> SimulatedHostBusAdapters::AddDisk(const std::string& host,
                                                              const HostDiskDescription& disk,
                                                              std::shared_ptr<ScsiTarget> drive)
{
    ScsiUnit unit;
    unit.target = disk.target;
    unit.lun = disk.lun;
    unit.vendor = disk.vendor;
    unit.model = disk.model;
    unit.genericName = disk.generic;
    BlockDevice block;
    block.name = disk.block;
    block.sectors = disk.sectors;
    block.logicalBlockSize = disk.logicalBlockSize;
    // Both sizes are the same, so a disk with 4096-byte blocks reports 4096 twice and no emulation
    // of smaller blocks is shown.
    block.physicalBlockSize = disk.logicalBlockSize;
    // Each step needs the path from the one before: the SCSI device goes under the host, the block
    // device under the SCSI device, and the partitions under the block device.
    const std::string device = AddScsiDevice(m_platform.Tree(), host, unit);
    if (!disk.sasAddress.empty()) {
        m_platform.Tree().AddFile(device + "/sas_address", disk.sasAddress + "\n");
    }
    const std::string folder = AddBlockDevice(m_platform.Tree(), device, block);
    for (const HostPartition& partition : disk.partitions) {
        // Without a name of its own, partition 1 of sda becomes sda1. Disks whose partitions need
        // a separator, as in nvme0n1p1, have to supply the name.
        const std::string name =
            partition.name.empty() ? disk.block + std::to_string(partition.number) : partition.name;
        AddPartition(m_platform.Tree(), folder, name, partition.number, partition.start, partition.sectors);
    }
    // The generic node comes first because it copies the `drive` pointer, which the block node
    // then moves from. Both nodes lead to the same drive, but each is a ScsiDevice with its own
    // queued replies and recorded commands.
    if (!disk.generic.empty()) {
        auto generic = std::make_shared<ScsiDevice>();
        Attach(*generic, drive);
        m_platform.AddDeviceNode("/dev/" + disk.generic, generic);
    }
    auto node = std::make_shared<ScsiDevice>();
    Attach(*node, std::move(drive));
    m_platform.AddDeviceNode("/dev/" + disk.block, node);
    // This is the block node even when a generic one exists, so replies queued on it do not answer
    // requests sent to the generic node.
    return node;
}

std::string SimulatedHostBusAdapters::AddNvmeAdapter(HostAdapterDescription description, unsigned number,
                                                     std::shared_ptr<NvmeDevice> controller)
{
    // The description is a copy, so setting the NVMe class code and driver here does not reach the
    // caller's object.
    description.classCode = 0x010802;
    description.driver = "nvme";
    const std::string name = "nvme" + std::to_string(number);
    const std::string folder = AddFunction(description) + "/nvme/" + name;
    m_platform.Tree().AddDirectory(folder);
    // The kernel's copies of the controller's identity, as of now.
    m_platform.Tree().AddFile(folder + "/serial", controller->Serial() + "\n");
    m_platform.Tree().AddFile(folder + "/model", controller->Model() + "\n");
    m_platform.Tree().AddFile(folder + "/firmware_rev", controller->Firmware() + "\n");
    // The pointer is moved only here, after the three identity files have been read through it.
    m_platform.AddDeviceNode("/dev/" + name, std::move(controller));
    return folder;
}

void SimulatedHostBusAdapters::AddNamespaceDisk(const std::string& controllerFolder, const std::string& block,
                                                std::uint64_t sectors, std::shared_ptr<ScsiTarget> scsi)
{
    // Only name and size are given; the block sizes keep the defaults of BlockDevice.
    BlockDevice device;
    device.name = block;
    device.sectors = sectors;
    AddBlockDevice(m_platform.Tree(), controllerFolder, device);
    // Without a SCSI target the namespace appears in sysfs, but this call adds no node under /dev.
    if (scsi) {
        auto node = std::make_shared<ScsiDevice>();
        Attach(*node, std::move(scsi));
        m_platform.AddDeviceNode("/dev/" + block, node);
    }
}

std::shared_ptr<SasAdapterNode> SimulatedHostBusAdapters::AddCsmiAdapter(HostAdapterDescription description,
                                                                         unsigned number)
{
    // Class 01, subclass 07 is a SAS controller; like the driver name, it replaces whatever the
    // description held.
    description.classCode = 0x010700;
    description.driver = "mpt2sas";
    m_lastHost = AddScsiHost(m_platform.Tree(), AddFunction(description), m_hosts++, description.driver);
    // The first CSMI adapter creates the control node and its path; later ones are added to the
    // same node under their own number.
    if (!m_csmiControl) {
        m_csmiControl = std::make_shared<CsmiControlNode>();
        m_platform.AddDeviceNode("/dev/mpt2ctl", m_csmiControl);
    }
    auto adapter = std::make_shared<SasAdapterNode>();
    // The configuration carries the PCI address, which lets a reader match `number` with the
    // function created above.
    adapter->SetPayload(CSMI_CONTROLLER_CONFIG, CsmiConfiguration(description));
    adapter->SetPayload(CSMI_DRIVER_INFO, CsmiDriverInfo(description));
    adapter->SetPayload(CSMI_CONTROLLER_STATUS, CsmiControllerStatus(description));
    m_csmiControl->Add(number, adapter);
    // The caller gets the same object the control node was given, and can go on to set its phys
    // and end devices.
    return adapter;
}

}  // namespace Sim
