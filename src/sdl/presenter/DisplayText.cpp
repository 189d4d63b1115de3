// Display names and display values: the table lookups and the word-shaping
// rules for what the tables do not hold.

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    if (first.find_first_not_of('0') != std::string_view::npos) {
        // Not all zeroes: no need to see whether it repeats.
        return lowerCase(text);
    }
    // Every element the same as the first: all zeroes too.
    std::size_t count = 0;
    for (std::size_t at = 2; at < text.size(); at += period) {
        if (text.size() - at < length ||
            std::any_of(text.begin() + static_cast<std::ptrdiff_t>(at),
                        text.begin() + static_cast<std::ptrdiff_t>(at + length), [](char c) { return c != '0'; })) {
            return lowerCase(text);
        }
        ++count;
    }
    return "All Zeroes (" + std::to_string(count) + " x [0x" + std::string(first) + "])";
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

// An index over a built table: the table's keys to its texts. A key is
// looked up as two parts, the text of both parts joined, so that a caller
// need not join them: the hash reads only the length and the bytes at the
// ends of the parts, which tell the table's keys apart well enough, and the
// parts are then compared in place.
class TextIndex {
public:
    explicit TextIndex(CKVRPresenter::TextMap const& table)
    {
        std::size_t size = 16;
        while (size < 4 * table.size()) {
            size *= 2;
        }
        m_slots.resize(size);
        for (auto const& [key, text] : table) {
            std::size_t at = hashOf(key, std::string_view());
            while (m_slots[at & (size - 1)].text != nullptr) {
                ++at;
            }
            m_slots[at & (size - 1)] = Slot{key, &text};
            m_longest = std::max(m_longest, key.size());
        }
    }

    // The text of the key `head` followed by `tail`; null when there is none.
    std::string const* find(std::string_view head, std::string_view tail) const
    {
        std::size_t const length = head.size() + tail.size();
        if (length > m_longest) {
            return nullptr;
        }
        std::size_t const mask = m_slots.size() - 1;
        for (std::size_t at = hashOf(head, tail);; ++at) {
            Slot const& slot = m_slots[at & mask];
            if (slot.text == nullptr) {
                return nullptr;
            }
            if (slot.key.size() == length && samePart(slot.key.data(), head) &&
                samePart(slot.key.data() + head.size(), tail)) {
                return slot.text;
            }
        }
    }

private:
    struct Slot {
        std::string_view key;
        std::string const* text = nullptr;
    };

    static bool samePart(char const* at, std::string_view part)
    {
        return part.empty() || std::memcmp(at, part.data(), part.size()) == 0;
    }

    // The key's length, its first byte after a common "ATTR_" start and its
    // last four bytes, wherever the parts divide it.
    static std::size_t hashOf(std::string_view head, std::string_view tail)
    {
        std::size_t const length = head.size() + tail.size();
        auto const byteAt = [head, tail](std::size_t at) {
            return static_cast<unsigned char>(at < head.size() ? head[at] : tail[at - head.size()]);
        };
        std::size_t hash = length * 0x9E3779B97F4A7C15ull;
        if (length > 5) {
            hash ^= byteAt(5) * 0x100000001B3ull;
        }
        for (std::size_t back = 1; back <= 4 && back <= length; ++back) {
            hash = (hash ^ byteAt(length - back)) * 0x100000001B3ull;
        }
        return hash ^ (hash >> 29);
    }

    std::vector<Slot> m_slots;
    // The length of the longest key: a longer one is none of the table's.
    std::size_t m_longest = 0;
};

// Built once, by the first caller of any thread, and only read afterwards.
TextIndex const& displayNameIndex()
{
    static TextIndex const index(CKVRPresenter::displayNameMap());
    return index;
}

TextIndex const& displayValueIndex()
{
    static TextIndex const index(CKVRPresenter::displayValueMap());
    return index;
}

} // namespace

std::string CKVRPresenter::displayName(std::string const& name)
{
    return std::string(displayNameView(name));
}

std::string_view CKVRPresenter::displayNameView(std::string_view name)
{
    std::string const* const found = displayNameIndex().find(name, std::string_view());
    return found != nullptr ? std::string_view(*found) : name;
}

namespace {

// Texts hashed and compared as views, so a table keyed by texts is searched
// with a view without making a text of it.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

} // namespace

namespace {

// Whether `text` is `literal`: lengths first, then the bytes in place.
template <std::size_t N>
bool sameText(std::string_view text, char const (&literal)[N])
{
    return text.size() == N - 1 && std::memcmp(text.data(), literal, N - 1) == 0;
}

// The display-value table's text of `name` followed by `value`; null when
// the table has none.
std::string const* tableText(std::string_view name, std::string_view value)
{
    return displayValueIndex().find(name, value);
}

} // namespace

std::string CKVRPresenter::displayValue(std::string_view name, std::string_view value, std::string_view kind)
{
    if (sameText(name, DUMP::ATTR_NAME_NAME)) {
        // Structure and member names are few and asked for again and again:
        // each one's text is found or made once per thread (the table never
        // changes, so a kept text stays the table's).
        bool const structure = sameText(kind, DUMP::ATTR_NAME_STRUCTURE);
        thread_local std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> words[2];
        auto& known = words[structure ? 1 : 0];
        if (auto const made = known.find(value); made != known.end()) {
            return made->second;
        }
        std::string text;
        if (std::string const* const translated = tableText(name, value)) {
            text = *translated;
        } else if (structure && value.size() >= 2) {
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
    if (std::string const* const translated = tableText(name, value)) {
        return *translated;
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
