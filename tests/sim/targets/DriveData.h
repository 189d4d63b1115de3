#pragma once

// The identification data of simulated drives, built as real drives lay
// them out: ATA IDENTIFY DEVICE data (words little-endian, text fields with
// the two characters of each word swapped), the vital product data pages
// and mode page a SCSI drive answers, and the identify data of an NVMe
// controller and its namespaces.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Sim {

// --- ATA ----------------------------------------------------------------------

struct AtaIdentity {
    std::string model;     // words 27-46, 40 characters
    std::string serial;    // words 10-19, 20 characters
    std::string firmware;  // words 23-26, 8 characters
    std::uint64_t worldWideName = 0;  // words 108-111, most significant word first
    std::uint64_t sectors = 0;        // words 100-103
    bool longLogicalSectors = false;  // word 106 bit 12
    std::uint16_t rotationRate = 0;   // word 217
    // Text fields are padded with this byte (blank, as drives do; NUL to
    // test a field cut short).
    char pad = ' ';
};

// 512 bytes of IDENTIFY DEVICE data.
std::vector<std::uint8_t> AtaIdentifyData(const AtaIdentity& identity);

// --- SCSI vital product data --------------------------------------------------

// One designation descriptor of page 83h.
struct Designator {
    std::uint8_t codeSet = 1;      // 1 binary, 2 ASCII, 3 UTF-8
    std::uint8_t type = 3;         // 1 T10 vendor identification, 2 EUI-64, 3 NAA, 8 SCSI name string
    std::uint8_t association = 0;  // 0 logical unit, 1 target port, 2 target device
    std::vector<std::uint8_t> bytes;
    std::uint8_t protocol = 0;     // the protocol identifier (6: SAS), valid when `piv` is set
    bool piv = false;
};

// Page 80h with the serial number; page 83h with the designators in order;
// page 89h (ATA information, its fixed 572 bytes with zeros); page B1h with
// the medium rotation rate.
std::vector<std::uint8_t> UnitSerialNumberPage(const std::string& serial);
std::vector<std::uint8_t> DeviceIdentificationPage(const std::vector<Designator>& designators);
std::vector<std::uint8_t> AtaInformationPage();
std::vector<std::uint8_t> BlockDeviceCharacteristicsPage(std::uint16_t rotationRate);

// The mode parameter data MODE SENSE (10) answers for page 04h without block
// descriptors: the 8-byte header and the rigid disk geometry page with the
// medium rotation rate.
std::vector<std::uint8_t> RigidDiskGeometryModeData(std::uint16_t rotationRate);

// --- Wear logs ------------------------------------------------------------------

// The ATA general purpose log directory listing these log addresses, one
// page each.
std::vector<std::uint8_t> AtaLogDirectory(const std::vector<std::uint8_t>& addresses);
// A device statistics page (log 04h) holding one statistic at `offset`:
// seven value bytes, then its flags (80h supported, 40h valid).
std::vector<std::uint8_t> DeviceStatisticsPage(std::uint8_t number, std::size_t offset, std::uint64_t value,
                                               std::uint8_t flags = 0xC0);
// The power-on hours of the general statistics (page 01h) and the
// percentage used endurance indicator of the solid state statistics (page
// 07h).
std::vector<std::uint8_t> GeneralStatisticsPage(std::uint32_t hours, std::uint8_t flags = 0xC0);
std::vector<std::uint8_t> SolidStateStatisticsPage(std::uint8_t used, std::uint8_t flags = 0xC0);

// --- A drive's description -------------------------------------------------------

// What one drive is and has lived through, the one source every road it
// answers on reads: SCSI INQUIRY, vital product data, mode pages and log
// pages, ATA IDENTIFY DEVICE and its logs, and what a controller reports of
// it. A field left at zero is reported as such; Realistic fills the
// counters a healthy drive of that age has.
struct DriveFacts {
    std::string vendor = "DRAVSIM";  // SCSI vendor; a SATA drive behind a translating layer: "ATA"
    std::string model;
    std::string serial;
    std::string firmware;
    std::uint64_t blocks = 0x100000;
    std::uint32_t blockLength = 512;
    bool sata = false;
    bool ssd = false;
    std::uint16_t rotationRate = 10000;  // rpm; 1 for a solid state drive
    // NAA 5, 8 bytes: the logical unit's name (page 83h; a SATA drive's
    // identify words 108-111, which its translating layer reports); 0 after
    // Realistic: a SATA drive that has none, as cheap ones do, whose
    // translating layer names it by a T10 vendor identification instead.
    std::uint64_t worldWideName = 0;
    std::uint64_t portAddress = 0;       // SAS address of the port it answers on (page 83h); 0: none reported
    // Life.
    std::uint32_t powerOnHours = 0;
    std::uint8_t temperature = 0;         // degrees Celsius, now
    std::uint8_t maximumTemperature = 0;  // the highest it has seen
    std::uint8_t temperatureTrip = 0;     // its reference (trip) temperature
    std::uint8_t percentUsed = 0;         // endurance used
    std::uint32_t startStopCycles = 0;    // also power cycles
    std::uint64_t blocksRead = 0;
    std::uint64_t blocksWritten = 0;
    std::uint32_t readCorrected = 0;      // errors corrected (ECC, retries)
    std::uint32_t writeCorrected = 0;
    std::uint32_t readUncorrected = 0;
    std::uint32_t writeUncorrected = 0;
    std::uint32_t grownDefects = 0;
    std::uint32_t nonMediumErrors = 0;
    // The maker's workload log (SCSI log page 36h, ATA log B6h): hours,
    // endurance used, blocks read and written, and the rated workload in
    // TB a year.
    bool workloadLog = false;
    std::uint16_t workloadRating = 0;
    // Operation codes it does not know (answered CHECK CONDITION, ILLEGAL
    // REQUEST, INVALID COMMAND OPERATION CODE): a drive that lacks a
    // feature.
    std::vector<std::uint8_t> lacks;
};

// The counters of a healthy drive `hours` old, kept where already set:
// temperatures in the thirties (varying with `seed`), a start per 500
// hours, some 2 GB read and 1 GB written per hour, one corrected read
// error per 50 hours, a NAA 5 name of the simulated vendor, and with a
// workload log a rating of 550 TB a year (3650 for an SSD).
void Realistic(DriveFacts& facts, unsigned seed);

// The answers built from the description.
std::vector<std::uint8_t> StandardInquiryData(const DriveFacts& facts);
// The product revision INQUIRY reports: a SATA drive's translating layer
// gives the last four characters of its firmware revision that are not
// blank (the first four when the rest is blank); a SAS drive its own.
std::string InquiryRevision(const DriveFacts& facts);
// A VPD page (00h, 80h, 83h, B1h, and 89h of a SATA drive); empty when
// the drive has none of that code.
std::vector<std::uint8_t> DescribedVpdPage(const DriveFacts& facts, std::uint8_t page);
// MODE SENSE (10) data of one page (3Fh: every page), with or without the
// block descriptor; empty when the drive has no such page.
std::vector<std::uint8_t> DescribedModeData(const DriveFacts& facts, std::uint8_t page, bool blockDescriptor);
// A LOG SENSE page (00h supported pages, 02h, 03h, 05h error counters, 06h
// non-medium errors, 0Dh temperature, 0Eh start-stop cycles, 10h self-test
// results, 15h background scan, 2Fh informational exceptions, 11h solid
// state media of an SSD, 36h the workload log when kept); empty when the
// drive has none of that code.
std::vector<std::uint8_t> DescribedLogPage(const DriveFacts& facts, std::uint8_t page);
// ATA IDENTIFY DEVICE data of a SATA drive.
std::vector<std::uint8_t> DescribedIdentifyData(const DriveFacts& facts);
// A 512-byte page of an ATA log a SATA drive keeps: the directory (00h),
// the device statistics (04h: pages 00h, 01h general, 05h temperature,
// 07h solid state of an SSD), the workload log (B6h) when kept; empty when
// it keeps none at that address and page.
std::vector<std::uint8_t> DescribedAtaLog(const DriveFacts& facts, std::uint8_t address, std::uint16_t page);
// SMART READ DATA (512 bytes: attribute table with power-on hours, power
// cycles, temperature, reallocated sectors; checksum in the last byte).
std::vector<std::uint8_t> DescribedSmartData(const DriveFacts& facts);

// --- NVMe ---------------------------------------------------------------------

// The 512-byte SMART / health log: critical warning (byte 0), composite
// temperature in kelvin (bytes 1-2), percentage used (byte 5) and power-on
// hours (bytes 128-143).
std::vector<std::uint8_t> NvmeHealthLog(std::uint8_t critical, std::uint16_t kelvin, std::uint8_t used,
                                        std::uint64_t hours);

// The whole SMART / health log of a controller in service.
struct NvmeHealth {
    std::uint8_t critical = 0;
    std::uint16_t kelvin = 0;            // composite temperature (and sensor 1)
    std::uint8_t used = 0;               // percentage used
    std::uint64_t hours = 0;
    std::uint8_t availableSpare = 100;   // byte 3
    std::uint8_t spareThreshold = 10;    // byte 4
    std::uint64_t dataUnitsRead = 0;     // bytes 32-47, thousands of 512-byte units
    std::uint64_t dataUnitsWritten = 0;  // 48-63
    std::uint64_t hostReads = 0;         // 64-79
    std::uint64_t hostWrites = 0;        // 80-95
    std::uint64_t busyMinutes = 0;       // 96-111
    std::uint64_t powerCycles = 0;       // 112-127
    std::uint64_t unsafeShutdowns = 0;   // 144-159
    std::uint64_t mediaErrors = 0;       // 160-175
    std::uint64_t errorEntries = 0;      // 176-191
};
std::vector<std::uint8_t> NvmeHealthLog(const NvmeHealth& health);
// The counters of a controller `health.hours` old, kept where already set:
// some 600 MB read and 400 MB written per hour, a power cycle per 500
// hours, three unsafe shutdowns.
void Realistic(NvmeHealth& health);

struct NvmeNamespaceData {
    std::uint64_t blocks = 0;              // bytes 0-7 (and capacity, utilisation)
    std::uint8_t lbaDataSize = 9;          // of the format in use: 2^n-byte blocks
    std::uint8_t formatIndex = 0;          // byte 26 bits 3-0
    std::array<std::uint8_t, 16> nguid{};  // bytes 104-119
    std::array<std::uint8_t, 8> eui{};     // bytes 120-127
};

// The IEEE company identifier of the simulated vendor (the one its SAS
// addresses and world-wide names carry).
constexpr std::uint32_t SIM_VENDOR_OUI = 0x000C0F;

// The EUI-64 of a namespace of the simulated vendor: its company
// identifier, then an extension telling the controller (by serial number)
// and the namespace apart. Never all zero.
std::array<std::uint8_t, 8> NvmeNamespaceEui(const std::string& controllerSerial, std::uint32_t namespaceId);
// Its NGUID in the EUI-64 based 16-byte form: the same company identifier
// and extension, then a vendor extension of eight bytes.
std::array<std::uint8_t, 16> NvmeNamespaceGuid(const std::string& controllerSerial, std::uint32_t namespaceId);

// What Identify Controller reports beyond serial number, model, firmware
// and the number of namespaces, as a controller in service reports it.
struct NvmeControllerFacts {
    std::uint16_t vendor = 0x1f0e;           // PCI vendor (bytes 0-1) and subsystem vendor (2-3)
    std::uint8_t recommendedBurst = 3;       // 72: 2^n pages
    std::uint32_t oui = SIM_VENDOR_OUI;      // 73-75, least significant byte first
    std::uint16_t controllerId = 1;          // 78-79
    std::uint32_t version = 0x00010400;      // 80-83: 1.4
    std::uint16_t adminCommands = 0x0006;    // OACS 256-257: format, firmware download and commit
    std::uint8_t abortLimit = 3;             // 258, zero-based
    std::uint8_t eventLimit = 3;             // 259, zero-based
    std::uint8_t firmwareUpdates = 0x16;     // FRMW 260: activation without reset, three slots
    std::uint8_t logPageAttributes = 0x07;   // 261: per-namespace health, effects log, extended data
    std::uint8_t errorEntries = 63;          // 262, zero-based
    std::uint8_t powerStates = 2;            // 263, zero-based
    std::uint16_t warningKelvin = 343;       // WCTEMP 266-267: 70 degrees
    std::uint16_t criticalKelvin = 358;      // CCTEMP 268-269: 85 degrees
    std::uint16_t nvmCommands = 0x005E;      // ONCS 520-521: uncorrectable, dataset management, write zeroes, features, timestamp
};
// 4096 bytes of Identify Controller data.
std::vector<std::uint8_t> NvmeIdentifyControllerData(const NvmeControllerFacts& facts, const std::string& serial,
                                                     const std::string& model, const std::string& firmware,
                                                     std::uint32_t namespaces);

// 4096 bytes of Identify Namespace data.
std::vector<std::uint8_t> NvmeIdentifyNamespaceData(const NvmeNamespaceData& data);

}  // namespace Sim
