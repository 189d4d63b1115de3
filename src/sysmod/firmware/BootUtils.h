#pragma once

// The controller boot-order records: up to 32 eight-byte records kept in
// the legacy ROM variable "WJTORD", record 0 naming the boot controller.
// Read once on first need and kept; a write rereads them. All state is
// process-wide; callers use it from one thread at a time. Nothing logs.

#include <cstdint>
#include <string>

namespace Core {
namespace SysMod {

class BootUtils {
public:
    // One record as stored in the variable.
    struct ControllerOrderRecord {
        std::uint8_t subsystemID[4];  // PCI subsystem ID, big-endian
        std::uint8_t slot;
        std::uint8_t firstByte;
        std::uint8_t secondByte;
        std::uint8_t valid;  // 1 for a record the system added
    };
    static_assert(sizeof(ControllerOrderRecord) == 8);

    static constexpr std::int32_t RECORD_SIZE = 8;
    static constexpr std::int32_t TABLE_SIZE = 256;
    static constexpr std::uint16_t TABLE_FULL = 0xFFFF;

    // Reads "WJTORD" unless the records are valid: the length is the size
    // read (whole records only, at most 256), 0 when the read fails.
    static void UpdateRecords();
    // True when there is a record and record 0 holds this slot and ID.
    static bool IsBootController(std::uint8_t slot, std::uint32_t id);
    // Position of the first record with this slot and ID, or -1.
    static std::int32_t GetIndexInBootRecord(std::uint8_t slot, std::uint32_t id);
    // Moves the controller's record to the front and writes the table. False
    // when there is no such record or the write fails; true (nothing
    // written) when it is record 0 already.
    static bool SetBootController(std::uint8_t slot, std::uint32_t id);
    // The ID of record 0 (0 without records), also as "%d" into `text`.
    static std::uint32_t GetBootControlerPciID(std::string& text);
    // Appends a valid record and writes the table: its position, or 0xFFFF
    // (nothing written) when all 32 records are taken.
    static std::uint16_t AddControllerToBootRecords(std::uint32_t id, std::uint8_t slot, std::uint8_t firstByte,
                                                    std::uint8_t secondByte);
    // Zeroes the last record and writes the table; the length stays. Nothing
    // without records.
    static void DeleteLastRecord();
    // Writes the table with the current length and reads it back: whether
    // the write succeeded.
    static bool WriteRecords();
    // Moves record `position` (0..31) to the front, the others keeping
    // their order; when the old second record's ID bytes are 0E 11 FF FF,
    // the new second and third records change places.
    static void FixupBootRecords(std::int32_t position);
    static void DebugPrint(const char* text);

    static std::uint8_t m_records[TABLE_SIZE];
    static std::int32_t m_recordsLength;
    static bool m_bRecordsValid;
};

}  // namespace SysMod
}  // namespace Core
