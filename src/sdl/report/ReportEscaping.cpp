#include "sdl/report/ReportEscaping.h"

#include <array>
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

constexpr char const* htmlEntity(char c)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#x27;";
    default: return nullptr;
    }
}

constexpr char const* xmlEntity(char c)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '"': return "&quot;";
    default: return nullptr;
    }
}

// The bytes at which a run of text to copy stops, for the references of
// `entity`: those it names and, with `plain`, every byte that is not
// printable ASCII.
template <char const* (*entity)(char), bool plain>
constexpr std::array<bool, 256> stops = [] {
    std::array<bool, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = (plain && (byte < 0x20 || byte >= 0x7F)) || entity(static_cast<char>(byte)) != nullptr;
    return table;
}();

// Appends `text` with every character that `entity` names replaced by its
// reference; the runs between them go in whole. Every byte is taken as it
// is: the text is clean already.
template <char const* (*entity)(char)>
void appendWithEntities(std::string& out, std::string_view text)
{
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (stops<entity, false>[static_cast<unsigned char>(text[i])]) {
            out.append(text.data() + run, i - run);
            out += entity(text[i]);
            run = i + 1;
        }
    }
    out.append(text.data() + run, text.size() - run);
}

// The same in one pass for a text of printable ASCII alone, which needs no
// cleaning; answers false, leaving `out` as it was, for any other text.
template <char const* (*entity)(char)>
bool appendPlainWithEntities(std::string& out, std::string_view text)
{
    std::size_t const start = out.size();
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto const byte = static_cast<unsigned char>(text[i]);
        if (!stops<entity, true>[byte])
            continue;
        if (byte < 0x20 || byte >= 0x7F) {
            out.resize(start);
            return false;
        }
        out.append(text.data() + run, i - run);
        out += entity(text[i]);
        run = i + 1;
    }
    out.append(text.data() + run, text.size() - run);
    return true;
}

// The cleaned form of a text that is not plain ASCII, in a buffer the
// thread keeps.
std::string_view cleaned(std::string_view text)
{
    thread_local std::string scratch;
    if (scratch.capacity() > 64 * 1024)
        std::string().swap(scratch);
    return Common::CleanTextView(text, scratch);
}

// `text` (already clean) with & < > " ' as character references.
void appendHTMLEscaped(std::string& out, std::string_view text)
{
    appendWithEntities<htmlEntity>(out, text);
}

// A script or JSON string quoted with `quote`.
std::string escapeQuoted(std::string_view text, char quote)
{
    std::string_view const clean = cleaned(text);
    std::string out;
    out.reserve(clean.size());
    for (char const c : clean) {
        if (c == '\\' || c == quote)
            out += '\\';
        out += c;
    }
    return out;
}

// A single-quoted script string inside an HTML attribute: the backslash
// and the quote get a backslash, then the HTML references apply.
constexpr char const* scriptArgumentEntity(char c)
{
    if (c == '\\')
        return "\\\\";
    if (c == '\'')
        return "\\&#x27;";
    return htmlEntity(c);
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

void AppendHTML(std::string& out, std::string_view text)
{
    if (!appendPlainWithEntities<htmlEntity>(out, text))
        appendHTMLEscaped(out, cleaned(text));
}

std::string EscapeHTML(std::string_view text)
{
    std::string out;
    AppendHTML(out, text);
    return out;
}

void AppendHTMLScriptArgument(std::string& out, std::string_view text)
{
    appendWithEntities<scriptArgumentEntity>(out, cleaned(text));
}

std::string EscapeScriptString(std::string_view text, char quote)
{
    return escapeQuoted(text, quote);
}

std::string EscapeJSONString(std::string_view text)
{
    return escapeQuoted(text, '"');
}

void AppendXMLAttribute(std::string& out, std::string_view text)
{
    // Every printable ASCII character is allowed in XML.
    if (appendPlainWithEntities<xmlEntity>(out, text))
        return;
    std::string_view const clean = cleaned(text);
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
}

std::string EscapeXMLAttribute(std::string_view text)
{
    std::string out;
    AppendXMLAttribute(out, text);
    return out;
}

} // namespace TVKSDL_PRIVATE
