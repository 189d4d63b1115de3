#include "sdl/report/ReportEscaping.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "common/text/CleanText.h"
#include "common/text/PlainBytes.h"
#include "common/text/Utf8.h"
#include "sdl/report/ReportWriting.h"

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

// Whether `specials` are exactly the characters `entity` names.
template <char const* (*entity)(char), unsigned char... specials>
constexpr bool namesExactly()
{
    for (int byte = 0; byte < 256; ++byte) {
        bool const listed = ((byte == specials) || ...);
        if (listed != (entity(static_cast<char>(byte)) != nullptr))
            return false;
    }
    return true;
}

// Appends `text` with every character that `entity` names (`specials`)
// replaced by its reference; the runs between them go in whole, whole words
// of them skipped at a time. Without `plain` every other byte is taken as it
// is (the text is clean already). With `plain` the text must be printable
// ASCII, which needs no cleaning: for any other text the answer is false and
// `out` is left as it was.
template <char const* (*entity)(char), bool plain, unsigned char... specials>
bool appendWithEntities(std::string& out, std::string_view text)
{
    static_assert(namesExactly<entity, specials...>(), "the specials are the characters with a reference");
    std::size_t const start = out.size();
    char const* const data = text.data();
    std::size_t const size = text.size();
    std::size_t run = 0;
    std::size_t i = 0;
    while (i < size) {
        i += Common::WordsToSkip<plain, specials...>(data + i, size - i);
        // The bytes of the word that may hold a stop (or of the short end).
        for (std::size_t const end = std::min(size, i + 8); i < end; ++i) {
            auto const byte = static_cast<unsigned char>(data[i]);
            if (!stops<entity, plain>[byte])
                continue;
            if (plain && (byte < 0x20 || byte >= 0x7F)) {
                out.resize(start);
                return false;
            }
            out.append(data + run, i - run);
            out += entity(data[i]);
            run = i + 1;
        }
    }
    out.append(data + run, size - run);
    return true;
}

template <bool plain>
bool appendHTMLEntities(std::string& out, std::string_view text)
{
    return appendWithEntities<htmlEntity, plain, '&', '<', '>', '"', '\''>(out, text);
}

// The cleaned form of a text that is not plain ASCII, in a buffer the
// thread keeps.
std::string_view cleaned(std::string_view text)
{
    thread_local std::string scratch;
    return Common::CleanTextView(text, KeptScratch(scratch));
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
    if (!appendHTMLEntities<true>(out, text))
        appendHTMLEntities<false>(out, cleaned(text));
}

std::string EscapeHTML(std::string_view text)
{
    std::string out;
    AppendHTML(out, text);
    return out;
}

void AppendHTMLScriptArgument(std::string& out, std::string_view text)
{
    appendWithEntities<scriptArgumentEntity, false, '&', '<', '>', '"', '\'', '\\'>(out, cleaned(text));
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
    if (appendWithEntities<xmlEntity, true, '&', '<', '"'>(out, text))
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
