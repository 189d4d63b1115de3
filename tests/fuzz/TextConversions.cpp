// The foundation's text readers on any text: number and hexadecimal
// conversions, addresses, compound lists and the case-insensitive string.
// Caller buffers are sized exactly; results must agree with simple
// reference rules and survive their round trips.

#include <string>

#include "FuzzSupport.h"
#include "common/containers/CompoundList.h"
#include "common/text/Conversion.h"
#include "common/text/Strings.h"
#include "common/text/istring.h"

namespace TextConversions {

namespace {

// Reference folding for the case-insensitive string. It works on its own copy, so callers can pass
// their text and go on using it unchanged.
std::string Lower(std::string text)
{
    for (char& c : text) {
        c = Conversion::toLowerC(c);
    }
    return text;
}

// The widest conversion is the reference: a narrower type must give its low bits. "300" as an
// unsigned char has to be 300 - 256 = 44, not a clamped 255.
void Numbers(const std::string& text)
{
    const unsigned long long wide = Conversion::toNumber<unsigned long long>(text);
    FUZZ_CHECK(Conversion::toNumber<unsigned char>(text) == static_cast<unsigned char>(wide), text);
    FUZZ_CHECK(Conversion::toNumber<unsigned short>(text) == static_cast<unsigned short>(wide), text);
    // Going through unsigned keeps the low 32 bits first and then reads them as signed.
    FUZZ_CHECK(Conversion::toNumber<int>(text) == static_cast<int>(static_cast<unsigned>(wide)), text);
    (void)Conversion::toNumber<double>(text);
    FUZZ_CHECK(Common::toQWord(text) == wide, text);

    const auto hexWide = Conversion::hexStringToInt<unsigned long long>(text);
    FUZZ_CHECK(Conversion::hexStringToInt<unsigned char>(text) == static_cast<unsigned char>(hexWide), text);
    FUZZ_CHECK(Conversion::hexStringToByte(text) == static_cast<unsigned char>(hexWide), text);

    // The 7 is a marker. Statuses 1 and 2 must leave it untouched, while status 4 is not held to
    // that.
    unsigned value = 7;
    const int status = Conversion::xtoi(text, value);
    FUZZ_CHECK(status == 0 || status == 1 || status == 2 || status == 4, text);
    if (status == 0) {
        // c_str() cuts the text at its first NUL, so the reference covers just the part that xtoi
        // is expected to read.
        FUZZ_CHECK(value == Conversion::hexStringToInt<unsigned>("0x" + std::string(text.c_str())), text);
    }
    if (status == 1 || status == 2) {
        FUZZ_CHECK(value == 7, "xtoi changed the value it refused");
    }

    // An accepted address must survive printing and parsing with the same four bytes. Refused text
    // is not examined further.
    Fuzz::ExactBuffer address(4);
    if (Conversion::ipToNumber(address.data(), text)) {
        Fuzz::ExactBuffer again(4);
        const std::string printed = Conversion::toIpV4String(address.data());
        FUZZ_CHECK(Conversion::ipToNumber(again.data(), printed) && again.bytes() == address.bytes(), printed);
    }
}

// The 0xA5 fill shows which bytes were written. Fourteen characters and a capacity of 8 give seven
// converted bytes, and byte 7 must still be 0xA5. An odd last character converts nothing here.
void Bytes(const std::string& text, std::size_t capacity)
{
    Fuzz::ExactBuffer bytes(capacity, 0xA5);
    Conversion::stringToArray<unsigned char>(text, bytes.data(), capacity);
    for (std::size_t i = 0; i < capacity; ++i) {
        const bool converted = i < text.size() / 2;
        FUZZ_CHECK(bytes.bytes()[i] == (converted ? Conversion::hexStringToByte(text.substr(2 * i, 2)) : 0xA5),
                   "stringToArray byte " + std::to_string(i));
    }
    // This overload rounds up instead: five characters give three bytes.
    FUZZ_CHECK(Conversion::stringToArray(text).size() == (text.size() + 1) / 2, text);

    Fuzz::ExactBuffer raw(text);
    const auto count = static_cast<unsigned short>(raw.size());
    // Reference result: digits and dots in order, all else dropped. "00A1ff 6.15.11" becomes
    // "0016.15.11".
    std::string version;
    for (char c : text) {
        if (Conversion::isDigit(c) || c == '.') {
            version += c;
        }
    }
    FUZZ_CHECK(Conversion::hexToVersion(raw.data(), count) == version, text);
    // MacToString gets no length, so six bytes must exist before the call. Six pairs and five
    // separators make 17 characters.
    if (raw.size() >= 6) {
        FUZZ_CHECK(Conversion::MacToString(raw.data()).size() == 17, text);
    }
    if (raw.size() >= 4) {
        (void)Conversion::dateToString(raw.data());
        (void)Conversion::toIpV4String(raw.data());
    }
    // Two digits per byte and a separator between bytes: 4 bytes give 11 characters. Empty input
    // needs its own case, since 3 * 0 - 1 would wrap around.
    FUZZ_CHECK(Conversion::arrayToString(raw.data(), raw.size(), ":").size() == (raw.size() == 0 ? 0 : 3 * raw.size() - 1),
               text);

    const std::string trimmed = Common::Trim(text);
    FUZZ_CHECK(Common::TrimLeft(Common::TrimRight(text)) == trimmed && trimmed.size() <= text.size(), text);
    // The explicit length 3 keeps the NUL in the searched set; without it the literal would end
    // before it.
    const std::string blanked = Common::ControlsToSpaces(text);
    FUZZ_CHECK(blanked.size() == text.size() && blanked.find_first_of(std::string("\r\n\0", 3)) == std::string::npos,
               text);
}

// The flag decides whether duplicates are kept. Only the list that keeps them must reproduce its
// text exactly; the other may be shorter but must lose no distinct item.
void Lists(const std::string& text, const std::string& other)
{
    const Common::CompoundList all(text, true);
    FUZZ_CHECK(all.toString() == text, "a compound list's text does not come back: " + text);
    const Common::CompoundList unique(text, false);
    FUZZ_CHECK(unique.size() <= all.size(), text);
    for (const std::string& item : all) {
        FUZZ_CHECK(unique.contains(item), item);
    }
    Common::CompoundList merged(other, false);
    merged.Merge(unique);
    // Merging a list into itself must neither upset the walk over its items nor lose one.
    merged.Merge(merged);
    for (const std::string& item : all) {
        FUZZ_CHECK(merged.contains(item), item);
    }
    merged.Remove(text);
    for (const std::string& item : all) {
        FUZZ_CHECK(!merged.contains(item), item);
    }
}

void CaseInsensitive(const std::string& hay, const std::string& needle, std::size_t start)
{
    // Appending keeps embedded NULs, so sizes and positions can be compared with the plain string.
    // The constructor used further down stops at the first NUL.
    Common::istring text;
    text += hay;
    FUZZ_CHECK(text.size() == hay.size(), hay);
    FUZZ_CHECK(text.find(needle, start) == Lower(hay).find(Lower(needle), start), hay + " / " + needle);
    if (!needle.empty()) {
        FUZZ_CHECK(text.rfind(needle, start) == Lower(hay).rfind(Lower(needle), start), hay + " / " + needle);
    }
    const Common::istring cut(hay);  // up to the first NUL
    FUZZ_CHECK(cut.size() == std::string(hay.c_str()).size(), hay);
    FUZZ_CHECK((cut == Common::istring(needle)) == (Lower(hay.c_str()) == Lower(needle.c_str())), hay);
    // Nothing may sort before itself, or ordered containers keyed by this type would break.
    FUZZ_CHECK(!(cut < cut), hay);
    const Common::istring part = text.substr(start, needle.size());
    FUZZ_CHECK(part.size() <= needle.size(), hay);
    Common::istring replaced = text;
    replaced.replace(start, needle.size(), needle);
    FUZZ_CHECK(replaced.size() <= hay.size() + needle.size(), hay);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Input input(data, size);
    const unsigned mode = input.Pick(4);
    const std::string first = input.Chunk();
    switch (mode) {
    case 0:
        Numbers(first);
        break;
    case 1:
        Bytes(first, input.Pick(24));
        break;
    case 2:
        Lists(first, input.Rest());
        break;
    default:
        CaseInsensitive(first, input.Chunk(), input.Pick(64));
        break;
    }
    return 0;
}

std::vector<std::string> Fuzz::Seeds()
{
    std::vector<std::string> seeds;
    // The last number is 2^64 + 1, beyond the widest type, and "300" is beyond a byte.
    const char* const numbers[] = {" -42", "0x1F", "300", "192.168.0.1", "DEADBEEF", "+18446744073709551617"};
    for (const char* text : numbers) {
        seeds.push_back(Seed().Put<std::uint16_t>(0).Chunk(text).Bytes());
    }
    seeds.push_back(Seed().Put<std::uint16_t>(1).Chunk("00A1ff 6.15.11").Put<std::uint16_t>(8).Bytes());
    seeds.push_back(Seed().Put<std::uint16_t>(2).Chunk("a*-*b*-**-*c*-*").Raw("b*-*d").Bytes());
    seeds.push_back(Seed().Put<std::uint16_t>(3).Chunk("Drive Bay 3").Chunk("BAY").Put<std::uint16_t>(2).Bytes());
    return seeds;
}

}  // namespace TextConversions
