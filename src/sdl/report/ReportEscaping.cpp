#include "sdl/report/ReportEscaping.h"

#include <cstddef>
#include <cstdint>

#include "common/CleanText.h"
#include "common/Utf8.h"

namespace TVKSDL_PRIVATE {

namespace {

char const REPLACEMENT[] = "\xEF\xBF\xBD"; // U+FFFD

bool allowedInXML(std::uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// A script or JSON string quoted with `quote`.
std::string escapeQuoted(std::string_view text, char quote)
{
    std::string const clean = Common::CleanText(text);
    std::string out;
    out.reserve(clean.size());
    for (char const c : clean) {
        if (c == '\\' || c == quote)
            out += '\\';
        out += c;
    }
    return out;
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

std::string PlainText(std::string_view text)
{
    return Common::CleanText(text);
}

std::string EscapeHTML(std::string_view text)
{
    std::string const clean = Common::CleanText(text);
    std::string out;
    out.reserve(clean.size());
    for (char const c : clean) {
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
    return escapeQuoted(text, quote);
}

std::string EscapeJSONString(std::string_view text)
{
    return escapeQuoted(text, '"');
}

std::string EscapeXMLAttribute(std::string_view text)
{
    std::string const clean = Common::CleanText(text);
    std::string out;
    out.reserve(clean.size());
    std::size_t pos = 0;
    while (pos < clean.size()) {
        Common::UTF8Character const d = Common::DecodeUTF8(clean, pos);
        if (d.codePoint == '&')
            out += "&amp;";
        else if (d.codePoint == '<')
            out += "&lt;";
        else if (d.codePoint == '"')
            out += "&quot;";
        else if (allowedInXML(d.codePoint))
            out.append(clean, pos, d.length);
        else
            out += REPLACEMENT;
        pos += d.length;
    }
    return out;
}

} // namespace TVKSDL_PRIVATE
