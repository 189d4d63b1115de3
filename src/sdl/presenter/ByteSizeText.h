#pragma once

// Byte counts as the short texts reports show. Integer arithmetic only:
// every division truncates, nothing is rounded up.

#include <string>

namespace TVKCOMMON {

// The count scaled to a unit, with at most one decimal digit. `exponent`
// chooses the unit: 3, 6, 9, 12 or 15 (kilo to peta) are used as given;
// 0 picks the largest unit the count reaches (none below 1024, or 1000);
// any other value means no unit. The exponent used is written back. Units
// step by 1024 when `binary`, else by 1000. The decimal digit (the first of
// the remainder) follows a "." always when `alwaysFraction`, else only when
// it is not 0 and `noFraction` is false. A negative count is written as its
// magnitude with a leading "-".
std::string ByteToString(long long const& count, bool binary, unsigned int& exponent, bool alwaysFraction,
                         bool noFraction);

// ByteToString with the unit picked automatically and exactly one decimal
// digit when `withFraction` (none otherwise), followed by the unit name:
// " KiB" ... " PiB" for steps of 1024 unless `shortNames`, " KB" ... " PB"
// otherwise. Counts below the first unit get no name.
std::string ByteToStringWithUnit(long long const& count, bool binary, bool withFraction, bool shortNames);

// A drive capacity as drive labels state it: whole decimal gigabytes below
// 10^12 bytes ("73 GB"; 73407865856 bytes is "72 GB"), else terabytes with one
// decimal digit when it is not 0 ("1.5 TB", "2 TB").
std::string ByteToMarketingSize(unsigned long long const& bytes);

// What a drive's name shows in place of a capacity no read gave (its
// identify or capacity read went unanswered): an unknown size, never none.
inline constexpr char UNKNOWN_MARKETING_SIZE[] = "Unknown";

} // namespace TVKCOMMON
