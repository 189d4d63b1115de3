#include "common/text/CleanText.h"

#include <cstdint>

#include "common/text/PlainBytes.h"
#include "common/text/Utf8.h"

namespace Common {

namespace {

char const REPLACEMENT[] = "\xEF\xBF\xBD"; // U+FFFD

bool isControl(std::uint32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool plainASCII(std::string_view text)
{
    for (char const c : text.substr(WordsToSkip<true>(text.data(), text.size()))) {
        auto const byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F)
            return false;
    }
    return true;
}

// Appends the cleaned form of a text that is not plain ASCII.
void appendDecoded(std::string& out, std::string_view text)
{
    out.reserve(out.size() + text.size() + 8);
    std::size_t pos = 0;
    while (pos < text.size()) {
        UTF8Character const d = DecodeUTF8(text, pos);
        if (!d.valid || isControl(d.codePoint))
            out += REPLACEMENT;
        else
            out.append(text.substr(pos, d.length));
        pos += d.length;
    }
}

} // namespace

std::string CleanText(std::string_view text)
{
    std::string out;
    AppendCleanText(out, text);
    return out;
}

void AppendCleanText(std::string& out, std::string_view text)
{
    if (plainASCII(text))
        out.append(text);
    else
        appendDecoded(out, text);
}

std::string_view CleanTextView(std::string_view text, std::string& scratch)
{
    if (plainASCII(text))
        return text;
    scratch.clear();
    appendDecoded(scratch, text);
    return scratch;
}

} // namespace Common
