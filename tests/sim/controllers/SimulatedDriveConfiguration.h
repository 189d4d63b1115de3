#pragma once

// What a simulated RAID controller reports about its drives: the drives it
// sees, its logical drives with their drive maps, its boxes and the devices
// of its physical device report. Part of ArrayControllerDescription
// (SimulatedArrayController.h); AnswerDriveConfiguration sets the answers:
//
//   10h, 50h, 12h, 55h and 5Dh per logical drive     key {opcode, 0, number}
//   65h per box                                       key {0x65, parameter, 0}
//   92h and 15h per drive number                      key {opcode, (n & FFh) << 24, n & FF00h}
//   84h per drive that keeps extended data            the same key, parameter | 1 (its data selector)
//   15h per SEP and expander unit number              the same key
//   C3h                                               one entry per listed device, SEP and expander
//
// and, for numbers and boxes not described, zero-filled answers of each
// opcode ("nothing there"). Drive maps lie in the 16-byte members on a
// controller with at most 128 physical units, else at the extended offsets
// below, (units + 7) / 8 bytes long. The logical drive answers (50h, 55h,
// 12h, 5Dh) then hold their extended arrays behind the fixed part and state
// their whole length (at 256, 1020 and 516), so the command layer learns
// it; in the identify and 65h answers a map that does not fit is cut. The image builders are public so a test can change a byte and set
// the answer itself.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "sim/controllers/SimulatedBoxes.h"
#include "sim/machines/DiscoveryTargets.h"
#include "sim/targets/ScsiTarget.h"

namespace Sim {

struct ArrayControllerDescription;

using DriveNumbers = std::vector<std::uint16_t>;

// One logical drive: Identify Logical Drive (10h), Sense Logical Drive
// Configuration (50h), Status (12h), Original Configuration (55h) and Mirror
// Drive Pair Info (5Dh).
struct LogicalDriveDescription {
    std::uint16_t number = 0;
    // 10h
    std::uint8_t biosDisableFlag = 0;           // offset 24: bit 0 boot support disabled
    // 50h (and 55h)
    std::uint32_t signature = 0;                // offset 0: the volume's configuration signature
    DriveNumbers data;                          // drive assignment map
    DriveNumbers spares;                        // spare assignment map
    std::optional<std::uint16_t> assigned;      // offset 10; default: the number of data drives
    std::uint8_t moreUnitFlags = 0;             // offset 26: bit 0 roaming spares, bit 3 accelerated I/O
    std::uint8_t configurationFlags = 0;        // offset 57: bit 1 original configuration readable
    std::uint8_t distributionMode = 0;          // offset 6 (2: one parity group)
    std::uint16_t faultToleranceMode = 0;       // offset 12: 0 RAID 0, 2 RAID 1/10, 3 RAID 5/50 ...
    std::uint16_t drivesForFaultTolerance = 0;  // offset 14
    std::uint32_t blocksPerDrive = 0;           // offset 78 (and the 64-bit form at 242)
    std::uint32_t dataOffset = 0;               // offset 66 (and the 64-bit form at 234): first block on each drive
    std::uint8_t alignExponent = 0;             // offset 88: volume alignment unit 2^(value + 9) bytes
    std::uint8_t layoutMajorVersion = 0;        // offset 82: configuration layout that wrote the drive
    // 12h
    std::uint8_t unitStatus = 0;                // offset 0
    DriveNumbers failed;                        // drive failure map
    DriveNumbers activeSpares;                  // active spare map
    std::uint32_t blocksLeft = 0;               // offset 421: blocks left to recover
    std::uint64_t bigBlocksLeft = 0;            // offset 988: the 64-bit count (read when offset 421 is FFFFFFFFh)
    std::uint8_t redundantCablingFlags = 0;     // offset 1027: bit 1 redundant path failure
    // The drive being rebuilt: offset 987 below 255, else 255 there and the
    // number at offset 1002; none: 255 and FFFFh.
    std::optional<std::uint16_t> rebuilding;
    DriveNumbers replacement;                   // replacement drive map
    // The drive each active spare stands in for, by spare number: a byte per
    // drive at 843 on a controller with at most 128 physical units, else a
    // 16-bit word per drive after the replacement map (offset member 1012).
    std::map<std::uint16_t, std::uint16_t> spareToReplace;
    // 55h: the data drives before the transformation (assigned = their number)
    DriveNumbers original;
    // 5Dh: word i of pwPairedDrive (bytes 2i, 2i + 1), i below 256; above
    // 128 physical units also every word i below the unit count in the
    // extended array behind the fixed part
    std::map<std::uint16_t, std::uint16_t> pairedWords;
    std::uint16_t maximumPairedDrives = 0;      // offset 514 (above 512: the extended array is read)
    // The volume's unit serial number (80h) and identifier (16 bytes, NAA 6:
    // 10h offset 102, its logical unit report entry, its device
    // identification page 83h); empty: made up (SimulatedLogicalVolumes.h).
    std::string serialNumber;
    std::vector<std::uint8_t> naa;
};

// One box (Sense Bus Parameters, 65h). Parameter: high byte * 256 + box
// index. Its identity, health, paths and backplane: BoxDetails.
struct BoxDescription : BoxDetails {
    std::uint32_t parameter = 0;
    std::uint8_t inquiryValid = 1;      // offset 36
    std::uint8_t bays = 0;              // offset 266
    std::uint8_t expanders = 0;         // offset 267
    DriveNumbers installed;             // installed drive map
    DriveNumbers busMap;                // bus map (16 bytes at 232, or extended after the installed map)
};

// One entry of the physical device report (C3h).
struct PhysicalDeviceEntry {
    std::uint16_t number = 0;     // the controller's device index
    std::uint8_t code = 0;        // entry byte 16: 0 disk, 1 tape-class (with flags bit 0), 5, 6, 7 ...
    std::uint8_t flags = 0;       // entry byte 17
};

// One phy in a drive's Identify Physical Drive (15h) answer.
struct PhyAnswer {
    std::uint8_t attachedType = 0xFF;   // byte 196 + n; FFh: nothing attached
    std::uint16_t attachedIndex = 0;    // word at 708 + 2n
    std::uint8_t negotiated = 0;        // byte 1224 + n
    std::uint8_t maximum = 0;           // byte 2031 + n
    std::uint8_t physical = 0;          // byte 2287 + n
};

// The counters of a drive's monitoring statistics (A0h, 512 bytes, little
// endian): its serial number, firmware and model texts at 0, 20 and 28,
// then these at their offsets.
struct DriveStatistics {
    std::uint32_t referenceTime = 0;      // 68: the controller's time of the read, in seconds
    std::uint64_t sectorsRead = 0;        // 72
    std::uint32_t readErrorsHard = 0;     // 80
    std::uint32_t readErrorsRecovered = 0;  // 84: recovered by retries
    std::uint64_t eccCorrected = 0;       // 88
    std::uint64_t sectorsWritten = 0;     // 96
    std::uint32_t writeErrorsHard = 0;    // 104
    std::uint32_t writeErrorsRecovered = 0;  // 108
    std::uint64_t seekCount = 0;          // 112
    std::uint32_t spinCycles = 0;         // 128
    std::uint16_t spinUpTime = 0;         // 132: tenths of a second
    std::uint32_t reallocatedSectors = 0;  // 146
    std::uint16_t otherTimeOuts = 0;      // 152
    std::uint32_t hotPlugCount = 0;       // 182
};

// A drive's answers to Pass-Through Special Inquiry (92h) and Identify
// Physical Drive (15h).
struct DriveAnswers {
    std::uint16_t number = 0;
    std::uint8_t inquiryDeviceType = 0;   // 92h byte 280 (first byte of the inquiry data)
    std::uint16_t logicalBlockSize = 512; // 15h offset 2
    std::uint8_t deviceType = 2;          // 15h offset 120 (2: SAS, 9: NVMe)
    std::vector<PhyAnswer> phys;          // at most 256 are written
    std::optional<std::uint16_t> phyCount;  // 15h offset 194; default: the number of phys
    // 15h identity (texts padded with blanks; an empty text leaves zeros)
    std::uint64_t totalBlocks = 0;        // offset 4 (low 32 bits) and 122 (whole)
    std::string model;                    // 40 at offset 12
    std::string serialNumber;             // 40 at offset 52
    std::string firmware;                 // 8 at offset 92
    std::string physicalPort;             // 2 at offset 112
    std::uint8_t physicalBox = 0;         // offset 114
    std::uint8_t physicalBay = 0;         // offset 115
    std::uint32_t rpm = 0;                // offset 116
    std::uint8_t connectorMode = 0;       // 15h offset 1946: 0 RAID, 1 HBA, 2 mixed
    std::array<std::uint8_t, 4> connectorInfo{};  // 15h offset 1947: connection numbers of its paths
    std::uint8_t deviceFlags = 0x01;      // 15h offset 103: bit 0 a disk present, bit 1 another device
    std::uint8_t pathPresentMap = 0;      // 15h offset 1736: bit j, redundant path j present
    std::uint8_t pathFailureMap = 0;      // 15h offset 1737: bit j, redundant path j failed
    std::uint64_t risStart = 0;           // 15h offset 130: first block of the metadata region
    std::uint32_t risBlocks = 0;          // 15h offset 138: its length in blocks
    std::uint32_t reservedBlocks = 0;     // 15h offset 8: blocks reserved on the drive
    std::uint8_t lastFailureReason = 0;   // 15h offset 102 (25h: hot-plug drive type mix)
    std::uint16_t extraDeviceFlags = 0;   // 15h offset 1222: bit 4 an erase in progress, bit 9 the wear-out
                                          // trip, bit 10 wear gauge data present
    std::uint16_t powerOnHours = 0;       // 15h offset 1858
    std::uint16_t percentEnduranceUsed = 0;  // 15h offset 1860: hundredths of a percent (bit 15 the log full)
    std::uint8_t blockExponent = 0;       // 15h offset 1795: physical block = 2^value logical blocks
    std::uint32_t featureFlags = 0;       // 15h offset 2554: bit 0 self-encrypting, bit 13 Opal, bit 14 Enterprise
    std::uint8_t currentTemperature = 0;  // 15h offset 1792, degrees Celsius
    std::uint8_t temperatureThreshold = 0;  // 15h offset 1793
    std::uint8_t maximumTemperature = 0;  // 15h offset 1794: the highest it has reached
    std::array<std::uint8_t, 8> wwid{};   // 15h offset 142 (the drive's SAS address); zeros: none
    // The answer to Sense Physical Drive Error Log (A6h); empty: the
    // controller refuses the command.
    std::vector<std::uint8_t> errorLog;
    // The monitoring statistics (A0h), since the factory (selector 0) and
    // since the last reset (selector 1); none: the controller refuses them.
    std::optional<DriveStatistics> sinceFactory;
    std::optional<DriveStatistics> sinceReset;
    // The controller's extended data of the drive (84h, data selector 1,
    // 26 bytes: its SKU and part number, 13 bytes each); none: the identify
    // data say it keeps none (15h offset 2608 zero).
    std::optional<std::vector<std::uint8_t>> extendedData;
    // A SATA drive that keeps the maker's workload log (ATA log B6h), rated
    // at this many TB a year (0: as such a drive is rated); none: no such log.
    std::optional<std::uint16_t> workloadRating;
    // The drive's SCSI side at its unit address (PhysicalUnitAddress),
    // through the driver and the tunnel; none: the address answers nothing.
    std::shared_ptr<ScsiTarget> target;
};

// An external array controller of the physical device report (C3h, code
// 7): its index in entry byte 0 and the remote box in byte 3, its Identify
// Physical Drive (15h) answer under its index (the unit's fields), and a
// SCSI side at its entry's address (ExternalControllerAddress), through the
// driver and the tunnel.
struct ExternalControllerDescription {
    PhysicalUnitDescription unit;          // unit.index: the index, below 256; unit.target is not used
    std::uint8_t box = 0;                  // entry byte 3, bits 5-0
    std::shared_ptr<ScsiTarget> target;    // none: the address answers nothing
};

// A tape drive: a tape-class entry of the report (C3h code 1, flags bit 0),
// its Pass-Through Special Inquiry (92h) and Identify Physical Drive (15h)
// answers under its drive number.
struct TapeDescription {
    PhysicalUnitDescription unit;       // 15h fields; unit.index: the drive number
    std::uint8_t bay = 0;               // 15h offset 115
    std::uint8_t pathFailureMap = 0;    // 15h offset 1737
    // 92h: the standard inquiry data at 14, the device information page at
    // 280, the vendor inquiry data at 546.
    std::uint8_t peripheral = 0x01;     // standard byte 0
    std::string vendor;                 // standard bytes 8-15
    std::string product;                // 16-31
    std::string revision;               // 32-35
    std::string obdrMarker;             // standard bytes 44-46
    std::uint8_t deviceType = 0x01;     // device information byte 0
    std::string serialNumber;           // device information bytes 4-67
    std::string norvelVendor;           // vendor inquiry bytes 8-15
    std::string norvelProduct;          // 16-31
    std::string norvelRevision;         // 32-35
    // The tape's SCSI side at its unit address (PhysicalUnitAddress),
    // through the driver and the tunnel; none: the address answers nothing.
    std::shared_ptr<ScsiTarget> target;
};

struct DriveConfiguration {
    // Identify controller (11h)
    DriveNumbers present;                          // drive present map
    DriveNumbers nonDisk;                          // non-disk map
    std::optional<std::uint8_t> configuredCount;   // offset 0; default: the number of logical drives
    std::uint16_t extendedCount = 0;               // offset 154
    std::optional<std::uint8_t> enclosureCount;    // offset 160; default: the number of boxes
    std::uint8_t drivesPerBus = 0;                 // offset 53
    // The drives below 32 also in the 32-bit present (18) and non-disk (31)
    // maps, and each box's in its 32-bit installed (37) and bus (200) maps,
    // as controllers keep them beside the big maps.
    bool smallMaps = false;

    std::vector<LogicalDriveDescription> logicalDrives;
    std::vector<BoxDescription> boxes;
    std::vector<PhysicalDeviceEntry> devices;
    std::vector<DriveAnswers> driveAnswers;
    // Backplane processors and expanders, listed in the report after
    // `devices` (codes 6 and 5) and answering 15h (sim/controllers/SimulatedBoxes.h).
    // Each expander answers SMP through the controller's tunnel at its WWID
    // (none: an address made from its box and index) with a phy for each
    // drive of its box and a virtual one for each SEP there.
    std::vector<PhysicalUnitDescription> seps;
    std::vector<PhysicalUnitDescription> expanders;
    // External array controllers, listed after the expanders.
    std::vector<ExternalControllerDescription> externalControllers;
    // Tape drives, listed after the external controllers.
    std::vector<TapeDescription> tapes;
};

// The configuration a described controller has unless a test says
// otherwise: drives 0-5 present and drive 6, a disk the report lists as
// tape-class (non-disk map), each drive with two phys (phy 0 attached at
// 12 Gb/s, phy 1 not attached); logical drive 0 on drives {0, 1} with spare
// 4; logical drive 1 on {0, 1}, being transformed (flag 02h) from {0, 1, 5},
// drive 4 standing in as its active spare; one box (parameter 0) with
// drives {2, 3} and tape drive 7 installed (bus map {2, 3, 7}); tape drive 7,
// vendor "NORVEL  " with the OBDR marker "DR-", present and non-disk; an
// external array controller, unit 200, of remote box 2, answering its
// device identification page (TBM address 10.20.30.40, enclosure address
// 500CA000112233E0).
DriveConfiguration StandardDriveConfiguration();

// Where the extended maps lie (offsets the sim chooses, written in the
// structures' offset members).
inline constexpr std::uint16_t EXTENDED_PRESENT_MAP = 640;      // identify; non-disk follows
inline constexpr std::uint16_t EXTENDED_ASSIGNMENT_MAP = 1024;  // 50h/55h, behind the fixed part; spare map follows
inline constexpr std::uint16_t EXTENDED_FAILURE_MAP = 3584;     // 12h, behind the fixed part; active spare and
                                                                // replacement maps, then spare-to-replace words follow
inline constexpr std::uint16_t EXTENDED_INSTALLED_MAP = 1024;   // 65h

// Answers keys.
BmicKey LogicalDriveKey(std::uint8_t opcode, std::uint16_t number);
BmicKey PhysicalDriveKey(std::uint8_t opcode, std::uint16_t number);
BmicKey BoxKey(std::uint32_t parameter);
// The monitoring statistics of drive `number`: selector 0 since the
// factory, 1 since the last reset (CDB bytes 3 and 4: selector, 2).
BmicKey DriveStatisticsKey(std::uint16_t number, std::uint8_t selector);
// The extended data of drive `number` (CDB byte 5: the data selector, 1).
BmicKey ExtendedDriveDataKey(std::uint16_t number);
std::vector<std::uint8_t> DriveStatisticsImage(const DriveAnswers& drive, const DriveStatistics& statistics);

// Sets the configuration's answers on the controller (replacing earlier
// ones of the same keys) and writes its fields into the identify image.
void AnswerDriveConfiguration(CissController& controller, const ArrayControllerDescription& description);
void PutDriveConfiguration(std::vector<std::uint8_t>& identify, const ArrayControllerDescription& description);

// The answer images.
// `identifier`: the volume identifier at offset 102 (zeros: none).
std::vector<std::uint8_t> IdentifyLogicalDriveImage(const LogicalDriveDescription& drive,
                                                    const std::array<std::uint8_t, 16>& identifier = {});
std::vector<std::uint8_t> LogicalDriveConfigImage(const ArrayControllerDescription& description,
                                                  const LogicalDriveDescription& drive, bool original = false);
std::vector<std::uint8_t> LogicalDriveStatusImage(const ArrayControllerDescription& description,
                                                  const LogicalDriveDescription& drive);
std::vector<std::uint8_t> MirrorPairImage(const ArrayControllerDescription& description,
                                          const LogicalDriveDescription& drive);
std::vector<std::uint8_t> BusParametersImage(const ArrayControllerDescription& description, const BoxDescription& box);
// The extended (24-byte) C3h entry of a device: its address, its world
// wide name in bytes 8 to 15 (zeros: none), its code and flags.
LunEntry PhysicalDeviceLunEntry(const PhysicalDeviceEntry& device, const std::array<std::uint8_t, 8>& name = {});
// The 8-byte address of an external controller's report entry.
Lun ExternalControllerAddress(const ExternalControllerDescription& external);
// The 8-byte address the driver reaches logical drive `number` at.
Lun LogicalDriveAddress(std::uint16_t number);
// Registers the external controllers' SCSI sides at their addresses.
void AttachExternalControllerTargets(TargetMap& targets, const std::vector<ExternalControllerDescription>& externals);
// The SCSI sides of the drives that have one, at their unit addresses.
void AttachDriveTargets(TargetMap& targets, const std::vector<DriveAnswers>& drives);
// The SCSI side of a tape as the description has it: its standard
// inquiry (vendor, product), its unit serial number page, its device
// identification page (a vendor identification designator of vendor,
// product and serial, then its WWID as an NAA name when it has one) and
// mode data of one block descriptor (variable block length).
std::shared_ptr<TapeDrive> TapeTarget(const TapeDescription& tape);
// The SCSI sides of the tapes that have one, at their unit addresses.
void AttachTapeTargets(TargetMap& targets, const std::vector<TapeDescription>& tapes);
// A tape's 92h and 15h answers.
std::vector<std::uint8_t> TapeInquiryImage(const TapeDescription& tape);
std::vector<std::uint8_t> TapeIdentifyImage(const TapeDescription& tape);
// A drive's whole 15h answer.
std::vector<std::uint8_t> PhysicalDriveIdentifyImage(const DriveAnswers& drive);
// Writes the drive's device type and phys into its 15h image.
void PutDrivePhys(std::vector<std::uint8_t>& identify, const DriveAnswers& drive);

}  // namespace Sim
