#pragma once

// Reading and writing integers at byte offsets of a raw record, so the
// simulated drivers decode requests by the documented layout rather than
// by the program's own structure definitions.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Sim {

inline std::uint64_t GetLE(const void* record, std::size_t offset, std::size_t count)
{
    const auto* bytes = static_cast<const std::uint8_t*>(record) + offset;
    std::uint64_t value = 0;
    for (std::size_t index = count; index > 0; --index) {
        value = (value << 8) | bytes[index - 1];
    }
    return value;
}

inline void PutLE(void* record, std::size_t offset, std::uint64_t value, std::size_t count)
{
    auto* bytes = static_cast<std::uint8_t*>(record) + offset;
    for (std::size_t index = 0; index < count; ++index) {
        bytes[index] = static_cast<std::uint8_t>(value >> (8 * index));
    }
}

inline void PutBE(void* record, std::size_t offset, std::uint64_t value, std::size_t count)
{
    auto* bytes = static_cast<std::uint8_t*>(record) + offset;
    for (std::size_t index = 0; index < count; ++index) {
        bytes[count - 1 - index] = static_cast<std::uint8_t>(value >> (8 * index));
    }
}

// The big-endian integer of `count` bytes at `offset` of `bytes` (a CDB
// field, say); bytes past the end are left out.
inline std::uint64_t GetBE(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t index = 0; index < count && offset + index < bytes.size(); ++index) {
        value = (value << 8) | bytes[offset + index];
    }
    return value;
}

// `text` in a field of `width` bytes at `offset`, padded with spaces.
inline void PutText(std::vector<std::uint8_t>& bytes, std::size_t offset, const std::string& text, std::size_t width)
{
    for (std::size_t index = 0; index < width; ++index) {
        bytes[offset + index] = static_cast<std::uint8_t>(index < text.size() ? text[index] : ' ');
    }
}

inline std::uint8_t* UserPointer(std::uint64_t address)
{
    return reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(address));
}

}  // namespace Sim
