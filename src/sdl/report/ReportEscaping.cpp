#include "sdl/report/ReportEscaping.h"

#include <cstddef>
#include <cstdint>

#include "common/Utf8.h"

namespace TVKSDL_PRIVATE {

namespace {

bool allowedInXML(std::uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// One byte of a script or JSON string quoted with `quote`.
void appendScriptCharacter(std::string& out, char c, char quote)
{
    static char const digits[] = "0123456789abcdef";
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
    std::string out;
    out.reserve(text.size());
    for (char const c : text)
        appendScriptCharacter(out, c, quote);
    return out;
}

std::string EscapeJSONString(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        Common::UTF8Character const d = Common::DecodeUTF8(text, pos);
        if (!d.valid)
            out += "\xEF\xBF\xBD"; // U+FFFD
        else if (d.length == 1)
            appendScriptCharacter(out, text[pos], '"');
        else
            out.append(text.substr(pos, d.length));
        pos += d.length;
    }
    return out;
}

std::string EscapeXMLAttribute(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        Common::UTF8Character const d = Common::DecodeUTF8(text, pos);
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
