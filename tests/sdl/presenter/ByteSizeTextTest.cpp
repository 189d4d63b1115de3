#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "sdl/presenter/ByteSizeText.h"

namespace ByteSizeTextTest {

namespace {

using TVKCOMMON::ByteToMarketingSize;
using TVKCOMMON::ByteToString;
using TVKCOMMON::ByteToStringWithUnit;

constexpr bool BINARY = true;
constexpr bool DECIMAL = false;

TEST(ByteSizeText, ByteToString)
{
    struct Case {
        long long count;
        bool binary;
        unsigned int exponentIn;
        bool alwaysFraction;
        bool noFraction;
        std::string text;
        unsigned int exponentOut;
    };
    Case const cases[] = {
        {1LL << 30, BINARY, 0, true, false, "1.0", 9},
        {1LL << 30, BINARY, 0, false, false, "1", 9},
        {536870912, BINARY, 9, false, false, "0.5", 9},
        {536870912, BINARY, 9, false, true, "0", 9},
        // An exponent that names no unit leaves the count unscaled.
        {5000, BINARY, 7, false, false, "5000", 0},
        {5000, BINARY, 7, true, false, "5000.0", 0},
        // A given unit is used whatever the count's size.
        {5, DECIMAL, 15, false, false, "0", 15},
        {(1LL << 50) * 3, BINARY, 3, false, false, "3298534883328", 3},
        // The automatic choice at each threshold, and just below it.
        {1023, BINARY, 0, false, false, "1023", 0},
        {1024, BINARY, 0, false, false, "1", 3},
        {999, DECIMAL, 0, false, false, "999", 0},
        {1000, DECIMAL, 0, false, false, "1", 3},
        {999999999999999, DECIMAL, 0, false, false, "999.9", 12},
        {1000000000000000, DECIMAL, 0, false, false, "1", 15},
        {(1LL << 50) - 1, BINARY, 0, false, false, "1023.9", 12},
        {1LL << 50, BINARY, 0, false, false, "1", 15},
        {LLONG_MAX, BINARY, 0, false, false, "8191.9", 15},
        {LLONG_MAX, DECIMAL, 0, false, false, "9223.3", 15},
        // The decimal digit is truncated, never rounded.
        {1999, DECIMAL, 0, false, false, "1.9", 3},
        {2047, BINARY, 0, false, false, "1.9", 3},
        // Negative counts (never passed by the program) keep their sign.
        {-1536, BINARY, 0, false, false, "-1.5", 3},
        {LLONG_MIN, BINARY, 0, false, false, "-8192", 15},
    };
    for (Case const& c : cases) {
        unsigned int exponent = c.exponentIn;
        EXPECT_EQ(ByteToString(c.count, c.binary, exponent, c.alwaysFraction, c.noFraction), c.text) << c.count;
        EXPECT_EQ(exponent, c.exponentOut) << c.count;
    }
}

TEST(ByteSizeText, ByteToStringWithUnit)
{
    struct Case {
        long long count;
        bool binary;
        bool withFraction;
        bool shortNames;
        std::string text;
    };
    Case const cases[] = {
        {1023, BINARY, false, false, "1023"},
        {1023, BINARY, true, false, "1023.0"},
        {1024, BINARY, false, false, "1 KiB"},
        {1536, BINARY, true, true, "1.5 KB"},
        {1536, BINARY, false, false, "1 KiB"},
        {1048575, BINARY, true, true, "1023.9 KB"},
        {1000, DECIMAL, false, false, "1 KB"},
        {1000, DECIMAL, false, true, "1 KB"},
        {1LL << 20, BINARY, true, false, "1.0 MiB"},
        {3LL << 30, BINARY, false, false, "3 GiB"},
        {1LL << 40, BINARY, false, true, "1 TB"},
        {1LL << 50, BINARY, false, false, "1 PiB"},
        {2500000000000000, DECIMAL, true, false, "2.5 PB"},
        {0, DECIMAL, true, true, "0.0"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(ByteToStringWithUnit(c.count, c.binary, c.withFraction, c.shortNames), c.text) << c.count;
    }
}

TEST(ByteSizeText, ByteToMarketingSize)
{
    struct Case {
        unsigned long long bytes;
        std::string text;
    };
    Case const cases[] = {
        {0, "0 GB"},
        {999999999, "0 GB"},
        {1000000000, "1 GB"},
        {73407865855, "73 GB"},
        {73407865856, "72 GB"},
        {73407865857, "73 GB"},
        {999999999999, "999 GB"},
        {1000000000000, "1 TB"},
        {1500000000000, "1.5 TB"},
        {1999999999999, "1.9 TB"},
        {2000000000000, "2 TB"},
        {ULLONG_MAX, "18446744 TB"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(ByteToMarketingSize(c.bytes), c.text) << c.bytes;
    }
}

} // namespace

}  // namespace ByteSizeTextTest
