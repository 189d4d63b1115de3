// Trimming, re-casing and decimal reading of standard strings.
#pragma once

#include <string>

namespace Common
{
    // Trimmable: the C locale's white space (blank, tab, LF, VT, FF, CR) or NUL.
    // Bytes 0x80..0xFF are never trimmable. None of these changes its argument.

    // The text without leading and trailing trimmable characters.
    std::string Trim(std::string const& text);
    // The text from its first non-trimmable character on; empty when all are trimmable.
    std::string TrimLeft(std::string const& text);
    // The text up to its last non-trimmable character; empty when all are trimmable.
    std::string TrimRight(std::string const& text);
    // The text without its leading '0' digits; a text of zeros only gives "".
    std::string TrimLeadingZeros(std::string const& text);

    // Copies with every character converted as the C locale does (only A-Z / a-z change).
    std::string LowerCase(std::string const& text);
    std::string UpperCase(std::string const& text);

    // Text that a device or a system file supplied, made safe to keep in a
    // record of delimited fields: every control character (00h-1Fh and 7Fh:
    // NUL, CR, LF, tab and the rest) becomes a blank; every other byte stays.
    // The length never changes. The one rule for such text, so that a serial
    // number read by two roads still compares equal.
    std::string ControlsToSpaces(std::string const& text);
    // The same rule applied in place to the bytes from `from` on.
    void BlankControls(std::string& text, std::size_t from = 0);

    // True for blank, tab, line feed and carriage return only.
    bool IsWhiteSpace(char c);

    // Decimal text as an unsigned 8/16/32/64-bit value (Conversion::toNumber rules):
    // leading white space and one sign allowed, no digits gives 0, too large wraps.
    unsigned char toByte(std::string const& text);
    unsigned short toWord(std::string const& text);
    unsigned int toDWord(std::string const& text);
    unsigned long long toQWord(std::string const& text);
}
