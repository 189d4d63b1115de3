// The firmware-update package, or the deferred-update status the controller
// returns, as text for the debug log.

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "command/firmware/Zelmar.h"

namespace {

constexpr char TRUNCATED[] = "<TRUNCATED>";

// The little-endian u32 at `offset`, or 0 when it lies past `length`.
std::uint32_t read32(std::uint8_t const* bytes, std::uint64_t length, std::uint64_t offset)
{
    if (offset + 4 > length) {
        return 0;
    }
    return std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 | std::uint32_t(bytes[offset + 2]) << 16 |
           std::uint32_t(bytes[offset + 3]) << 24;
}

std::string number(std::int64_t value)
{
    char text[21];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return text;
}

// The `size` bytes at `offset` as a table, or "<TRUNCATED>\n" after what
// there is when the buffer ends first.
std::string block(std::uint8_t const* bytes, std::uint64_t length, std::uint64_t offset, std::uint64_t size)
{
    if (offset + size <= length) {
        return Zelmar::dumpBuffer(bytes + offset, size);
    }
    std::uint64_t const held = offset < length ? length - offset : 0;
    return Zelmar::dumpBuffer(held != 0 ? bytes + offset : nullptr, held) + TRUNCATED + "\n";
}

} // namespace

std::string Zelmar::dumpBuffer(std::uint8_t const* bytes, std::uint64_t length)
{
    if (bytes == nullptr || length == 0) {
        return std::string();
    }
    std::uint64_t const rows = (length + 15) / 16;
    std::uint64_t const lastRow = 16 * (rows - 1);
    // The hex digits of the last row's offset, 1 to 16.
    int width = 1;
    while (width < 16 && (lastRow >> (4 * width)) != 0) {
        ++width;
    }
    std::string text = "0F 0E 0D 0C OB 0A 09 08 07 06 05 04 03 02 01 00 | ";
    text += std::string(static_cast<std::size_t>(width), ' ') + " | 0123456789ABCDEF\n";
    text += "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- | ";
    text += std::string(static_cast<std::size_t>(width), '-') + " | ----------------\n";
    for (std::uint64_t row = 0; row < rows; ++row) {
        std::uint64_t const offset = 16 * row;
        std::uint64_t const count = std::min<std::uint64_t>(16, length - offset);
        text += std::string(static_cast<std::size_t>(3 * (16 - count)), ' ');
        for (std::uint64_t i = count; i-- > 0;) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X ", unsigned(bytes[offset + i]));
            text += hex;
        }
        char position[24];
        std::snprintf(position, sizeof position, "| %0*llX | ", width, static_cast<unsigned long long>(offset));
        text += position;
        for (std::uint64_t i = 0; i < count; ++i) {
            unsigned char const c = bytes[offset + i];
            text += std::isprint(c) != 0 ? static_cast<char>(c) : '.';
        }
        text += std::string(static_cast<std::size_t>(16 - count), ' ');
        text += "\n";
    }
    return text;
}

std::string Zelmar::dump(std::uint8_t const* bytes, std::uint64_t length)
{
    if (bytes == nullptr) {
        length = 0;
    }
    bool const hasHeader = read32(bytes, length, 0) == SIGNATURE;
    std::uint64_t const status = hasHeader ? STATUS_OFFSET : 0;
    std::uint64_t const request = hasHeader ? REQUEST_OFFSET : STATUS_SIZE;
    std::uint64_t const fixedEnd = request + REQUEST_SIZE;
    std::uint32_t const fixedSize = read32(bytes, length, request + 0);
    std::uint32_t const instructionOff = read32(bytes, length, request + 100);
    std::uint32_t const instructionCount = read32(bytes, length, request + 104);
    std::uint32_t const instructionSize = read32(bytes, length, request + 108);
    std::uint32_t const requestOffset = hasHeader ? read32(bytes, length, 24) : 0;

    std::string instructions;
    if (length > fixedEnd) {
        instructions = "\nZelmar Instructions:\n";
        std::uint64_t remaining = length - fixedEnd;
        for (std::uint32_t i = 0; i < instructionCount; ++i) {
            std::uint64_t const start = request + std::uint64_t(fixedSize) + std::uint64_t(i) * instructionSize;
            // A record is 40 bytes; a smaller stride would never reach the end.
            if (remaining < instructionSize || instructionSize < INSTRUCTION_SIZE || start + INSTRUCTION_SIZE > length) {
                instructions += TRUNCATED;
                break;
            }
            std::uint8_t const tag = bytes[start];
            char const* const kind = tag == 'C' ? "CTRL" : tag == 'S' ? "SCSI" : nullptr;
            if (kind == nullptr) {
                continue;
            }
            instructions += kind;
            instructions += " Instruction (";
            instructions += number(i + 1);
            instructions += '/';
            instructions += number(instructionCount);
            instructions += "):\n";
            instructions += dumpBuffer(bytes + start, INSTRUCTION_SIZE);
            remaining -= INSTRUCTION_SIZE;
        }
    }

    std::string text = "Zelmar Header Request Offset: ";
    text += hasHeader ? number(requestOffset) + "\n" : std::string("N/A\n");
    text += "Zelmar Request Instruction Offset: " + number(instructionOff) + "\n";
    text += "Zelmar Request Instruction Count: " + number(instructionCount) + "\n";
    text += "Zelmar Request Instruction Size: " + number(instructionSize) + "\n";
    text += "Zelmar Total Size: " +
            number(static_cast<std::int64_t>(std::uint64_t(requestOffset) + instructionOff +
                                             std::uint64_t(instructionCount) * instructionSize));
    text += "\nZelmar Header:\n";
    text += hasHeader ? block(bytes, length, 0, HEADER_SIZE) : std::string("N/A\n");
    text += "\nZelmar Status:\n" + block(bytes, length, status, STATUS_SIZE);
    text += "\nZelmar Request:\n" + block(bytes, length, request, REQUEST_SIZE);
    return text + instructions;
}
