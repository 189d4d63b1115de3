/*
 * Turns a controller description into a simulated adapter that discovery can find and send
 * commands to. Add writes the PCI function, SCSI host and unit into the platform's tree, makes the
 * controller and its node, sets the answers, then attaches the targets behind the controller. The
 * answer images start as zeros and are patched at byte offsets, so a later write wins where two
 * overlap. Host, sg and disk counters run on across calls to Add, and the lookups by PCI address
 * read the maps that Add fills.
 */
#include "sim/controllers/SimulatedArrayController.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/text/Concat.h"
#include "sim/controllers/SimulatedLogicalVolumes.h"
#include "sim/drivers/Bytes.h"
#include "sim/platform/SystemTree.h"
#include "sysmod/discovery/DiscoveryConfiguration.h"

namespace Sim {

namespace {

// The sizes belong together: a 12-byte header and 32 records of 47 bytes end exactly at 1516, so
// raising the record limit needs a larger image.
constexpr std::size_t SENSOR_INFO_SIZE = 1516;
constexpr std::size_t SENSOR_RECORD_SIZE = 47;
constexpr std::size_t SENSOR_RECORDS = 32;
constexpr std::size_t SURFACE_STATUS_SIZE = 7168;

std::uint16_t MakerVendor()
{
    return static_cast<std::uint16_t>(std::strtoul(Interface::SysMod::Discovery::MAKER_PCI_VENDOR_ID, nullptr, 16));
}

// "dddd:bb:dd.f" into its numbers.
void SplitPciAddress(const std::string& address, unsigned& domain, unsigned& bus, unsigned& device, unsigned& function)
{
    // Zeroed first because sscanf leaves the fields it cannot match untouched. "0000:03:00.0"
    // gives 0, 3, 0, 0, and text that does not parse gives zeros.
    domain = bus = device = function = 0;
    std::sscanf(address.c_str(), "%x:%x:%x.%x", &domain, &bus, &device, &function);
}

}  // namespace

std::vector<std::uint8_t> IdentifyControllerImage(const ArrayControllerDescription& description)
{
    // The fixed writes below reach byte 454, so the size must be at least 455.
    std::vector<std::uint8_t> image(IdentifyControllerSize(description), 0);
    PutLE(image.data(), 152, description.maxLogicalUnits, 2);
    PutLE(image.data(), 156, description.maxPhysicalUnits, 2);
    PutLE(image.data(), 184, description.evenMoreFlagsValid ? 1u << 20 : 0u, 4);
    image[189] = description.pciSlot;
    PutLE(image.data(), 240, description.fixedStructureLength, 4);
    PutLE(image.data(), 268, description.senseFeaturePages ? 1u << 31 : 0u, 4);
    PutLE(image.data(), 453, description.extendedPciSlot, 2);
    PutDriveConfiguration(image, description);
    // The diagnostics' fields first: the information's byte patches are
    // written last over everything.
    PutControllerDiagnostics(image, description);
    PutControllerInformation(image, description);
    return image;
}

std::vector<std::uint8_t> SensorInfoImage(const ArrayControllerDescription& description)
{
    std::vector<std::uint8_t> image(SENSOR_INFO_SIZE, 0);
    // The reported count is independent of the records written: a sensorCount of 40 with three
    // sensors reports 40 but fills three records, which lets a test describe a count that
    // disagrees with the data.
    PutLE(image.data(), 0, description.sensorCount.value_or(static_cast<std::uint32_t>(description.sensors.size())), 4);
    PutLE(image.data(), 4, 1, 4);                   // version
    PutLE(image.data(), 8, SENSOR_RECORD_SIZE, 4);  // record size
    const std::size_t records = std::min(description.sensors.size(), SENSOR_RECORDS);
    for (std::size_t index = 0; index < records; ++index) {
        const SensorRecord& sensor = description.sensors[index];
        // Record 2 starts at 12 + 94 = 106, so its current reading lies at 110 and its maximum at
        // 121.
        std::uint8_t* record = image.data() + 12 + SENSOR_RECORD_SIZE * index;
        PutLE(record, 4, sensor.current, 4);
        record[10] = sensor.location;
        PutLE(record, 13, sensor.legacyWord, 2);
        PutLE(record, 15, sensor.maximum, 4);
    }
    return image;
}

std::vector<std::uint8_t> SurfaceStatusImage(const ArrayControllerDescription& description)
{
    std::vector<std::uint8_t> image(SURFACE_STATUS_SIZE, 0);
    PutLE(image.data(), 100, description.surfaceDelay, 2);
    // The patches go in after the delay, so patch bytes aimed at offsets 100 and 101 replace it.
    PutBytes(image, description.information.surfaceBytes);
    PutBytesGrowing(image, description.diagnostics.surfaceBytes);
    return image;
}

std::vector<SensorRecord> StandardSensors()
{
    // The values follow the member order of SensorRecord: current, location, legacy word, maximum.
    // Reordering the members would silently change these records.
    return {SensorRecord{25, 0, 1, 30}, SensorRecord{48, 1, 1, 61}, SensorRecord{38, 6, 1, 60}};
}

std::vector<LogicalUnit> StandardLogicalUnits()
{
    return {LogicalUnit{1, 2, true, {0x60, 0x0C, 0xA0, 0x00, 0x11, 0x22, 0x33, 0xC8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}}};
}

LunEntry LogicalUnitEntry(const LogicalUnit& unit)
{
    // Bytes not set here stay 0. Number 1 on bus 2, external, gives the address 01 00 02 00 01 00
    // 00 00, followed by the unique id.
    LunEntry entry{};
    PutLE(entry.data(), 0, unit.number, 2);
    entry[2] = unit.bus;
    entry[4] = unit.external ? 1 : 0;
    std::copy(unit.uniqueId.begin(), unit.uniqueId.end(), entry.begin() + 8);
    return entry;
}

// The expander of a box as its SMP target describes it: its ids, a phy
// for each drive of its box (SAS drives at 12 Gbit/s, SATA drives at 6)
// and a virtual phy for each enclosure processor of the box.
Expander BoxExpander(const PhysicalUnitDescription& unit, const DriveConfiguration& drives)
{
    Expander expander;
    expander.vendor = unit.vendor;
    expander.product = unit.product;
    expander.revision = unit.firmware;
    for (const DriveAnswers& drive : drives.driveAnswers) {
        // Box numbers may repeat on different ports, so both must match; otherwise drives of
        // another port's box 1 would show up behind this expander.
        if (drive.physicalBox != unit.physicalBox || drive.physicalPort != unit.physicalPort) {
            continue;
        }
        const bool sata = drive.deviceType == 1;
        ExpanderPhy phy{1, static_cast<std::uint8_t>(sata ? 0x01 : 0x08), drive.wwid, false};
        phy.linkRate = sata ? SMP_RATE_6G : SMP_RATE_12G;
        expander.phys.push_back(phy);
    }
    for (const PhysicalUnitDescription& sep : drives.seps) {
        if (sep.physicalBox == unit.physicalBox && sep.physicalPort == unit.physicalPort) {
            // A SEP without a WWID still gets a non-zero address through UnitAddress. Its phy
            // keeps the default link rate, unlike the drives' phys above.
            expander.phys.push_back({1, 0x08, UnitAddress(sep), true});
        }
    }
    return expander;
}

void AnswerAsDescribed(CissController& controller, const ArrayControllerDescription& description)
{
    for (const PhysicalUnitDescription& unit : description.drives.expanders) {
        controller.AddExpander(UnitAddress(unit), BoxExpander(unit, description.drives));
    }
    controller.SetAnswer(IDENTIFY_CONTROLLER_KEY, IdentifyControllerImage(description));
    std::vector<std::uint8_t> pages = description.featurePages;
    // This works on a copy of the description's bytes: shorter pages are padded with zeros to 512,
    // longer ones are cut.
    pages.resize(512, 0);
    controller.SetAnswer(SENSE_FEATURE_PAGES_KEY, pages);
    controller.SetAnswer(SENSE_SENSOR_INFO_KEY, SensorInfoImage(description));
    controller.SetAnswer(SENSE_SENSOR_INFO_DUMP_KEY, SensorInfoImage(description));
    controller.SetAnswer(SENSE_SURFACE_STATUS_KEY, SurfaceStatusImage(description));
    std::vector<LunEntry> entries;
    // The flag affects the report alone. Add attaches the logical drives' targets either way, so a
    // drive can answer at its address without being listed.
    if (description.reportLogicalDrives) {
        for (const LogicalVolume& volume : LogicalVolumes(description)) {
            entries.push_back(LogicalVolumeEntry(volume));
        }
    }
    for (const LogicalUnit& unit : description.logicalUnits) {
        entries.push_back(LogicalUnitEntry(unit));
    }
    controller.SetLogicalLuns(entries);
    AnswerDriveConfiguration(controller, description);
    AnswerControllerInformation(controller, description);
    AnswerControllerDiagnostics(controller, description);
}

std::string SimulatedArrayControllers::BaseId(const std::string& pciAddress)
{
    // Uses the same parent that Add gives the PCI function, so the two must change together. The
    // address is not checked against the adapters added.
    return Common::Concat({PCI_PARENT, "/", pciAddress});
}

std::size_t SimulatedArrayControllers::Rescans(const std::string& pciAddress) const
{
    const auto found = m_nodes.find(pciAddress);
    // Counts the REGNEWD requests that reached this adapter's driver. Using find keeps an unknown
    // address from creating a null node in the map.
    return found == m_nodes.end() ? 0 : found->second->Driver().RequestCount(RaidDriverDevice::REGNEWD);
}

std::shared_ptr<CissController> SimulatedArrayControllers::Add(const ArrayControllerDescription& description)
{
    FileTree& tree = m_platform.Tree();
    tree.AddDirectory("/sys/bus/pci/devices");
    tree.AddDirectory("/sys/class/scsi_host");
    PciFunction function;
    function.address = description.pciAddress;
    function.parent = PCI_PARENT;
    // Zero stands for the maker's id; vendor and subsystem vendor fall back separately, so a test
    // can override just one.
    function.vendor = description.vendor != 0 ? description.vendor : MakerVendor();
    function.device = description.device;
    function.subsystemVendor = description.subsystemVendor != 0 ? description.subsystemVendor : MakerVendor();
    function.subsystemDevice = description.subsystemDevice;
    function.driver = description.driver;
    const std::string folder = AddPciFunction(tree, function);
    if (!description.ioBypass.empty()) {
        tree.AddFile(folder + "/qv_ssd_vela_path_status", description.ioBypass + "\n");
    }
    if (!description.osDescription.empty()) {
        // The text grows with each described adapter and is written out whole, so the entries of
        // earlier adapters stay in the database file.
        m_pciIds += PciIdHex(function.vendor) + "  Simulated vendor\n\t" + PciIdHex(function.device) + "  " +
                    description.osDescription + "\n";
        tree.AddFile("/usr/share/hwdata/pci.ids", m_pciIds);
    }

    // Hosts and sg nodes are counted separately because logical drives take sg numbers too. If the
    // first controller has two logical drives with SCSI units, it uses host 0 and sg0 to sg2, and
    // the next controller gets host 1 and sg3.
    const unsigned number = m_count++;
    const std::string generic = "sg" + std::to_string(m_generics++);
    ScsiUnit unit;
    unit.type = 0x0C;
    unit.genericName = generic;
    const std::string host = AddScsiHost(tree, folder, number, description.driver);
    AddScsiDevice(tree, host, unit);

    VpdData inquiry;
    inquiry.serial = description.information.serialNumber;
    inquiry.naa = description.information.naa;
    auto controller = std::make_shared<CissController>(inquiry);
    auto node = std::make_shared<RaidAdapterNode>(controller);
    unsigned domain = 0;
    unsigned bus = 0;
    unsigned device = 0;
    unsigned pciFunction = 0;
    SplitPciAddress(description.pciAddress, domain, bus, device, pciFunction);
    // Device and function share one byte, the function in the low three bits: device 1Fh, function
    // 2 gives 31 * 8 + 2 = FAh.
    node->SetPciInfo(static_cast<std::uint8_t>(bus), static_cast<std::uint8_t>(device << 3 | (pciFunction & 7)),
                     static_cast<std::uint16_t>(domain));
    m_platform.AddDeviceNode("/dev/" + generic, node);
    // Adding the same PCI address again replaces these entries, so later lookups give the newest
    // node.
    m_nodes[description.pciAddress] = node;
    m_nodePaths[description.pciAddress] = "/dev/" + generic;
    AnswerAsDescribed(*controller, description);
    // SEPs, drives and tapes with a SCSI side answer at their unit addresses through
    // the driver and the tunnel.
    for (TargetMap* targets : {&controller->Targets(), &node->Driver().Targets()}) {
        AttachUnitTargets(*targets, description.drives.seps);
        AttachUnitTargets(*targets, description.drives.expanders);
        AttachExternalControllerTargets(*targets, description.drives.externalControllers);
        AttachDriveTargets(*targets, description.drives.driveAnswers);
        AttachTapeTargets(*targets, description.drives.tapes);
    }
    // The logical drives at their addresses, and their units on the host.
    for (const LogicalVolume& volume : LogicalVolumes(description)) {
        // One target object serves both maps and the drive's own SCSI unit, so a change a test
        // makes to it shows on every route.
        const std::shared_ptr<ScsiTarget> target = LogicalVolumeTarget(volume, controller);
        controller->Targets().Add(volume.address, target);
        node->Driver().Targets().Add(volume.address, target);
        // A tlrix adapter takes no disk names here, and just the one sg number of its controller.
        if (description.driver != "tlrix") {
            AddLogicalVolumeUnits(m_platform, host, volume, {NextBlockName(), "sg" + std::to_string(m_generics++)},
                                  target);
        }
    }
    return controller;
}

std::string SimulatedArrayControllers::NextBlockName()
{
    std::string name;
    do {
        // The counter moves on for skipped names too, so a name is not handed out twice. With sda
        // taken, the first call returns sdb and the next sdc. Names to avoid must be given before
        // Add, since units already made keep theirs.
        name = ScsiDiskName(m_disks++);
    } while (std::find(m_takenBlocks.begin(), m_takenBlocks.end(), name) != m_takenBlocks.end());
    return name;
}

std::string SimulatedArrayControllers::NodePath(const std::string& pciAddress) const
{
    const auto found = m_nodePaths.find(pciAddress);
    return found == m_nodePaths.end() ? std::string() : found->second;
}

std::shared_ptr<Device> SimulatedArrayControllers::Node(const std::string& pciAddress) const
{
    const auto found = m_nodes.find(pciAddress);
    return found == m_nodes.end() ? nullptr : found->second;
}

std::shared_ptr<RaidDriverDevice> SimulatedArrayControllers::Driver(const std::string& pciAddress) const
{
    const auto found = m_nodes.find(pciAddress);
    if (found == m_nodes.end()) {
        return nullptr;
    }
    // The aliasing constructor points at the driver inside the node but shares ownership of the
    // node, so the driver stays valid while the caller holds the pointer.
    return std::shared_ptr<RaidDriverDevice>(found->second, &found->second->Driver());
}

}  // namespace Sim
