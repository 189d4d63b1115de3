#pragma once

// Small helpers shared by the files of the physical drive information read.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace Operations::PhysicalDriveInfo {

inline bool isOneOf(std::string const& text, std::initializer_list<char const*> values)
{
    for (char const* value : values) {
        if (text == value) {
            return true;
        }
    }
    return false;
}

// Upper-case hexadecimal of the first `count` bytes, no separators; empty
// when all are 0.
inline std::string hexUnlessZero(std::uint8_t const* bytes, std::size_t count)
{
    std::string text;
    bool zero = true;
    for (std::size_t i = 0; i < count; ++i) {
        char digits[3] = {};
        std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
        text += digits;
        zero = zero && bytes[i] == 0;
    }
    return zero ? std::string() : text;
}

} // namespace Operations::PhysicalDriveInfo
