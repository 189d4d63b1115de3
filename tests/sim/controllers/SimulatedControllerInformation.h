#pragma once

// What a simulated RAID controller answers to the reads of the controller
// information read, beyond what discovery needs: further identify fields,
// Sense Expansion Ability (59h), Sense Subsystem Information (66h), the
// cache configuration status and cache memory information (C1h), the
// controller parameters (64h), the MNP status (72h), the board power (EDh;
// the power modes, EEh, are SimulatedControllerDiagnostics.h's). Part of ArrayControllerDescription (SimulatedArrayController.h);
// the surface status (70h), the out-of-band reads (80h: I2C information,
// MCTP information, messaging interface); the logical drives' 50h and 12h
// answers are the drive configuration's
// (SimulatedDriveConfiguration.h). Every answer defaults to a zero-filled
// image ("nothing there"). Images are built from documented offsets; a test
// that needs another byte sets it through identifyBytes or sets the answer
// itself.
//
// Also the builder of feature-page buffers (61h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/controllers/BmicController.h"
#include "sim/machines/DiscoveryTargets.h"

namespace Sim {

struct ArrayControllerDescription;

constexpr BmicKey SENSE_EXPANSION_ABILITY_KEY{0x59, 0, 0};
constexpr BmicKey SENSE_CONTROLLER_PARAMETERS_KEY{0x64, 0, 0};
constexpr BmicKey SENSE_SUBSYSTEM_INFORMATION_KEY{0x66, 0, 0};
constexpr BmicKey SENSE_MNP_STATUS_KEY{0x72, 0, 0};
constexpr BmicKey SENSE_OOB_MESSAGE_INTERFACE_KEY{0x80, 0x60000, 0};
constexpr BmicKey SENSE_I2C_INFO_KEY{0x80, 0x10000, 0};
constexpr BmicKey SENSE_MCTP_INFO_KEY{0x80, 0x20000, 0};
constexpr BmicKey SENSE_CACHE_CONFIG_STATUS_KEY{0xC1, 0, 0};
constexpr BmicKey SENSE_CACHE_RAM_INFO_KEY{0xC1, 0x30000, 1};  // logical-unit cache page 3
constexpr BmicKey TOTAL_BOARD_POWER_KEY{0xED, 0, 0};
// The encryption reads (1Eh) by sub-page and the managed self-encrypting
// drive reads (E8h) by sub-command.
constexpr BmicKey EncryptionKey(std::uint32_t subpage) { return BmicKey{0x1E, subpage, 0}; }
constexpr BmicKey ManagedSEDKey(std::uint32_t subcommand) { return BmicKey{0xE8, subcommand, 0}; }

// Bytes (offset, bytes) written over an answer's image, in order.
using BytePatches = std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>>;

struct ControllerInformation {
    // --- Identify controller (11h), besides the discovery fields ------------
    std::string runningFirmware;       // offset 5, up to 4 characters
    std::string flashFirmware;         // offset 9, up to 4 characters
    std::uint8_t hardwareRevision = 0;  // offset 13
    std::string bootBlockRevision;     // offset 14, up to 4 characters
    char marketingRevision = 0;        // offset 40
    std::uint32_t maximumBlocks = 0;   // offset 45: the most blocks one request moves
    std::uint32_t controllerClock = 0;  // offset 49, MHz
    std::uint16_t firmwareBuildNumber = 0;  // offset 190
    std::string compileTimeStamp;      // offset 244, up to 24 characters
    std::uint8_t pcieGeneration = 0;   // offset 290
    std::uint8_t pcieWidth = 0;        // offset 291
    std::string partNumber;            // offset 293, up to 32 characters
    // The controller's own inquiry pages: the unit serial number (80h) and
    // one NAA designator (83h, 16 bytes); empty: the page is not there.
    std::string serialNumber;
    std::vector<std::uint8_t> naa;
    std::uint16_t taskFlags = 0;       // offset 102
    std::uint32_t yetMoreFlags = 0;    // ORed into the u32 at 184
    std::uint32_t totalStructureLength = 0;  // offset 196
    std::string vendorId;              // offset 200, up to 8 characters
    std::string productId;             // offset 208, up to 16 characters
    std::uint32_t evenMoreFlags = 0;   // ORed into the u32 at 268
    std::uint32_t extraFlags = 0;      // offset 286
    std::uint8_t controllerMode = 0;   // offset 292
    std::uint32_t rebootReasons = 0;   // offset 527
    // Any other bytes (offset, bytes), written last.
    BytePatches identifyBytes;
    // --- 59h -----------------------------------------------------------------
    std::uint32_t expansionFlags = 0;       // offset 0
    std::uint32_t expansionMemorySize = 0;  // offset 4
    // --- 66h -----------------------------------------------------------------
    std::uint32_t powerMilliwatts = 0;      // offset 1580
    std::string hbaFirmwareRevision;        // offset 1224, up to 16 bytes
    std::string hbaOptionRomRevision;       // offset 1240, up to 16 bytes
    BytePatches subsystemBytes;             // any other bytes, written last
    // --- C1h -----------------------------------------------------------------
    std::uint8_t cacheBoardPresent = 0;     // offset 210
    BytePatches cacheStatusBytes;
    // --- 64h -----------------------------------------------------------------
    std::uint8_t nvramFlags = 0;            // offset 123
    std::uint32_t cacheBypassLimit = 0;     // offset 224
    BytePatches parameterBytes;
    // --- 70h (the surface delay is the description's) and 72h ---------------
    BytePatches surfaceBytes;
    BytePatches mnpBytes;
    // --- 80h, parameter 60000h ----------------------------------------------
    std::array<std::uint8_t, 8> outOfBandInterface{};  // offsets 0-7: active, then pending
    // --- 80h, parameters 10000h and 20000h ----------------------------------
    std::array<std::uint8_t, 4> i2cInformation{};   // slave address, configuration, padding
    std::array<std::uint8_t, 4> mctpInformation{};  // endpoint id, bus, device, function
    // --- C1h, index 1, parameter 30000h: the cache memory information ------
    std::uint16_t cacheRamValidLength = 0;  // offset 0
    BytePatches cacheRamBytes;              // memory sizes at 3 and 7, algorithm records from 11
    // --- EDh: board power (the power modes, EEh, are the diagnostics') ----
    std::uint32_t totalBoardPower = 0;
    // --- Encryption: identify byte 126 and the 1Eh answers (512 bytes each;
    // the status word at 282 is the diagnostics' encryptionStatus) ---------
    std::uint8_t encryptionFeatures = 0;  // ORed into identify byte 126 (capability without pages)
    std::map<std::uint32_t, BytePatches> encryptionAnswers;  // by sub-page (1, 3, 6-10, 13); zeros unless set
    // --- Managed SED: identify byte 540 and the E8h answers (64 bytes each)
    std::uint8_t managedSedModeStatus = 0;
    std::map<std::uint32_t, BytePatches> managedSedAnswers;  // by sub-command (1, 2, 4); zeros unless set
};

// Writes the patches over the image (bytes beyond its end are dropped).
void PutBytes(std::vector<std::uint8_t>& image, const BytePatches& patches);
// Writes the information's identify fields into the identify image.
void PutControllerInformation(std::vector<std::uint8_t>& identify, const ArrayControllerDescription& description);
// Sets the information's answers on the controller, replacing earlier ones
// of the same keys.
void AnswerControllerInformation(CissController& controller, const ArrayControllerDescription& description);

// One feature page: its page and subpage codes, its body, and the length its
// header reports (default: the body's size).
struct FeaturePage {
    std::uint8_t page = 0;
    std::uint8_t subpage = 0;
    std::vector<std::uint8_t> body;
    std::optional<std::uint16_t> reportedLength;
};

// A 512-byte feature-pages buffer: the 4-byte starting header, then the
// pages one after the other, cut at byte 512. The total length reported is
// the bytes written (header included) unless given.
std::vector<std::uint8_t> FeaturePagesImage(const std::vector<FeaturePage>& pages,
                                            std::optional<std::uint16_t> totalLength = std::nullopt);

}  // namespace Sim
