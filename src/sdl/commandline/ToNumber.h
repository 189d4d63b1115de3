#pragma once

#include <cstdint>
#include <string>

namespace TVKCOMMON {

// Reads a decimal number: leading white space skipped, one optional '+' or
// '-', then digits up to the first other character, wrapping modulo 2^32; a
// '-' negates in 32-bit two's complement ("-1" gives 4294967295). A text
// without digits gives 0. Nothing is reported.
void toNumber(std::uint32_t& number, std::string const& text);

} // namespace TVKCOMMON
