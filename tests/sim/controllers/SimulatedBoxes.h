#pragma once

// What a simulated RAID controller says of its boxes (enclosures and
// backplanes) beyond their drives, and of the boxes' processors (SEP) and
// expanders. Part of the drive configuration (SimulatedDriveConfiguration.h):
// a box's BoxDescription carries these details into its Sense Bus
// Parameters (65h) answer; the configuration's SEPs and expanders get their
// entries in the physical unit report (C3h, codes 6 and 5), their Identify
// Physical Drive (15h) answers and, for SEPs, a SCSI side reached at their
// unit address. Images are built by the documented byte offsets. Text
// fields are written as given and padded with NUL bytes (put the blanks in
// the text to pad with blanks).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/drivers/ScsiDevice.h"
#include "sim/targets/Enclosure.h"

namespace Sim {

class TargetMap;
using Lun = std::array<std::uint8_t, 8>;

// A box's Sense Bus Parameters beyond its drives and bays.
struct BoxDetails {
    // The box's inquiry bytes before its texts (offsets 0-7): peripheral
    // type, removable, versions, flags, additional length, support bits.
    std::array<std::uint8_t, 8> inquiry{};
    std::string vendor;                 // 8 at offset 8
    std::string product;                // 16 at offset 16
    std::string revision;               // 4 at offset 32
    std::uint8_t physicalBox = 0;       // offset 105
    std::uint8_t alarmStatus = 0;       // offset 107
    std::uint8_t temperatureStatus = 0; // offset 108
    std::uint8_t validAlarmBits = 0;    // offset 109
    std::uint16_t connectionFlags = 0;  // offset 128
    std::string physicalPort;           // 2 at offset 214
    std::string serialNumber;           // 40 at offset 268
    std::uint8_t sepCount = 0;          // offset 324
    std::vector<std::uint8_t> sepTypes;         // offset 325, at most 16
    std::vector<std::uint16_t> sepNumbers;      // offset 341, at most 16
    std::vector<std::uint16_t> expanderNumbers; // offset 373, at most 16
    std::uint8_t pathPresentMap = 0;    // offset 423
    std::uint8_t pathFailureMap = 0;    // offset 424
    std::uint8_t activePath = 0;        // offset 425
    std::vector<std::string> pathPorts;        // 8 x 2 at offset 426
    std::vector<std::uint8_t> pathBoxes;       // offsets 442-449
    std::uint32_t fixedStructureLength = 0;    // offset 482
    std::array<std::uint8_t, 20> wendle{};     // offset 1190, as the box reports it
    std::vector<std::string> longConnectorNames;  // 8 x 8 at offset 1210
    std::uint8_t activeConnectorMap = 0;       // offset 1274
    std::uint8_t connectorMap = 0;             // offset 1275
    std::array<std::uint8_t, 72> ubm{};        // offset 1276, as the box reports it
};

// Writes the details into a 1536-byte Sense Bus Parameters image.
void PutBoxDetails(std::vector<std::uint8_t>& image, const BoxDetails& box);

// A SEP or an expander behind the controller, known by its unit number.
struct PhysicalUnitDescription {
    std::uint16_t index = 0;
    std::string vendor;                 // 8 at offset 12
    std::string product;                // 16 at offset 20
    std::string serialNumber;           // 40 at offset 52
    std::string firmware;               // 8 at offset 92
    std::string physicalPort;           // 2 at offset 112
    std::uint8_t physicalBox = 0;       // offset 114
    std::array<std::uint8_t, 8> wwid{}; // offset 142
    std::uint8_t boxIndex = 0xFF;       // offset 1220
    std::uint8_t pathPresentMap = 0;    // offset 1736
    std::uint8_t activePath = 0;        // offset 1738
    std::vector<std::string> pathPorts;   // 8 x 2 at offset 1739
    std::vector<std::uint8_t> pathBoxes;  // 8 at offset 1755
    std::vector<std::string> longConnectorNames;  // 8 x 8 at offset 1951
    // A SEP's SCSI side (INQUIRY, READ BUFFER, diagnostic pages), reached
    // at the unit's address; none: the address answers nothing.
    std::shared_ptr<Enclosure> target;
};

constexpr std::uint8_t DEVICE_CODE_EXPANDER = 5;
constexpr std::uint8_t DEVICE_CODE_SEP = 6;

// The unit's Identify Physical Drive answer (3072 bytes).
std::vector<std::uint8_t> IdentifyPhysicalUnitImage(const PhysicalUnitDescription& unit);

// The 8-byte address of physical unit `index` in the C3h list.
Lun PhysicalUnitAddress(std::uint16_t index);

// The SAS address of an expander or SEP unit, its world wide name: its
// WWID, else one made from its box and index.
std::array<std::uint8_t, 8> UnitAddress(const PhysicalUnitDescription& unit);

// Registers the units' SCSI targets at their addresses.
void AttachUnitTargets(TargetMap& targets, const std::vector<PhysicalUnitDescription>& units);

}  // namespace Sim
