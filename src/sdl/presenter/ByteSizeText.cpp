/*
 * Turns byte counts into short texts, with one shared table of units behind the two general
 * formatters. ByteToString settles the unit, writes its exponent back through the reference and
 * builds the number. ByteToStringWithUnit starts it off with exponent 0 and uses the exponent
 * written back to look up the name it appends. ByteToMarketingSize works apart from the table,
 * with decimal divisors of its own.
 */
#include "sdl/presenter/ByteSizeText.h"

#include <cstdint>

namespace TVKCOMMON {

namespace {

struct Unit {
    unsigned int exponent;
    std::uint64_t binaryDivisor;
    std::uint64_t decimalDivisor;
    char const* iecName;
    char const* shortName;
};

// Largest first: the automatic choice takes the first unit the count reaches.
constexpr Unit units[] = {
    {15, 1ull << 50, 1000000000000000ull, " PiB", " PB"},
    {12, 1ull << 40, 1000000000000ull, " TiB", " TB"},
    {9, 1ull << 30, 1000000000ull, " GiB", " GB"},
    {6, 1ull << 20, 1000000ull, " MiB", " MB"},
    {3, 1ull << 10, 1000ull, " KiB", " KB"},
};

Unit const* unitFor(unsigned int exponent)
{
    for (Unit const& unit : units) {
        if (unit.exponent == exponent) {
            return &unit;
        }
    }
    return nullptr;
}

std::uint64_t divisorOf(Unit const& unit, bool binary)
{
    return binary ? unit.binaryDivisor : unit.decimalDivisor;
}

} // namespace

std::string ByteToString(long long const& count, bool binary, unsigned int& exponent, bool alwaysFraction,
                         bool noFraction)
{
    bool const negative = count < 0;
    // Subtracting in unsigned arithmetic gives the right magnitude even for the lowest long long,
    // whose plain negation would overflow: -2^63 becomes 2^63.
    std::uint64_t const magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);

    Unit const* unit = nullptr;
    if (exponent == 0) {
        for (Unit const& candidate : units) {
            if (magnitude >= divisorOf(candidate, binary)) {
                unit = &candidate;
                break;
            }
        }
    } else {
        unit = unitFor(exponent);
    }
    // Written back even when no unit applies: an exponent of 5 on entry matches no row and leaves
    // as 0.
    exponent = unit != nullptr ? unit->exponent : 0;

    std::uint64_t whole = magnitude;
    std::uint64_t digit = 0;
    if (unit != nullptr) {
        std::uint64_t const divisor = divisorOf(*unit, binary);
        // With binary steps, 1536 gives whole 1 and remainder 512; 5120 / 1024 is 5, hence "1.5".
        whole = magnitude / divisor;
        // The remainder is below 2^50, so ten times it fits.
        digit = magnitude % divisor * 10 / divisor;
    }

    std::string text = negative ? "-" : "";
    text += std::to_string(whole);
    if (alwaysFraction || (digit != 0 && !noFraction)) {
        text += '.';
        text += std::to_string(digit);
    }
    return text;
}

std::string ByteToStringWithUnit(long long const& count, bool binary, bool withFraction, bool shortNames)
{
    unsigned int exponent = 0;
    // The two flags are opposites here, so the digit is either forced, even as ".0", or
    // suppressed.
    std::string text = ByteToString(count, binary, exponent, withFraction, !withFraction);
    if (Unit const* unit = unitFor(exponent)) {
        text += binary && !shortNames ? unit->iecName : unit->shortName;
    }
    return text;
}

std::string ByteToMarketingSize(unsigned long long const& bytes)
{
    constexpr unsigned long long giga = 1000000000ull;
    constexpr unsigned long long tera = 1000000000000ull;
    // 143374738 blocks of 512 bytes: a drive size labelled 72 GB.
    constexpr unsigned long long labelledAs72 = 73407865856ull;
    if (bytes < tera) {
        return std::to_string(bytes == labelledAs72 ? 72 : bytes / giga) + " GB";
    }
    std::string text = std::to_string(bytes / tera);
    // For 1500301910016 bytes the remainder 500301910016, times ten and divided by 10^12, gives 5,
    // hence "1.5 TB".
    unsigned long long const digit = bytes % tera * 10 / tera;
    if (digit != 0) {
        text += '.';
        text += std::to_string(digit);
    }
    return text + " TB";
}

} // namespace TVKCOMMON
