#pragma once

// What a simulated RAID controller answers to the reads of its diagnostic
// dump beyond discovery and the controller information read: the further
// Identify Controller fields the dump annotates (board id, flag bytes,
// redundancy bytes, the external and zoned-in drive maps, encryption
// status), the length of a reply longer than the fixed 1024 bytes, the
// local NVRAM image (43h), the power mode reads (EEh), the manufacturing
// record (82h) and the debug logs (77h). Part of ArrayControllerDescription
// (SimulatedArrayController.h); the other identify fields the dump reads
// (yet-more, even-more and extra flags, fixed length, reboot reasons, the
// present and non-disk maps) are the description's, its information's and
// its drive configuration's. Defaults answer "nothing there".

#include <array>
#include <cstddef>
#include <utility>
#include <cstdint>
#include <map>
#include <vector>

#include "sim/controllers/BmicController.h"
#include "sim/controllers/SimulatedControllerInformation.h"
#include "sim/machines/DiscoveryTargets.h"

namespace Sim {

struct ArrayControllerDescription;

// Every local NVRAM layout is read with opcode 43h; the answer is cut or
// zero-padded to the layout's size.
constexpr BmicKey LOCAL_NVRAM_KEY{0x43, 0, 0};
// The two power mode reads: parameter 1 (modes, 17 bytes), 3 (default, 1 byte).
constexpr BmicKey GET_POWER_MODE_KEY{0xEE, 1, 0};
constexpr BmicKey GET_DEFAULT_POWER_MODE_KEY{0xEE, 3, 0};
// The manufacturing record: parameter 1, CDB byte 9 the format asked (any
// format gets the same record; the CDB is in BmicCommands()).
constexpr std::uint8_t MANUFACTURING_DATA_OPCODE = 0x82;
// One debug log command: CDB byte 1 the log type, byte 9 the action (0 size,
// 1 read, 2 clear), bytes 2-5 the offset.
constexpr std::uint8_t DEBUG_LOG_OPCODE = 0x77;
// The state reads the dump sends (surface status and expansion ability
// keys are SimulatedArrayController.h's and SimulatedControllerInformation.h's).
constexpr BmicKey SENSE_MAINTENANCE_KEY{0x17, 0, 0};
// The backplane discovery protocol sets (83h) by selector: 0 current, 1 next
// reboot, 3 default; the online firmware activation reads (D4h) by
// sub-command: 3 initiate status, 1 validate.
constexpr BmicKey BackplaneDiscoveryKey(std::uint32_t selector) { return BmicKey{0x83, selector, 0}; }
constexpr BmicKey OnlineFirmwareActivationKey(std::uint32_t subcommand) { return BmicKey{0xD4, subcommand, 0}; }
constexpr BmicKey DebugLogKey(std::uint8_t logType, std::uint8_t action, std::uint32_t offset = 0)
{
    return BmicKey{DEBUG_LOG_OPCODE, offset, static_cast<std::uint16_t>(logType | (action << 8))};
}

struct ControllerDiagnostics {
    // --- Identify controller (11h) -------------------------------------------
    std::uint32_t boardId = 0;               // offset 26
    std::uint8_t swappedCableFlags = 0;      // offset 30
    std::uint8_t controllerFlags = 0;        // offset 41
    std::uint8_t expandDisableCode = 0;      // offset 43
    std::array<std::uint8_t, 16> bigExternalDriveMap{};  // offsets 70-85
    std::array<std::uint8_t, 4> redundancy{};  // offsets 105-108: supported modes, mode, status, failure reason
    std::uint8_t moreSwappedCableFlags = 0;  // offset 114
    std::uint8_t moreControllerFlags = 0;    // offset 145
    // Offset words of the extended external map (164) and of the zoned-in
    // map (238); the present and non-disk words are the drive configuration's.
    std::uint16_t externalMapOffset = 0;
    std::uint16_t zonedInMapOffset = 0;
    std::uint16_t yetMoreSwappedCableFlags = 0;  // offset 234
    std::uint32_t encryptionStatus = 0;      // offset 282
    // The reply's length: 0 or up to 1024 answers the fixed 1024 bytes; a
    // longer reply also reports its length at offset 196 (total structure
    // length), which the controller command learns before it reads again.
    std::uint32_t identifyLength = 0;
    // Bytes (offset, bytes) written anywhere in the reply, after the fields
    // above (the information's byte patches come after these).
    std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> identifyBytes;
    // --- Local NVRAM (43h); empty: zeros ------------------------------------
    std::vector<std::uint8_t> localNvram;
    // --- Power mode reads (EEh); empty: zeros -------------------------------
    std::vector<std::uint8_t> powerMode;       // parameter 1, cut or padded to 17 bytes
    std::uint8_t defaultPowerMode = 0;         // parameter 3
    // --- Manufacturing record (82h), 256 bytes; empty: zeros ----------------
    std::vector<std::uint8_t> manufacturingRecord;
    // --- Debug logs (77h) by log type; a type not listed is empty. The size
    // query answers the log's size (u32 LE), a read the bytes from its
    // offset (zeros past the end), a clear empties that log. ----------------
    std::map<std::uint8_t, std::vector<std::uint8_t>> debugLogs;
    // Sizes the size query reports instead of the log's own, by log type.
    std::map<std::uint8_t, std::uint32_t> debugLogReportedSizes;
    // --- Controller state reads: Sense Maintenance (17h, 512 bytes, zeros
    // unless given), Sense Drive Erase Progress (E5h, 1024 bytes; answered
    // from here only when bytes are given), and bytes written over Sense
    // Expansion Ability (59h) and Sense Surface Status (70h) after their
    // other fields. An image grows to hold every byte given (extended areas
    // behind the fixed part); a test that wants the whole of a longer image
    // read writes its total structure length too (the command learns it
    // from the first reply and reads again). ------------------------------
    BytePatches maintenanceBytes;
    BytePatches eraseProgressBytes;
    BytePatches expansionBytes;
    BytePatches surfaceBytes;
    // --- Backplane discovery protocol sets (83h, 98 bytes) by selector and
    // online firmware activation reads (D4h, 16 bytes) by sub-command: the
    // keys listed are answered (zeros where no byte is given), the others
    // are not set here. ---------------------------------------------------
    std::map<std::uint32_t, BytePatches> backplaneSets;
    std::map<std::uint32_t, BytePatches> firmwareActivation;
};

// Writes the patches over the image, growing it (zero-filled) to hold them.
void PutBytesGrowing(std::vector<std::uint8_t>& image, const BytePatches& patches);

// The identify reply's size for the description (at least 1024).
std::size_t IdentifyControllerSize(const ArrayControllerDescription& description);
// Writes the diagnostics' identify fields into the identify image.
void PutControllerDiagnostics(std::vector<std::uint8_t>& identify, const ArrayControllerDescription& description);
// Sets the local NVRAM, power mode and manufacturing answers and the debug
// logs (a fresh copy, cleared logs full again), replacing earlier ones.
void AnswerControllerDiagnostics(CissController& controller, const ArrayControllerDescription& description);
// Answers the debug log command (77h) from a copy of `logs` (by log type),
// as ControllerDiagnostics::debugLogs describes; any controller.
void AnswerDebugLogs(BmicController& controller, const std::map<std::uint8_t, std::vector<std::uint8_t>>& logs,
                     const std::map<std::uint8_t, std::uint32_t>& reportedSizes = {});

}  // namespace Sim
