#pragma once

#include <cstddef>
#include <cstdint>

// Motorola S-record text as the backplane processors' deferred download
// reads it: up to two leading CR or LF characters, then records of "S", a
// type character, two hexadecimal digits giving the byte count and twice
// that many characters, each followed by up to two CR or LF characters.
namespace Flash {

// True when the whole text is such records (at least one) and none reaches
// past the end, so that a download of it sends every piece; false for
// anything else, an empty text included.
bool IsWholeSRecordText(std::uint8_t const* text, std::size_t length);

} // namespace Flash
