#pragma once

// What a simulated RAID controller says of the boxes (enclosures and
// backplanes) behind it and of their processors (SEP) and expanders:
// Sense Bus Parameters (65h) per box, Identify Physical Drive (15h) per SEP
// and expander, their entries in the physical unit report (C3h), and the
// SEPs as SCSI targets reached at their unit address. Images are built by
// the documented byte offsets. Text fields are written as given and padded
// with NUL bytes (put the blanks in the text to pad with blanks).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/BmicController.h"
#include "sim/DiscoveryTargets.h"
#include "sim/Enclosure.h"

namespace Sim {

// One box: the answer to Sense Bus Parameters for parameter
// highByte * 256 + index.
struct BoxDescription {
    std::uint8_t index = 0;
    std::uint8_t highByte = 0;
    bool inquiryValid = false;          // offset 36
    std::string vendor;                 // 8 at offset 8
    std::string product;                // 16 at offset 16
    std::string revision;               // 4 at offset 32
    std::uint8_t physicalBox = 0;       // offset 105
    std::uint8_t alarmStatus = 0;       // offset 107
    std::uint8_t temperatureStatus = 0; // offset 108
    std::uint8_t validAlarmBits = 0;    // offset 109
    std::uint16_t connectionFlags = 0;  // offset 128
    std::string physicalPort;           // 2 at offset 214
    // Installed drives: bits of the 16-byte map at 216 (drives below 128)
    // and, when extendedMapOffset is not 0, of the extended map of
    // (maxPhysicalUnits + 7) / 8 bytes at that offset, which 405 holds.
    std::vector<std::uint16_t> installedDrives;
    std::uint16_t extendedMapOffset = 0;
    std::uint8_t bayCount = 0;          // offset 266
    std::uint8_t expanderCount = 0;     // offset 267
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

// A SEP or an expander behind the controller: its C3h entry (device type
// code 6 or 5, unit number `index`) and its Identify Physical Drive answer.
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

struct BoxesDescription {
    std::uint8_t enclosureCount = 0;  // Identify Controller offset 160
    std::vector<BoxDescription> boxes;
    std::vector<PhysicalUnitDescription> seps;
    std::vector<PhysicalUnitDescription> expanders;
};

constexpr std::uint8_t SENSE_BUS_PARAMETERS = 0x65;
constexpr std::uint8_t IDENTIFY_PHYSICAL_DRIVE = 0x15;
constexpr std::uint8_t DEVICE_CODE_EXPANDER = 5;
constexpr std::uint8_t DEVICE_CODE_SEP = 6;

// The keys of one box's and one unit's answers.
BmicKey SenseBusParametersKey(std::uint8_t index, std::uint8_t highByte = 0);
BmicKey IdentifyPhysicalDriveKey(std::uint16_t index);

std::vector<std::uint8_t> SenseBusParametersImage(const BoxDescription& box, std::uint16_t maxPhysicalUnits);
std::vector<std::uint8_t> IdentifyPhysicalUnitImage(const PhysicalUnitDescription& unit);

// The 8-byte unit address of physical unit `index` in the C3h list, and its
// entry with that device type code.
Lun PhysicalUnitAddress(std::uint16_t index);
LunEntry PhysicalUnitEntry(std::uint16_t index, std::uint8_t code);
// The C3h entries of the SEPs, then the expanders.
std::vector<LunEntry> BoxUnitEntries(const BoxesDescription& description);

// Sets the 65h answers (every other box answers zeros: nothing there) and
// the 15h answers of the SEPs and expanders.
void AnswerBoxesAsDescribed(CissController& controller, const BoxesDescription& description,
                            std::uint16_t maxPhysicalUnits);
// Registers the units' SCSI targets at their addresses.
void AttachBoxTargets(TargetMap& targets, const BoxesDescription& description);

}  // namespace Sim
