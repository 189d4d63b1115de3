#include "common/text/Utf8.h"

namespace Common {

UTF8Character DecodeUTF8(std::string_view text, std::size_t pos)
{
    auto const byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char const lead = byte(pos);
    if (lead < 0x80)
        return {1, lead, true};

    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    unsigned char low = 0x80, high = 0xBF; // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        if (lead == 0xF0)
            low = 0x90; // overlong
        if (lead == 0xF4)
            high = 0x8F; // beyond U+10FFFF
    } else {
        return {1, 0, false};
    }

    for (std::size_t i = 1; i < length; ++i) {
        if (pos + i >= text.size())
            return {i, 0, false};
        unsigned char const next = byte(pos + i);
        unsigned char const lo = (i == 1) ? low : 0x80;
        unsigned char const hi = (i == 1) ? high : 0xBF;
        if (next < lo || next > hi)
            return {i, 0, false};
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    return {length, codePoint, true};
}

} // namespace Common
