#include "sdl/report/ReportEscaping.h"

#include <cstddef>
#include <cstdint>

namespace TVKSDL_PRIVATE {

namespace {

// One UTF-8 character starting at `pos`. Answers its length and code point,
// or, for a byte sequence that is not UTF-8, the length of its maximal
// invalid piece (at least 1) and `valid` false.
struct Decoded {
    std::size_t length;
    std::uint32_t codePoint;
    bool valid;
};

Decoded decodeUTF8(std::string_view text, std::size_t pos)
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

bool allowedInXML(std::uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

std::string ReplaceAll(std::string const& text, std::string const& needle, std::string const& replacement)
{
    std::string result = text;
    if (needle.empty())
        return result;
    std::size_t pos = result.find(needle);
    while (pos != std::string::npos) {
        result.replace(pos, needle.size(), replacement);
        pos = result.find(needle, pos + replacement.size());
    }
    return result;
}

std::string EscapeHTML(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char const c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#x27;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string EscapeScriptString(std::string_view text, char quote)
{
    static char const digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char const c : text) {
        auto const byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == quote) {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += digits[byte >> 4];
            out += digits[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

std::string EscapeXMLAttribute(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        Decoded const d = decodeUTF8(text, pos);
        if (!d.valid) {
            out += "\xEF\xBF\xBD"; // U+FFFD
        } else if (d.codePoint == '&') {
            out += "&amp;";
        } else if (d.codePoint == '<') {
            out += "&lt;";
        } else if (d.codePoint == '"') {
            out += "&quot;";
        } else if (allowedInXML(d.codePoint)) {
            out.append(text.substr(pos, d.length));
        }
        pos += d.length;
    }
    return out;
}

} // namespace TVKSDL_PRIVATE
