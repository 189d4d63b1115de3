#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Core {
namespace SysMod {

// Where a CSMI request goes: the phy of the host bus adapter and the SAS
// address seen on it.
struct CSMIAddress {
    std::uint8_t phyIdentifier = 0;
    std::uint8_t sasAddress[8] = {};
};

// Reads a "CSMI:<phy>:<sas address>" protocol address: the decimal phy up to
// the first ':' after "CSMI:" (8 bits) and up to 8 bytes from the
// hexadecimal text after it (bytes without digits stay 0). False, and
// `address` untouched, when the text does not begin with "CSMI" or has no
// ':' after "CSMI:". `complete` tells whether neither the phy text nor the
// address text was empty.
bool DecodeCSMIAddress(const std::string& text, CSMIAddress& address, bool& complete);

// Up to `count` bytes from hexadecimal text, two characters per byte, byte 0
// first; bytes beyond the text are left untouched. Returns how many were set.
std::size_t DecodeHexBytes(std::string_view text, std::uint8_t* bytes, std::size_t count);

}  // namespace SysMod
}  // namespace Core
