#pragma once

// Texts and data areas for the report reader tests: a scanner over a text
// held in a buffer of its own, lines in the text report's layout, and a
// controller data area built by byte offsets.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/containers/SharedPtr.h"
#include "sdl/readers/TextReportScanner.h"

namespace ReaderTexts {

// A scanner over a copy of `text` in a buffer of exactly its length.
inline Common::shared_ptr<TVKSDL_PRIVATE::TextReportScanner> scanner(std::string const& text)
{
    Common::shared_ptr<unsigned char> buffer(new unsigned char[text.size() + 1],
                                             [](unsigned char* bytes) { delete[] bytes; });
    std::memcpy(buffer.get(), text.data(), text.size());
    return Common::shared_ptr<TVKSDL_PRIVATE::TextReportScanner>(
        new TVKSDL_PRIVATE::TextReportScanner(buffer, static_cast<unsigned long>(text.size())));
}

inline std::string blanks(std::size_t count)
{
    return std::string(count, ' ');
}

// A name/value line: `label` padded to the value column, then `value`, CR LF.
inline std::string pair(std::string const& label, std::string const& value)
{
    std::string line = label;
    line.resize(40, ' ');
    return line + value + "\r\n";
}

// `bytes` as the text report writes a hex dump: two lower-case digits each,
// one blank between.
inline std::string hex(std::vector<std::uint8_t> const& bytes)
{
    static char const digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t const byte : bytes) {
        if (!text.empty())
            text += ' ';
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

// One event record of a data area, fields as numbers.
struct Record {
    std::uint16_t eventClass = 0;
    std::uint16_t subclass = 0;
    std::uint16_t detail = 0;
    std::uint32_t param[5] = {};
    std::uint32_t date = 0;
    std::uint32_t time = 0;
};

inline void putBE(std::vector<std::uint8_t>& area, std::size_t offset, std::uint64_t value, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        area[offset + count - 1 - i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The 44 bytes of a record, big-endian.
inline std::vector<std::uint8_t> recordBytes(Record const& record)
{
    std::vector<std::uint8_t> bytes(44, 0);
    putBE(bytes, 0, record.eventClass, 2);
    putBE(bytes, 2, record.subclass, 2);
    putBE(bytes, 4, record.detail, 2);
    for (std::size_t i = 0; i < 5; ++i)
        putBE(bytes, 8 + 4 * i, record.param[i], 4);
    putBE(bytes, 28, record.date, 4);
    putBE(bytes, 32, record.time, 4);
    return bytes;
}

// A data area of `size` bytes (zero-filled): the serial-number field, the
// event count, the first index and the records at ring positions 0 on
// (records that do not fit are left out).
inline std::vector<std::uint8_t> dataArea(std::size_t size, std::string const& serial, std::uint16_t count,
                                          std::uint16_t first, std::vector<Record> const& records)
{
    std::vector<std::uint8_t> area(size, 0);
    for (std::size_t i = 0; i < serial.size() && 0x1060 + i < size; ++i)
        area[0x1060 + i] = static_cast<std::uint8_t>(serial[i]);
    if (size >= 0x2024) {
        putBE(area, 0x2020, count, 2);
        putBE(area, 0x2022, first, 2);
    }
    for (std::size_t n = 0; n < records.size(); ++n) {
        std::vector<std::uint8_t> const bytes = recordBytes(records[n]);
        std::size_t const offset = 0x2024 + 44 * n;
        if (offset + 44 <= size)
            std::memcpy(area.data() + offset, bytes.data(), 44);
    }
    return area;
}

} // namespace ReaderTexts
