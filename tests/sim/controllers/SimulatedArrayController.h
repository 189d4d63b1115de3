#pragma once

// A RAID controller of the maker's driver described as data: the adapter
// that adapter discovery finds in sysfs, the node its commands reach, and
// the controller's answers to the controller commands and lists that
// discovery sends, each kept under its key (opcode, parameter, index) with
// a counter, so a test can also fail or count any one of them
// (BmicController::FailAnswer, Count).
//
// Extending it: a discover operation that needs another answer adds the
// data to ArrayControllerDescription (a plain field or a small record, with
// a default that answers "nothing there"), a key constant below, and one
// line in AnswerAsDescribed that builds the answer image by byte offsets
// and sets it under its key. Answers per drive or box use the index or
// parameter of their key (for example Sense Bus Parameters 65h of box b:
// {0x65, b, 0}). Keep images built from documented offsets, not from the
// program's structure definitions.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/controllers/BmicController.h"
#include "sim/machines/DiscoveryTargets.h"
#include "sim/controllers/SimulatedControllerDiagnostics.h"
#include "sim/controllers/SimulatedControllerInformation.h"
#include "sim/controllers/SimulatedPorts.h"
#include "sim/controllers/SimulatedDriveConfiguration.h"
#include "sim/platform/SimulatedPlatform.h"

namespace Sim {

// Keys of the answers set from a description.
constexpr BmicKey IDENTIFY_CONTROLLER_KEY{0x11, 0, 0};
constexpr BmicKey SENSE_FEATURE_PAGES_KEY{0x61, 0xFFFF0000u, 0};
constexpr BmicKey SENSE_SURFACE_STATUS_KEY{0x70, 0, 0};
constexpr BmicKey SENSE_SENSOR_INFO_KEY{0x78, 0, 0x0100};  // CDB byte 9 = 1
constexpr BmicKey SENSE_SENSOR_INFO_DUMP_KEY{0x78, 0, 0};     // the plain read: the same image

// One 47-byte record of the sensor information.
struct SensorRecord {
    std::uint32_t current = 0;    // offset 4
    std::uint8_t location = 0;    // offset 10
    std::uint16_t legacyWord = 0; // offset 13: non-zero lets the reading reach the controller's own attribute
    std::uint32_t maximum = 0;    // offset 15
};

// One entry of the controller's logical unit report.
struct LogicalUnit {
    std::uint16_t number = 0;                 // address bytes 0-1
    std::uint8_t bus = 0;                     // address byte 2
    bool external = false;                    // address byte 4 = 1: a volume of another controller
    std::array<std::uint8_t, 16> uniqueId{};  // entry bytes 8-23
};

// What a described controller has unless a test says otherwise: three
// sensors (inlet 25 of 30, ASIC 48 of 61 reaching the controller's own
// attribute, cache 38 of 60); one volume of another controller (number 1
// in remote box 2, the external controller's box of
// StandardDriveConfiguration).
std::vector<SensorRecord> StandardSensors();
std::vector<LogicalUnit> StandardLogicalUnits();

struct ArrayControllerDescription {
    // --- The adapter --------------------------------------------------------
    // PCI ids; vendor and subsystem vendor default to the maker's.
    std::uint16_t vendor = 0;
    std::uint16_t device = 0;
    std::uint16_t subsystemVendor = 0;
    std::uint16_t subsystemDevice = 0;
    std::string pciAddress = "0000:03:00.0";  // also answered by the driver's PCI information request
    std::string driver = "kvsd";
    // The driver's I/O bypass status file ("enabled", "disabled"); empty: none.
    std::string ioBypass;
    // The adapter's line in the PCI ID database; empty: no line.
    std::string osDescription;
    // Fields 5 (slot) and 9 (status) of the adapter's device-info string.
    // The system layer writes "UNKNOWN" and "OK" for every RAID controller
    // that answers; a test that wants other texts substitutes these into
    // the adapter list discovery reads (tests/storage does). Empty: as the
    // system layer writes them.
    std::string slot;
    std::string status;

    // --- Identify controller (11h), 1024 bytes ---------------------------
    std::uint16_t maxLogicalUnits = 0;   // offset 152
    std::uint16_t maxPhysicalUnits = 0;  // offset 156
    bool evenMoreFlagsValid = false;     // bit 20 of the u32 at 184
    std::uint8_t pciSlot = 0;            // offset 189
    std::uint32_t fixedStructureLength = 0;  // offset 240
    bool senseFeaturePages = false;      // bit 31 of the u32 at 268
    std::uint16_t extendedPciSlot = 0;   // offset 453
    // --- Sense feature pages (61h), 512 bytes; empty: all zero ----------
    std::vector<std::uint8_t> featurePages;
    // --- Sense sensor info (78h, CDB byte 9 1 and 0), 1516 bytes ----------
    std::vector<SensorRecord> sensors = StandardSensors();  // records beyond 32 are not written
    std::optional<std::uint32_t> sensorCount; // the count reported; default: the number of records
    // --- Sense surface status (70h), 7168 bytes ---------------------------
    std::uint16_t surfaceDelay = 0;           // offset 100
    // --- Logical unit report (C2h) ------------------------------------------
    // Each configured logical drive of `drives` first, as a real
    // controller's report names them (sim/controllers/SimulatedLogicalVolumes.h),
    // then these; false: these alone (a report that leaves the logical
    // drives out). Read when the answers are set.
    bool reportLogicalDrives = true;
    std::vector<LogicalUnit> logicalUnits = StandardLogicalUnits();
    // --- Drives, logical drives, boxes (11h fields, 50h, 12h, 55h, 5Dh, 65h,
    // 92h, 15h, C3h; sim/controllers/SimulatedDriveConfiguration.h) -----------
    DriveConfiguration drives = StandardDriveConfiguration();
    // --- What the controller information read asks besides (further
    // identify fields, 59h, 64h, 66h, 72h, 80h, C1h;
    // sim/controllers/SimulatedControllerInformation.h) ----------------------
    ControllerInformation information;
    // --- The connectors: 66h port tables, 64h connector modes
    // (sim/controllers/SimulatedPorts.h) --------------------------------------
    PortsDescription ports = StandardPorts();
    // --- What the controller's diagnostic dump reads besides (further
    // identify fields, a longer reply, 43h; sim/controllers/SimulatedControllerDiagnostics.h)
    ControllerDiagnostics diagnostics;
};

// The RAID controllers of a simulated system.
class SimulatedArrayControllers {
public:
    explicit SimulatedArrayControllers(SimulatedPlatform& platform) : m_platform(platform) {}

    // Writes the adapter into the fake sysfs (PCI function bound to the
    // description's driver, a SCSI host with one array-controller unit and
    // its sg node), makes the node (the driver's pass-through and SG_IO both
    // reach the controller) and sets the described answers. On that host,
    // as the RAID driver (not tlrix, whose logical drives are no SCSI
    // units) makes them, each configured logical drive's SCSI unit, block
    // device and sg node, answering at its address
    // (sim/controllers/SimulatedLogicalVolumes.h). The SCSI generic nodes are
    // numbered in the order made (the controller's, then its logical
    // drives'), the block devices sda, sdb ... in that order, passing over
    // the names given to AvoidBlockNames. Returns the controller, to fail,
    // count or change answers.
    std::shared_ptr<CissController> Add(const ArrayControllerDescription& description);

    // Block device names that other adapters' disks take.
    void AvoidBlockNames(std::vector<std::string> names) { m_takenBlocks = std::move(names); }
    // How many SCSI generic nodes the controllers' hosts hold.
    unsigned GenericNodes() const { return m_generics; }
    // The node of the adapter at that PCI address ("/dev/sg0"); empty when
    // none was added.
    std::string NodePath(const std::string& pciAddress) const;

    // The canonical sysfs folder of the adapter at that PCI address (the
    // Device Base ID field of its device-info string).
    static std::string BaseId(const std::string& pciAddress);

    // The driver of the adapter at that PCI address (null when none was
    // added): its targets answer the pass-through records sent to drives
    // behind the controller, by their LUN.
    std::shared_ptr<RaidDriverDevice> Driver(const std::string& pciAddress) const;
    // The node of the adapter at that PCI address (null when none was
    // added), to make it vanish.
    std::shared_ptr<Device> Node(const std::string& pciAddress) const;

    // How many times the driver of the adapter at that PCI address was asked
    // to rescan for logical drives (0 for an address not added).
    std::size_t Rescans(const std::string& pciAddress) const;

private:
    SimulatedPlatform& m_platform;
    std::string NextBlockName();

    std::map<std::string, std::shared_ptr<RaidAdapterNode>> m_nodes;  // by PCI address
    std::map<std::string, std::string> m_nodePaths;                  // by PCI address
    unsigned m_count = 0;
    unsigned m_generics = 0;
    unsigned m_disks = 0;
    std::vector<std::string> m_takenBlocks;
    std::string m_pciIds;  // the PCI ID database written so far
};

// Sets the description's answers on the controller, replacing earlier ones
// of the same keys; injected failures and counters stay.
void AnswerAsDescribed(CissController& controller, const ArrayControllerDescription& description);

// The answer images.
std::vector<std::uint8_t> IdentifyControllerImage(const ArrayControllerDescription& description);
std::vector<std::uint8_t> SensorInfoImage(const ArrayControllerDescription& description);
std::vector<std::uint8_t> SurfaceStatusImage(const ArrayControllerDescription& description);
LunEntry LogicalUnitEntry(const LogicalUnit& unit);

}  // namespace Sim
