/*
 * Turns one raw event record into five display texts. DecodeEvent converts the big-endian fields
 * to host order once, then builds the timestamp from the date and the seconds, takes three names
 * from the shared text tables by packed integer keys, and composes the detail text from a family
 * table. The first family that matches the codes lists labelled pieces, and each piece picks,
 * shifts and masks a parameter word before it is formatted. The text tables are read without a
 * lock, so they have to be filled before decoding starts; the detail text does not depend on them.
 */
#include "sdl/readers/EventDecoding.h"

#include <cstdio>
#include <vector>

#include "common/text/Conversion.h"
#include "common/text/lcngordr.h"
#include "sdl/readers/EventTextTables.h"

namespace TVKSDL_PRIVATE {

namespace {

constexpr std::uint32_t SECONDS_PER_DAY = 86400;

// How a parameter value is shown.
enum class Shown {
    Hex2,  // low 8 bits, two upper-case digits
    Hex4,  // low 16 bits, four digits
    Hex8,  // eight digits
    Dec,   // unsigned decimal
    Flag,  // "1" when bit 0 is set, else "0"
    LD,    // logical-drive status of the low byte
    Spare, // spare status of the low byte
};

// One piece of a detail text: `label`, then parameter word `param` shifted
// right by `shift`, masked, plus `add` (in 32 bits), shown as `shown`.
struct Piece {
    char const* label;
    // Index into the five parameter words; detailText uses it unchecked, so it has to stay between
    // 0 and 4.
    unsigned param;
    Shown shown;
    // Has to stay below 32, since shifting a 32-bit word by its full width is undefined.
    unsigned shift = 0;
    std::uint32_t mask = 0xFFFFFFFF;
    std::uint32_t add = 0;
};

// Negative, so it cannot equal a real code: matches compares as int, where a 16-bit code is 0 to
// 65535.
constexpr int ANY = -1;

// The detail text of one event family: its pieces, then `end`.
struct Family {
    int eventClass;
    int subclass; // ANY: every subclass
    int detail;   // ANY: every detail
    std::vector<Piece> pieces;
    char const* end;
};

// Searched from the top with the first match winning, so a specific entry has to precede a
// wildcard one that also covers it. The vector is built by a dynamic initializer at start-up, so
// static initializers in other source files cannot rely on it.
std::vector<Family> const families = {
    {5, 0, 0,
     {{"State change, logical drive 0x", 0, Shown::Hex4},
      {". Previous logical drive state (0x", 1, Shown::Hex2},
      {"): ", 1, Shown::LD},
      {". New logical drive state (0x", 2, Shown::Hex2},
      {"): ", 2, Shown::LD},
      {". Spare status (0x", 3, Shown::Hex2},
      {"): ", 3, Shown::Spare}},
     ""},
    {1, 0, ANY,
     {{"Physical drive number: 0x", 0, Shown::Hex2},
      {". Configured drive flag: ", 1, Shown::Flag},
      {". Spare drive flag: ", 2, Shown::Flag},
      {". Big drive: 0x", 0, Shown::Hex8},
      {". Enclosure Box: ", 3, Shown::Hex2, 8},
      {". Bay: ", 3, Shown::Hex2}},
     ""},
    {1, 1, ANY,
     {{"External port: ", 0, Shown::Hex4}, {". Power supply ID: ", 1, Shown::Hex4}, {". Box: ", 2, Shown::Hex2}},
     "."},
    {1, 2, ANY,
     {{"Port: ", 0, Shown::Hex4},
      {". ID: ", 1, Shown::Hex4},
      {". Box: ", 2, Shown::Hex2},
      {". Module: ", 3, Shown::Hex8, 0, 0xF}},
     "."},
    {1, 3, ANY,
     {{"External port: ", 0, Shown::Hex4}, {". ID: ", 1, Shown::Hex4}, {". Box: ", 2, Shown::Hex2}},
     "."},
    {1, 4, ANY, {{"Controller slot: ", 0, Shown::Hex4}, {". Controller: ", 0, Shown::Dec, 0, 0xFFFFFFFF, 9}}, "."},
    {1, 5, ANY,
     {{"Physical drive number: 0x", 0, Shown::Hex2},
      {". Configured drive flag: ", 1, Shown::Flag},
      {". Spare drive flag: ", 2, Shown::Flag},
      {". Big drive: 0x", 0, Shown::Hex8},
      {". Bay: ", 3, Shown::Hex2, 8},
      {". Box: ", 3, Shown::Hex2}},
     "."},
    {1, 6, ANY,
     {{"Expander number: ", 1, Shown::Hex2},
      {". IO Module Number: ", 2, Shown::Hex2},
      {". Expander Device Index: ", 0, Shown::Hex4}},
     "."},
    {1, 7, ANY,
     {{"Drive : 0x", 0, Shown::Hex4},
      {". Configured drive flag: ", 1, Shown::Flag},
      {". Spare drive flag: ", 2, Shown::Flag},
      {". Big drive: 0x", 0, Shown::Hex2},
      {". Bay: ", 3, Shown::Hex2, 8},
      {". Box: ", 3, Shown::Hex2}},
     "."},
    {2, 0, ANY,
     {{"More than one cable attached to SCSI port: ", 0, Shown::Hex8, 0, 0xFF, 1},
      {". ID: ", 1, Shown::Hex2},
      {". Box: ", 2, Shown::Hex2}},
     "."},
    {2, 1, ANY, {}, "Memory module exceeded ECC error limit."},
    {2, 2, ANY,
     {{"Port: ", 0, Shown::Hex2}, {". ID: ", 1, Shown::Hex2}, {". Box: ", 2, Shown::Hex2}, {". Module: ", 3, Shown::Hex2}},
     "."},
    {2, 4, ANY, {{"Disable Code: ", 0, Shown::Hex2}, {". Status: ", 1, Shown::Hex8}}, "."},
    {2, 5, ANY, {{"Port: ", 0, Shown::Hex2}, {". ID: ", 1, Shown::Hex2}, {". Box: ", 2, Shown::Hex2}}, "."},
    {2, 6, ANY,
     {{"Invalid DWORD Count: ", 3, Shown::Hex8},
      {". Disparity Error Count: ", 4, Shown::Hex8},
      {". Expander Number: ", 2, Shown::Hex2}},
     "."},
    {3, 3, ANY, {{"Port: ", 0, Shown::Hex2}, {". ID: ", 1, Shown::Hex2}, {". Box: ", 2, Shown::Hex2}}, "."},
    {4, 0, ANY,
     {{"Physical drive number: 0x", 0, Shown::Hex2},
      {". Failure Reason: 0x", 1, Shown::Hex2},
      {". Configured drive flag: ", 2, Shown::Flag},
      {". Spare drive flag: ", 3, Shown::Flag},
      {". Big drive: 0x", 0, Shown::Hex8},
      {". Enclosure bay: ", 4, Shown::Hex2, 8},
      {". Box: ", 4, Shown::Hex2}},
     ""},
    {5, 2, ANY,
     {{"Block count: ", 3, Shown::Hex8},
      {". Drive No: ", 4, Shown::Hex2},
      {". Starting Address: ", 1, Shown::Hex8},
      {":", 2, Shown::Hex8}},
     "."},
    {12, 2, ANY, {{"Lockup Code: ", 0, Shown::Hex8}}, "."},
    {11, ANY, ANY, {{"Data 1: ", 0, Shown::Hex8}}, "."},
};

bool matches(int wanted, std::uint16_t code)
{
    return wanted == ANY || wanted == code;
}

// The argument's type sets the number of hex digits, so the casts both drop the high bits and
// choose the width: 0x1234 gives 34 as Hex2, 1234 as Hex4 and 00001234 as Hex8.
std::string show(Shown shown, std::uint32_t value)
{
    switch (shown) {
    case Shown::Hex2:
        return Conversion::hexToString(static_cast<std::uint8_t>(value));
    case Shown::Hex4:
        return Conversion::hexToString(static_cast<std::uint16_t>(value));
    case Shown::Hex8:
        return Conversion::hexToString(value);
    case Shown::Dec:
        return std::to_string(value);
    case Shown::Flag:
        return (value & 1) != 0 ? "1" : "0";
    case Shown::LD:
        return DecodeLDStatus(static_cast<std::uint8_t>(value));
    case Shown::Spare:
        return DecodeSpareStatus(static_cast<std::uint8_t>(value));
    }
    // Reached only by a value outside the enumerators; without a default label the compiler can
    // warn when a new enumerator is not handled.
    return "";
}

// One parameter word may feed several pieces, for instance once as hex and once as text. With
// words 1, 0, 3, 0 the 5.0.0 family starts "State change, logical drive 0x0001. Previous logical
// drive state (0x00): Logical drive OK. New logical drive state (0x03): Logical drive is
// degraded". A family without pieces yields just its end text.
std::string detailText(Family const& family, std::uint32_t const (&param)[5])
{
    std::string text;
    // The narrowing in show comes last. A word of 0x0203 prints 02 as Hex2 with shift 8 and 03
    // without a shift. With mask 0xFF and add 1, a low byte of 0xFF becomes 0x100, which Hex8
    // still shows whole.
    for (Piece const& piece : family.pieces)
        text += piece.label + show(piece.shown, ((param[piece.param] >> piece.shift) & piece.mask) + piece.add);
    return text + family.end;
}

// Month and day are printed as stored, without a calendar check. Date 0x07E80305 with time 3661
// gives "2024-03-05 01:01:01": 0x07E8 is 2024, and 3661 seconds are one hour, one minute and one
// second.
std::string timestampText(std::uint32_t date, std::uint32_t time)
{
    char text[64];
    std::snprintf(text, sizeof text, "%u-%02u-%02u %02u:%02u:%02u", static_cast<unsigned>(date >> 16),
                  static_cast<unsigned>((date >> 8) & 0xFF), static_cast<unsigned>(date & 0xFF),
                  static_cast<unsigned>(time / 3600), static_cast<unsigned>(time % 3600 / 60),
                  static_cast<unsigned>(time % 60));
    return text;
}

// A missing key is an ordinary result and gives an empty string; find leaves the shared table
// unchanged.
template <class Table, class Key>
std::string lookUp(Table const& table, Key key)
{
    auto const found = table.find(key);
    return found == table.end() ? std::string() : found->second;
}

} // namespace

void DecodeEvent(kalvern_event_log const& record, std::string& timestamp, std::string& className,
                 std::string& subclassName, std::string& summary, std::string& detail)
{
    std::uint16_t const eventClass = ConvertBigEndianToValue(record.event_class);
    std::uint16_t const subclass = ConvertBigEndianToValue(record.event_subclass);
    std::uint16_t const detailCode = ConvertBigEndianToValue(record.event_detail);
    std::uint32_t param[5];
    for (unsigned i = 0; i < 5; ++i)
        param[i] = ConvertBigEndianToValue(record.param[i]);
    std::uint32_t const date = ConvertBigEndianToValue(record.event_date);
    std::uint32_t const time = ConvertBigEndianToValue(record.event_time);

    // The limit keeps the hour at 23 or less: 86399 becomes 23:59:59, while 86400 leaves the
    // timestamp empty.
    timestamp = time < SECONDS_PER_DAY ? timestampText(date, time) : std::string();
    className = lookUp(eventClassStrings, eventClass);
    // Has to be packed exactly as the table was filled: class 5, subclass 2 gives 0x00050002.
    subclassName = lookUp(eventSubClassStrings, std::uint32_t{eventClass} << 16 | subclass);
    // Widened to 64 bits before shifting, because a 16-bit class moved up by 24 can exceed 32
    // bits. Codes 5, 2, 3 give 0x05020003.
    summary = lookUp(eventDetailStrings,
                     std::uint64_t{eventClass} << 24 | std::uint64_t{subclass} << 16 | detailCode);
    // Cleared first because the loop assigns only on a match, and the caller's string may still
    // hold an older text.
    detail.clear();
    for (Family const& family : families) {
        if (family.eventClass == eventClass && matches(family.subclass, subclass) &&
            matches(family.detail, detailCode)) {
            detail = detailText(family, param);
            break;
        }
    }
}

std::string DecodeLDStatus(std::uint8_t const& code)
{
    // The position is the status code, so a text inserted in the middle would relabel every code
    // after it.
    static char const* const texts[] = {
        "Logical drive OK",
        "Logical drive failed",
        "Logical drive not configured",
        "Logical drive is degraded",
        "Logical drive is ready for recovery operation",
        "Logical drive is currently recovering",
        "Wrong physical drive was replaced",
        "A physical drive is not properly connected",
        "Hardware is overheating",
        "Hardware has overheated",
        "Logical drive is currently expanding",
        "Logical drive is not yet available",
        "Logical drive is queued for expansion",
        "Logical drive is disabled due to a SCSI ID conflict",
        "Logical drive has been ejected via the Eject/Accept Drives command",
        "Logical drive is undergoing a background erase process",
    };
    return code < std::size(texts) ? texts[code] : "Unknown";
}

std::string DecodeSpareStatus(std::uint8_t const& flags)
{
    // The position is the bit number. Two entries are split over adjacent literals that the
    // compiler joins; a comma between the halves would shift the later texts to wrong bits.
    static char const* const texts[] = {
        "One or more spare drive(s) assigned.",
        "Online spare drive is rebuilding.",
        "At least one activated online spare drive is completely rebuilt.",
        "At least one activated online spare drive has failed.",
        "At least one designated physical drive is currently activated as an online spare for this logical "
        "drive.",
        "At least one of the physical drives designated as an online spare drive has not been activated and is "
        "currently available for activation.",
    };
    // Handled apart because the loop below would return an empty text for 0.
    if (flags == 0)
        return "No spare configured";
    std::string text;
    for (unsigned bit = 0; bit < std::size(texts); ++bit) {
        // The shift binds tighter than the mask, so this tests one bit. Flags 0x03 append the
        // first two texts, lowest bit first.
        if ((flags >> bit & 1) != 0)
            text += texts[bit];
    }
    return text;
}

} // namespace TVKSDL_PRIVATE
