#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Common {

// Scans of output text eight bytes at a time. A byte is plain when it is
// printable ASCII (0x20 to 0x7E).

inline constexpr std::uint64_t EveryByte = 0x0101010101010101ull;
inline constexpr std::uint64_t EveryHighBit = 0x8080808080808080ull;

// Whether any byte of `word` is zero (never wrongly false).
constexpr bool AnyZeroByte(std::uint64_t word)
{
    return ((word - EveryByte) & ~word & EveryHighBit) != 0;
}

// Whether any byte of `word` is not plain (with `plain`) or is one of
// `specials`. A true answer may be wrong (a borrow or carry between bytes);
// a false one never is, so a caller looks at the bytes of a flagged word one
// by one.
template <bool plain, unsigned char... specials>
constexpr bool AnyByteToLookAt(std::uint64_t word)
{
    // Below 0x20: the borrow of a subtraction; 0x7F and above: the high bit
    // of the byte or of the byte plus one.
    bool const notPlain =
        plain && ((((word - EveryByte * 0x20) & ~word) | word | (word + EveryByte)) & EveryHighBit) != 0;
    return notPlain || (AnyZeroByte(word ^ (EveryByte * specials)) || ...);
}

// The eight bytes from `bytes` on as one word.
inline std::uint64_t EightBytes(char const* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The length of the start of `text` (of `size` bytes) in whose words
// AnyByteToLookAt finds nothing: a multiple of eight, every byte of it plain
// (with `plain`) and none of `specials`.
template <bool plain, unsigned char... specials>
std::size_t WordsToSkip(char const* text, std::size_t size)
{
    std::size_t skipped = 0;
    while (size - skipped >= 8 && !AnyByteToLookAt<plain, specials...>(EightBytes(text + skipped)))
        skipped += 8;
    return skipped;
}

} // namespace Common
