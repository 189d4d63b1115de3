/*
 * Decodes the record in place from the caller's bytes. IsValid orders its tests so that the
 * earlier ones make the later reads possible, while the accessors check bounds themselves and do
 * not depend on it.
 */
#include "storage/drive/RISRecord.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/text/lcngordr.h"
#include "storage/devices/Crc32.h"

namespace {

constexpr std::size_t MINIMUM_BYTES = 44;
constexpr std::size_t CRC_OFFSET = 8;
constexpr std::size_t SIGNATURE_OFFSET = 16;
constexpr std::size_t VALUE_OFFSET = 24;
constexpr std::size_t LENGTH_OFFSET = 40;
constexpr std::size_t CHECKED_FROM = 16;

} // namespace

bool RISRecord::IsValid() const
{
    static char const ris_signature[] = "KVSD_RIS";
    // 44 is where the length field ends (40 + 4), so the header reads below stay in range once
    // this passes.
    if (m_length < MINIMUM_BYTES || std::memcmp(m_bytes + SIGNATURE_OFFSET, ris_signature, 8) != 0) {
        return false;
    }
    auto const value = static_cast<std::uint16_t>(ReadBigEndianBytes(m_bytes + VALUE_OFFSET, 2));
    // One comparison covers both ends: 9 becomes 0, 259 becomes 250 and 8 wraps to 65535. Without
    // the cast, 8 would give -1 as an int and pass.
    if (static_cast<std::uint16_t>(value - 9) > 250) {
        return false;
    }
    std::uint32_t const length = ReadBigEndianBytes(m_bytes + LENGTH_OFFSET, 4);
    // A length below 16 would make the subtraction below wrap.
    if (length < CHECKED_FROM || length > m_length) {
        return false;
    }
    std::string_view const checked(reinterpret_cast<char const*>(m_bytes + CHECKED_FROM), length - CHECKED_FROM);
    return Schema::crc32(checked) == ReadBigEndianBytes(m_bytes + CRC_OFFSET, 4);
}

std::uint8_t RISRecord::DriveIndex() const
{
    return m_length != 0 ? m_bytes[0] : NO_DRIVE_INDEX;
}

std::uint8_t RISRecord::entryByte(std::uint8_t index, std::size_t offset) const
{
    std::size_t const at = DRIVE_TABLE_OFFSET + DRIVE_ENTRY_BYTES * index + offset;
    return at < m_length ? m_bytes[at] : 0;
}

int RISRecord::BoxIndex(std::uint8_t index) const
{
    return entryByte(index, 21);
}

int RISRecord::BayInBox(std::uint8_t index) const
{
    return entryByte(index, 22);
}

std::string RISRecord::DeviceID(std::uint8_t index) const
{
    std::size_t const at = DRIVE_TABLE_OFFSET + DRIVE_ENTRY_BYTES * index;
    // The identifier is returned whole or not at all: entry 2 starts at 21360 and needs 21380
    // bytes.
    if (at + DEVICE_ID_LENGTH > m_length) {
        return "";
    }
    return std::string(reinterpret_cast<char const*>(m_bytes + at), DEVICE_ID_LENGTH);
}

std::string RISRecord::CtrlSerialNumber() const
{
    std::string serial;
    for (std::size_t at = SERIAL_NUMBER_OFFSET;
         at < m_length && at < SERIAL_NUMBER_OFFSET + SERIAL_NUMBER_LENGTH && m_bytes[at] != 0; ++at) {
        serial += static_cast<char>(m_bytes[at]);
    }
    return serial;
}
