/*
 * Replaces each control character and each undecodable sequence by U+FFFD and copies the rest
 * unchanged. Line breaks and tabs count as controls, so "a\nb" comes out with U+FFFD between the
 * letters.
 */
#include "common/CleanText.h"

#include <cstdint>

#include "common/Utf8.h"

namespace Common {

namespace {

char const REPLACEMENT[] = "\xEF\xBF\xBD"; // U+FFFD

bool isControl(std::uint32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool plainASCII(std::string_view text)
{
    for (char const c : text) {
        auto const byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F)
            return false;
    }
    return true;
}

} // namespace

std::string CleanText(std::string_view text)
{
    if (plainASCII(text))
        return std::string(text);
    std::string out;
    // A replacement takes three bytes, so the result can outgrow the input; 8 spare bytes cover
    // four replaced single bytes.
    out.reserve(text.size() + 8);
    std::size_t pos = 0;
    while (pos < text.size()) {
        UTF8Character const d = DecodeUTF8(text, pos);
        if (!d.valid || isControl(d.codePoint))
            out += REPLACEMENT;
        else
            out.append(text.substr(pos, d.length));
        pos += d.length;
    }
    return out;
}

} // namespace Common
