// Bounded loops of random inputs through the parsers: they must not crash,
// must not read or write out of bounds (the sanitizers watch), and must agree
// with simple reference rules.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/Conversion.h"
#include "common/Strings.h"
#include "common/istring.h"

namespace
{
    std::string randomText(std::mt19937& rng, std::string const& alphabet, std::size_t maxLength)
    {
        std::uniform_int_distribution<std::size_t> length(0, maxLength);
        std::uniform_int_distribution<int> any(0, 255);
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
        std::string text(length(rng), ' ');
        for (char& c : text)
            c = (any(rng) < 16) ? static_cast<char>(any(rng)) : alphabet[pick(rng)];
        return text;
    }

    std::string lower(std::string text)
    {
        for (char& c : text)
            c = Conversion::toLowerC(c);
        return text;
    }
}

TEST(ConversionFuzz, ParsersAgreeAcrossWidthsOnRandomText)
{
    std::mt19937 rng(20240611);
    std::string const alphabet = "0123456789abcdefABCDEFxX+-. \t\n\r\v\f";
    for (int round = 0; round < 20000; ++round)
    {
        std::string text = randomText(rng, alphabet, 24);
        SCOPED_TRACE(text);
        unsigned long long wide = Conversion::toNumber<unsigned long long>(text);
        ASSERT_EQ(Conversion::toNumber<unsigned char>(text), static_cast<unsigned char>(wide));
        ASSERT_EQ(Conversion::toNumber<unsigned short>(text), static_cast<unsigned short>(wide));
        ASSERT_EQ(Conversion::toNumber<int>(text), static_cast<int>(static_cast<unsigned int>(wide)));
        (void)Conversion::toNumber<double>(text);

        unsigned long long hexWide = Conversion::hexStringToInt<unsigned long long>(text);
        ASSERT_EQ(Conversion::hexStringToInt<unsigned char>(text), static_cast<unsigned char>(hexWide));
        ASSERT_EQ(Conversion::hexStringToInt<unsigned short>(text), static_cast<unsigned short>(hexWide));

        unsigned int value = 7;
        int status = Conversion::xtoi(text, value);
        ASSERT_TRUE(status == 0 || status == 1 || status == 2 || status == 4);
        if (status == 0)
        {
            ASSERT_EQ(value, Conversion::hexStringToInt<unsigned int>("0x" + std::string(text.c_str())));
        }

        unsigned char address[4];
        if (Conversion::ipToNumber(address, text))
        {
            ASSERT_GE(Conversion::toIpV4String(address).size(), 7u);
        }

        unsigned char bytes[5] = {};
        Conversion::stringToArray<unsigned char>(text, bytes, sizeof bytes);
        ASSERT_EQ(Conversion::stringToArray(text).size(), (text.size() + 1) / 2);

        std::string trimmed = Common::Trim(text);
        ASSERT_EQ(Common::TrimLeft(Common::TrimRight(text)), trimmed);
        ASSERT_LE(trimmed.size(), text.size());
    }
}

TEST(ConversionFuzz, CaseInsensitiveSearchMatchesLowerCasedSearch)
{
    std::mt19937 rng(77);
    std::string const alphabet = "aAbB";
    std::uniform_int_distribution<std::size_t> position(0, 12);
    for (int round = 0; round < 20000; ++round)
    {
        std::string hay = randomText(rng, alphabet, 10);
        std::string needle = randomText(rng, alphabet, 3);
        std::size_t start = position(rng);
        Common::istring text;
        text += hay;
        SCOPED_TRACE(hay + " / " + needle);
        std::size_t expected = lower(hay).find(lower(needle), start);
        ASSERT_EQ(text.find(needle, start), expected);
        if (!needle.empty())
        {
            ASSERT_EQ(text.rfind(needle, start), lower(hay).rfind(lower(needle), start));
        }
        ASSERT_EQ(text == Common::istring(hay.c_str(), hay.size()).c_str(), hay.find('\0') == std::string::npos);
    }
}
