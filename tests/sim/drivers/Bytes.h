#pragma once

// Reading and writing integers at byte offsets of a raw record, so the
// simulated drivers decode requests by the documented layout rather than
// by the program's own structure definitions.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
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

// Appends the bytes of [first, last) to `bytes`. Sized first and copied in:
// g++ 12 at -O3 takes vector::insert at the end of a vector whose size it
// knows for a write past that size, and warns.
template <typename Iterator>
inline void AppendBytes(std::vector<std::uint8_t>& bytes, Iterator first, Iterator last)
{
    const std::size_t at = bytes.size();
    bytes.resize(at + static_cast<std::size_t>(std::distance(first, last)));
    std::copy(first, last, bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

template <typename Range>
inline void AppendBytes(std::vector<std::uint8_t>& bytes, const Range& range)
{
    AppendBytes(bytes, std::begin(range), std::end(range));
}

inline void AppendBytes(std::vector<std::uint8_t>& bytes, std::initializer_list<std::uint8_t> more)
{
    AppendBytes(bytes, more.begin(), more.end());
}

// Bytes that look random, always the same ones (a linear congruential
// sequence): a garbled answer, as a device in trouble may give.
inline void FillGarbage(std::uint8_t* data, std::size_t count)
{
    std::uint32_t seed = 0x2545F491u;
    for (std::size_t at = 0; at < count; ++at) {
        seed = seed * 1103515245u + 12345u;
        data[at] = static_cast<std::uint8_t>(seed >> 24);
    }
}

inline std::vector<std::uint8_t> GarbageBytes(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    FillGarbage(bytes.data(), count);
    return bytes;
}

inline std::uint8_t* UserPointer(std::uint64_t address)
{
    return reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(address));
}

}  // namespace Sim
