/*
 * Keeps the legacy boot controller order as a static table of fixed-size records, the first of
 * which is the boot controller. Lookups load the table once through UpdateRecords and then work
 * from memory. Changes edit the records in place, write the table back and clear the valid flag
 * before loading again, so later answers come from what the firmware returns. The state is shared
 * by all callers and has no lock.
 */
#include "sysmod/firmware/BootUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "sysmod/firmware/FirmwareVariables.h"

namespace Core {
namespace SysMod {

std::uint8_t BootUtils::m_records[BootUtils::TABLE_SIZE] = {};
std::int32_t BootUtils::m_recordsLength = BootUtils::TABLE_SIZE;
bool BootUtils::m_bRecordsValid = false;

namespace {

constexpr const char* BOOT_ORDER_VARIABLE = Interface::SysMod::BOOT_ORDER_LEGACY_NAME;
constexpr std::int32_t RECORD_COUNT = BootUtils::TABLE_SIZE / BootUtils::RECORD_SIZE;

std::uint8_t* Record(std::int32_t position)
{
    return BootUtils::m_records + position * BootUtils::RECORD_SIZE;
}

std::int32_t RecordCount()
{
    return BootUtils::m_recordsLength / BootUtils::RECORD_SIZE;
}

std::uint32_t RecordID(const std::uint8_t* record)
{
    // The identifier is stored high byte first: 0E 11 00 46 reads as 0x0E110046.
    // AddControllerToBootRecords writes the same order.
    return static_cast<std::uint32_t>(record[0]) << 24 | static_cast<std::uint32_t>(record[1]) << 16 |
           static_cast<std::uint32_t>(record[2]) << 8 | record[3];
}

bool Holds(const std::uint8_t* record, std::uint8_t slot, std::uint32_t id)
{
    return RecordID(record) == id && record[4] == slot;
}

bool WriteTable()
{
    std::int32_t length = BootUtils::m_recordsLength;
    return Interface::SysMod::System::WriteLegacyEV(BOOT_ORDER_VARIABLE, BootUtils::m_records, length);
}

}  // namespace

void BootUtils::UpdateRecords()
{
    if (m_bRecordsValid) {
        return;
    }
    std::int32_t size = TABLE_SIZE;
    if (Interface::SysMod::System::ReadLegacyEV(BOOT_ORDER_VARIABLE, m_records, size)) {
        const std::int32_t bounded = size < 0 ? 0 : (size > TABLE_SIZE ? TABLE_SIZE : size);
        // Rounds down to whole records, so a partial record at the end is dropped and RecordCount
        // divides evenly.
        m_recordsLength = bounded - bounded % RECORD_SIZE;
    } else {
        m_recordsLength = 0;
    }
    m_bRecordsValid = true;
}

bool BootUtils::IsBootController(std::uint8_t slot, std::uint32_t id)
{
    UpdateRecords();
    return RecordCount() > 0 && Holds(Record(0), slot, id);
}

std::int32_t BootUtils::GetIndexInBootRecord(std::uint8_t slot, std::uint32_t id)
{
    UpdateRecords();
    for (std::int32_t position = 0; position < RecordCount(); ++position) {
        if (Holds(Record(position), slot, id)) {
            return position;
        }
    }
    return -1;
}

bool BootUtils::SetBootController(std::uint8_t slot, std::uint32_t id)
{
    const std::int32_t position = GetIndexInBootRecord(slot, id);
    if (position < 0) {
        return false;
    }
    // A controller that is already first needs no write.
    if (position == 0) {
        return IsBootController(slot, id);
    }
    FixupBootRecords(position);
    const bool written = WriteTable();
    // Without clearing the flag UpdateRecords would return at once, and the check below would only
    // confirm the bytes just rotated in memory, not the ones read back.
    m_bRecordsValid = false;
    UpdateRecords();
    return written && IsBootController(slot, id);
}

std::uint32_t BootUtils::GetBootControlerPciID(std::string& text)
{
    UpdateRecords();
    // An empty table gives 0 and the text "0"; 0x0E110046 gives "235995206".
    const std::uint32_t id = RecordCount() > 0 ? RecordID(Record(0)) : 0;
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(id));
    text = number;
    return id;
}

std::uint16_t BootUtils::AddControllerToBootRecords(std::uint32_t id, std::uint8_t slot, std::uint8_t firstByte,
                                                    std::uint8_t secondByte)
{
    std::int32_t position = 0;
    if (m_recordsLength < TABLE_SIZE) {
        position = RecordCount();
        // The length grows before the write because WriteTable sends exactly m_recordsLength
        // bytes.
        m_recordsLength = (position + 1) * RECORD_SIZE;
    } else {
        // A table of full length still counts as empty when all its bytes are zero, and the new
        // record then becomes the first; a single non-zero byte makes it full.
        for (const std::uint8_t byte : m_records) {
            if (byte != 0) {
                return TABLE_FULL;
            }
        }
        m_recordsLength = RECORD_SIZE;
    }
    std::uint8_t* record = Record(position);
    record[0] = static_cast<std::uint8_t>(id >> 24);
    record[1] = static_cast<std::uint8_t>(id >> 16);
    record[2] = static_cast<std::uint8_t>(id >> 8);
    record[3] = static_cast<std::uint8_t>(id);
    record[4] = slot;
    record[5] = firstByte;
    record[6] = secondByte;
    record[7] = 1;
    WriteRecords();
    return static_cast<std::uint16_t>(position);
}

void BootUtils::DeleteLastRecord()
{
    UpdateRecords();
    // With no records the index below would be -1, ahead of the array.
    if (RecordCount() == 0) {
        return;
    }
    std::memset(Record(RecordCount() - 1), 0, RECORD_SIZE);
    WriteRecords();
}

bool BootUtils::WriteRecords()
{
    m_bRecordsValid = false;
    const bool written = WriteTable();
    UpdateRecords();
    // Reports the write alone; the records read back are not compared with those sent.
    return written;
}

void BootUtils::FixupBootRecords(std::int32_t position)
{
    if (position < 0 || position >= RECORD_COUNT) {
        return;
    }
    static const std::uint8_t keepSecond[4] = {0x0E, 0x11, 0xFF, 0xFF};
    // Tested before the rotation, which moves this record away from position 1.
    const bool swapNext = std::memcmp(Record(1), keepSecond, sizeof keepSecond) == 0;  // the old second record
    std::rotate(Record(0), Record(position), Record(position + 1));
    if (swapNext) {
        // Puts the marked record back in second place: A, B, C, D with B marked and position 2
        // rotates to C, A, B, D, and the swap gives C, B, A, D.
        std::swap_ranges(Record(1), Record(2), Record(2));
    }
}

void BootUtils::DebugPrint(const char*) {}

}  // namespace SysMod
}  // namespace Core
