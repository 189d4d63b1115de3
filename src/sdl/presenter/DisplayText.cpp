// Display names and display values: the table lookups and the word-shaping
// rules for what the tables do not hold.

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "diagnostics/DiagnosticsVocabulary.h"
#include "sdl/presenter/KVRPresenter.h"

namespace TVKSDL_PRIVATE {

namespace {

namespace DUMP = Interface::DiagnosticMod::AttributeComposite;

char const NAME_PREFIX[] = "ATTR_NAME_";
char const VALUE_PREFIX[] = "ATTR_VALUE_";
char const HEX_PREFIX[] = "0x";

// Character classes of the C locale (the process never sets another), in
// ASCII: bytes above 127 are none of them.
bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

char toUpper(char c)
{
    return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

char toLower(char c)
{
    return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowerCase(std::string_view view)
{
    std::string text(view);
    std::transform(text.begin(), text.end(), text.begin(), toLower);
    return text;
}

bool startsWith(std::string const& text, char const* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// A hexadecimal text: lower-cased, or, when it is a long list of one element
// repeated, all of whose digits are 0 ("0x00 0x00 ..."), "All Zeroes (<n> x
// [0x<element>])". The elements start every p characters, p being where the
// second "0x" stands; each is the p - 3 characters after its "0x" (one
// separator between elements). An element needs at least one digit, so a
// second "0x" before index 4 means no list.
std::string hexDisplay(std::string_view text)
{
    std::size_t const period = text.size() > 40 ? text.find(HEX_PREFIX, 2) : std::string::npos;
    if (period == std::string::npos || period < 4) {
        return lowerCase(text);
    }
    std::size_t const length = period - 3;
    std::string_view const first = text.substr(2, length);
    std::size_t count = 0;
    for (std::size_t at = 2; at < text.size(); at += period) {
        if (text.compare(at, length, first) != 0) {
            return lowerCase(text);
        }
        ++count;
    }
    std::string const element = lowerCase(first);
    if (element.find_first_not_of('0') != std::string::npos) {
        return lowerCase(text);
    }
    return "All Zeroes (" + std::to_string(count) + " x [0x" + element + "])";
}

} // namespace

// The most structure or member names whose words one thread keeps.
constexpr std::size_t NAME_WORDS_KEPT = 4096;

bool isNonASCIIChar(char ch)
{
    auto const code = static_cast<unsigned char>(ch);
    return code < 32 || code > 126;
}

namespace {

// A hashed index over a built table: the table's keys to its texts.
using TextIndex = std::unordered_map<std::string_view, std::string const*>;

TextIndex indexOf(CKVRPresenter::TextMap const& table)
{
    TextIndex index;
    for (auto const& [key, text] : table) {
        index.emplace(key, &text);
    }
    return index;
}

// Built once, by the first caller of any thread, and only read afterwards.
TextIndex const& displayNameIndex()
{
    static TextIndex const index = indexOf(CKVRPresenter::displayNameMap());
    return index;
}

TextIndex const& displayValueIndex()
{
    static TextIndex const index = indexOf(CKVRPresenter::displayValueMap());
    return index;
}

// The length of the longest key of the display-value table: a longer
// name and value cannot be one of its keys.
std::size_t longestDisplayValueKey()
{
    static std::size_t const longest = [] {
        std::size_t length = 0;
        for (auto const& entry : displayValueIndex()) {
            length = std::max(length, entry.first.size());
        }
        return length;
    }();
    return longest;
}

} // namespace

std::string CKVRPresenter::displayName(std::string const& name)
{
    return std::string(displayNameView(name));
}

std::string_view CKVRPresenter::displayNameView(std::string_view name)
{
    TextIndex const& names = displayNameIndex();
    auto const found = names.find(name);
    return found != names.end() ? std::string_view(*found->second) : name;
}

namespace {

// Texts hashed and compared as views, so a table keyed by texts is searched
// with a view without making a text of it.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

} // namespace

std::string CKVRPresenter::displayValue(std::string_view name, std::string_view value, std::string_view kind)
{
    if (name.size() + value.size() <= longestDisplayValueKey()) {
        TextIndex const& values = displayValueIndex();
        // The lookup key built in a buffer of the thread's own, not a new text each time.
        thread_local std::string key;
        key.assign(name).append(value);
        auto const found = values.find(key);
        if (found != values.end()) {
            return *found->second;
        }
    }
    if (name == std::string_view(DUMP::ATTR_NAME_NAME)) {
        // Structure and member names are few and asked for again and again:
        // each one's words are made once per thread.
        bool const structure = kind == std::string_view(DUMP::ATTR_NAME_STRUCTURE);
        thread_local std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> words[2];
        auto& known = words[structure ? 1 : 0];
        if (auto const made = known.find(value); made != known.end()) {
            return made->second;
        }
        std::string text;
        if (structure && value.size() >= 2) {
            text = sentCase(std::string(value), " ");
        } else if (auto const firstUpper = std::find_if(value.begin(), value.end(), isUpper);
                   firstUpper != value.end()) {
            // Member names carry a lower-case type prefix ("dw", "b", "s").
            text = wordBreaker(std::string(firstUpper, value.end()));
        } else {
            text = sentCase(std::string(value), " ");
        }
        // A bound, should names ever come from outside.
        if (known.size() < NAME_WORDS_KEPT) {
            known.emplace(value, text);
        }
        return text;
    }
    if (value.size() >= 3 && value.starts_with(HEX_PREFIX)) {
        return hexDisplay(value);
    }
    auto const firstUnprintable = std::find_if(value.begin(), value.end(), isNonASCIIChar);
    return std::string(value.begin(), firstUnprintable);
}

std::string CKVRPresenter::sentCase(std::string const& text, std::string const& separator)
{
    std::string result;
    bool newWord = true;
    for (char const c : text) {
        if (c == '_') {
            newWord = true;
        } else if (newWord) {
            if (!result.empty()) {
                result += separator;
            }
            result += toUpper(c);
            newWord = false;
        } else {
            result += toLower(c);
        }
    }
    return result;
}

std::string CKVRPresenter::wordBreaker(std::string const& text)
{
    if (text.size() < 2) {
        return text;
    }
    std::string result;
    bool spaceWritten = false; // the last step wrote a blank after its character
    for (std::size_t i = 1; i < text.size(); ++i) {
        char const previous = text[i - 1];
        char const current = text[i];
        bool blankAfter = false;
        if (isLower(previous)) {
            blankAfter = !isLower(current);
        } else if (isDecimalDigit(previous)) {
            blankAfter = isLower(current);
        } else if (isLower(current) && i >= 2 && !spaceWritten) {
            // An upper-case letter that starts a word after an acronym or word.
            result += ' ';
        }
        result += previous;
        if (blankAfter) {
            result += ' ';
        }
        spaceWritten = blankAfter;
    }
    result += text.back();
    return result;
}

std::string CKVRPresenter::stripMirtNamePrefix(std::string const& name)
{
    return startsWith(name, NAME_PREFIX) ? name.substr(sizeof NAME_PREFIX - 1) : name;
}

std::string CKVRPresenter::stripMirtValuePrefix(std::string const& name, std::string const& value)
{
    // "ATTR_VALUE_" is one character longer than "ATTR_NAME_": the value's
    // prefix, the name's suffix and the underscore after it are name + 2.
    if (startsWith(name, NAME_PREFIX) && startsWith(value, VALUE_PREFIX) && value.size() > name.size() + 1) {
        return value.substr(name.size() + 2);
    }
    return value;
}

std::string CKVRPresenter::crazyByteMapFixer(std::string const& text)
{
    static std::string const joint = " 0x";
    std::string result = text;
    // Join byte pairs: remove the first, third, fifth ... " 0x".
    std::size_t at = result.find(joint);
    while (at != std::string::npos) {
        result.erase(at, joint.size());
        std::size_t const kept = result.find(joint, at);
        at = kept == std::string::npos ? kept : result.find(joint, kept + joint.size());
    }
    // Reverse the order of the 6-character words "0xHHHH", 7 characters apart.
    std::size_t const size = result.size();
    for (std::size_t offset = 0; 2 * offset < size; offset += 7) {
        if (size < 12 + 2 * offset) {
            break; // the two words would overlap
        }
        std::swap_ranges(result.begin() + static_cast<std::ptrdiff_t>(offset),
                         result.begin() + static_cast<std::ptrdiff_t>(offset + 6),
                         result.begin() + static_cast<std::ptrdiff_t>(size - offset - 6));
    }
    return result;
}

} // namespace TVKSDL_PRIVATE
