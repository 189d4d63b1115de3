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
    std::uint8_t type = 3;         // 2 EUI-64, 3 NAA, 8 SCSI name string
    std::uint8_t association = 0;  // 0 logical unit, 1 target port, 2 target device
    std::vector<std::uint8_t> bytes;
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

// --- NVMe ---------------------------------------------------------------------

// The 512-byte SMART / health log: critical warning (byte 0), composite
// temperature in kelvin (bytes 1-2), percentage used (byte 5) and power-on
// hours (bytes 128-143).
std::vector<std::uint8_t> NvmeHealthLog(std::uint8_t critical, std::uint16_t kelvin, std::uint8_t used,
                                        std::uint64_t hours);

struct NvmeNamespaceData {
    std::uint64_t blocks = 0;           // bytes 0-7 (and capacity, utilisation)
    std::uint8_t lbaDataSize = 9;       // of the format in use: 2^n-byte blocks
    std::uint8_t formatIndex = 0;       // byte 26 bits 3-0
    std::array<std::uint8_t, 8> eui{};  // bytes 120-127
};

// 4096 bytes of Identify Namespace data.
std::vector<std::uint8_t> NvmeIdentifyNamespaceData(const NvmeNamespaceData& data);

}  // namespace Sim
