#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "common/text/Conversion.h"
#include "common/text/lcngordr.h"

namespace ConversionTest {

using std::string;

TEST(ConversionDecimal, ToNumberWrapsToTheWidthOfItsType)
{
    EXPECT_EQ(Conversion::toNumber<unsigned char>("-1"), 255);
    EXPECT_EQ(Conversion::toNumber<unsigned char>("300"), 44);
    EXPECT_EQ(Conversion::toNumber<unsigned short>("65537"), 1);
    EXPECT_EQ(Conversion::toNumber<int>("2147483648"), INT_MIN);
    EXPECT_EQ(Conversion::toNumber<int>("-2147483648"), INT_MIN);
    EXPECT_EQ(Conversion::toNumber<int>("-17"), -17);
    EXPECT_EQ(Conversion::toNumber<unsigned int>("4294967296"), 0u);
    EXPECT_EQ(Conversion::toNumber<unsigned int>("-1"), 4294967295u);
    EXPECT_EQ(Conversion::toNumber<unsigned long long>("18446744073709551617"), 1ull);
    EXPECT_EQ(Conversion::toNumber<unsigned long>("18446744073709551615"), ULONG_MAX);
}

TEST(ConversionDecimal, ToNumberReadsOnlyALeadingSignedDecimal)
{
    struct Case
    {
        char const* text;
        unsigned int value;
    } const cases[] = {
        {" +12abc", 12},      {"\t\n\v\f\r 7", 7}, {"", 0},       {"abc", 0},     {"- 5", 0},
        {"+-5", 0},           {"0x0E", 0},         {"007", 7},    {"12 34", 12},  {"\xA0" "5", 0},
        {"--1", 0},           {"+", 0},            {"-0", 0},     {"42\0" "9", 42},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Conversion::toNumber<unsigned int>(c.text), c.value);
        unsigned int filled = 99;
        Conversion::toNumber(filled, c.text);
        EXPECT_EQ(filled, c.value);
    }
}

TEST(ConversionDecimal, FloatingPointUsesTheCReader)
{
    EXPECT_DOUBLE_EQ(Conversion::toNumber<double>(" 2.5e3xyz"), 2500.0);
    EXPECT_FLOAT_EQ(Conversion::toNumber<float>("-0.75"), -0.75f);
    EXPECT_EQ(Conversion::toNumber<double>("volts"), 0.0);
    EXPECT_EQ(Conversion::toString(static_cast<unsigned char>(255)), "255");
    EXPECT_EQ(Conversion::toString(4294967295u), "4294967295");
}

TEST(ConversionHex, HexToStringGivesTwoUpperCaseDigitsPerByte)
{
    EXPECT_EQ(Conversion::hexToString<unsigned short>(0x0A0B), "0A0B");
    EXPECT_EQ(Conversion::hexToString<char>(static_cast<char>(0x80)), "80");
    EXPECT_EQ(Conversion::hexToString<unsigned char>(0x0F), "0F");
    EXPECT_EQ(Conversion::hexToString<int>(-2), "FFFFFFFE");
    EXPECT_EQ(Conversion::hexToString<unsigned int>(0xDEADBEEF), "DEADBEEF");
    unsigned char const bytes[] = {1, 2, 255};
    EXPECT_EQ(Conversion::arrayToString<unsigned char>(bytes, 3, " "), "01 02 FF");
    EXPECT_EQ(Conversion::arrayToString<unsigned char>(bytes, 3, ""), "0102FF");
    EXPECT_EQ(Conversion::arrayToString<unsigned char>(bytes, 0, " "), "");
    EXPECT_EQ(Conversion::arrayToString<unsigned char>(nullptr, 3, " "), "");
    char const chars[] = {'\x7f', '\x80'};
    EXPECT_EQ(Conversion::arrayToString<char>(chars, 2, ":"), "7F:80");
}

TEST(ConversionHex, HexStringToIntReadsTrailingDigitsUpToTheWidth)
{
    EXPECT_EQ(Conversion::hexStringToInt<unsigned char>("0x1234"), 0x34);
    EXPECT_EQ(Conversion::hexStringToInt<unsigned short>("12G4"), 4);
    EXPECT_EQ(Conversion::hexStringToInt<unsigned int>("X1f"), 0x1Fu);
    EXPECT_EQ(Conversion::hexStringToInt<unsigned int>("1f "), 0u);
    EXPECT_EQ(Conversion::hexStringToInt<unsigned int>("0x"), 0u);
    EXPECT_EQ(Conversion::hexStringToInt<unsigned int>("x"), 0u);
    EXPECT_EQ(Conversion::hexStringToInt<unsigned int>(""), 0u);
    EXPECT_EQ(Conversion::hexStringToInt<unsigned int>("0XaBcDeF12"), 0xABCDEF12u);
    EXPECT_EQ(Conversion::hexStringToInt<unsigned long long>("123456789abcdef01"), 0x23456789ABCDEF01ull);
    EXPECT_EQ(Conversion::hexStringToByte("ff"), 0xFF);
    EXPECT_EQ(Conversion::hexStringToByte2("0x7"), 0x07);
}

TEST(ConversionHex, XtoiStatusCodes)
{
    struct Case
    {
        string text;
        int status;
        unsigned int value;   // after the call, starting from 0xCAFE
    } const cases[] = {
        {"", 1, 0xCAFE},          {"123456789", 2, 0xCAFE}, {"0x1F", 4, 0x1F},  {"1f", 0, 0x1F},
        {"FFFFFFFF", 0, ~0u},     {"g", 4, 0},              {"1 2", 4, 2},      {string("12\0" "zz", 5), 0, 0x12},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.text);
        unsigned int value = 0xCAFE;
        EXPECT_EQ(Conversion::xtoi(c.text, value), c.status);
        EXPECT_EQ(value, c.value);
    }
}

TEST(ConversionHex, StringToArrayPairsCharacters)
{
    unsigned char bytes[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    Conversion::stringToArray<unsigned char>("A1B2C", bytes, 8);
    EXPECT_EQ(bytes[0], 0xA1);
    EXPECT_EQ(bytes[1], 0xB2);
    EXPECT_EQ(bytes[2], 0xEE);
    Conversion::stringToArray<unsigned char>("010203", bytes, 1);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[1], 0xB2);
    Conversion::stringToArray<unsigned char>("0102", nullptr, 8);   // must not crash
    EXPECT_EQ(Conversion::stringToArray("A1B2C"), string("\xA1\xB2\x0C", 3));
    EXPECT_EQ(Conversion::stringToArray(""), "");
    unsigned char const version[] = {'V', '1', '.', '0', '2', ' ', 0, '3'};
    EXPECT_EQ(Conversion::hexToVersion(version, 8), "1.023");
    EXPECT_EQ(Conversion::hexToVersion(version, 2), "1");
    EXPECT_EQ(Conversion::hexToVersion(nullptr, 8), "");
}

TEST(ConversionAddresses, IpMacAndDateTexts)
{
    struct IpCase
    {
        char const* text;
        bool ok;
        unsigned char bytes[4];
    } const ips[] = {
        {"10.0.0.300", false, {10, 0, 0, 44}},   {"192.168.1.2", true, {192, 168, 1, 2}},
        {"1.2.3", false, {1, 2, 3, 0}},          {" 1. 2.3.4xyz", true, {1, 2, 3, 4}},
        {"1 .2.3.4", false, {1, 0, 0, 0}},       {"-1.0.0.0", false, {255, 0, 0, 0}},
        {"4294967296.0.0.1", false, {0, 0, 0, 1}}, {"", false, {0, 0, 0, 0}},
    };
    for (auto const& c : ips)
    {
        SCOPED_TRACE(c.text);
        unsigned char out[4] = {9, 9, 9, 9};
        EXPECT_EQ(Conversion::ipToNumber(out, c.text), c.ok);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out[i], c.bytes[i]) << "byte " << i;
    }
    EXPECT_FALSE(Conversion::ipToNumber(nullptr, "1.2.3.4"));

    unsigned char const ip[] = {127, 0, 0, 1};
    EXPECT_EQ(Conversion::toIpV4String(ip), "127.0.0.1");
    EXPECT_EQ(Conversion::toIpV4String(0x0100007Fu), "127.0.0.1");
    unsigned char const mac[] = {0x00, 0x1B, 0x21, 0x3A, 0x4B, 0x5C};
    EXPECT_EQ(Conversion::MacToString(mac), "00:1B:21:3A:4B:5C");

    struct DateCase
    {
        unsigned char bytes[4];
        char const* text;
    } const dates[] = {
        {{0x07, 0xE6, 0x0B, 0x01}, "2022-11-01"}, {{0x07, 0xE6, 0x0B, 0x05}, "2022-11-05"},
        {{0x00, 0x05, 0x0A, 0x1F}, "5-10-31"},   {{0xFF, 0xFF, 0xFF, 0x00}, "65535-255-00"},
    };
    for (auto const& c : dates)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Conversion::dateToString(c.bytes), c.text);
        unsigned int packed = (c.bytes[0] << 24) | (c.bytes[1] << 16) | (c.bytes[2] << 8) | c.bytes[3];
        EXPECT_EQ(Conversion::dateToString(packed), c.text);
    }
}

TEST(ConversionMisc, ClampPercentageLcmAndIndex)
{
    struct Case
    {
        unsigned char in, out;
    } const cases[] = {{97, 95}, {98, 100}, {100, 100}, {254, 255}, {253, 255}, {255, 255}, {0, 0}, {1, 0}, {37, 35}, {38, 40}};
    for (auto const& c : cases)
        EXPECT_EQ(Conversion::clampPercentage(c.in), c.out) << int(c.in);

    EXPECT_EQ(Conversion::LCM<unsigned short>(0, 6), 6);
    EXPECT_EQ(Conversion::LCM<unsigned short>(4, 6), 12);
    EXPECT_EQ(Conversion::LCM<unsigned short>(0, 0), 1);
    EXPECT_EQ(Conversion::LCM<unsigned long long>(1ull << 40, 3), 3ull << 40);
    // Results that do not fit give 0 at once instead of stepping forever.
    EXPECT_EQ(Conversion::LCM<unsigned short>(65521, 65519), 0);
    EXPECT_EQ(Conversion::LCM<unsigned long long>(~0ull, ~0ull - 1), 0ull);

    char const* names[] = {"alpha", "Beta", nullptr, "beta"};
    EXPECT_EQ(Conversion::stringToIndex(names, names + 4, "beta"), 3u);
    EXPECT_EQ(Conversion::stringToIndex(names, names + 4, "alpha"), 0u);
    EXPECT_EQ(Conversion::stringToIndex(names, names + 4, "gamma"), 4u);
    EXPECT_EQ(Conversion::stringToIndex(names, names + 2, "beta"), 2u);
}

TEST(ByteOrder, ReversalAndBigEndianArrays)
{
    EXPECT_EQ(ChangeOrder<unsigned char>(0xAB), 0xAB);
    EXPECT_EQ(ChangeOrder<unsigned short>(0x1122), 0x2211);
    EXPECT_EQ(ChangeOrder<unsigned int>(0x11223344u), 0x44332211u);
    EXPECT_EQ(ChangeOrder<int>(0x11223380), static_cast<int>(0x80332211u));
    EXPECT_EQ(ChangeOrder<unsigned long long>(0x1122334455667788ull), 0x8877665544332211ull);

    unsigned char const wire[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    unsigned int raw32;
    std::memcpy(&raw32, wire, 4);
    EXPECT_EQ(ConvertBigEndianToValue(raw32), 0x11223344u);
    EXPECT_EQ(ConvertValueToBigEndian(ConvertBigEndianToValue(raw32)), raw32);
    unsigned short raw16;
    std::memcpy(&raw16, wire, 2);
    EXPECT_EQ(ConvertBigEndianToValue(raw16), 0x1122);
    EXPECT_EQ(ConvertLittleEndianToValue(raw16), 0x2211);
    unsigned long long raw64;
    std::memcpy(&raw64, wire, 8);
    EXPECT_EQ(ConvertBigEndianToValue(raw64), 0x1122334455667788ull);
    EXPECT_EQ(ConvertLittleEndianToValue(raw64), 0x8877665544332211ull);
    EXPECT_EQ(ConvertValueToLittleEndian(raw64), 0x8877665544332211ull);

    unsigned char out[6] = {0, 0, 0, 0, 0xEE, 0xEE};
    ConvertValueToBigEndianByteArray<unsigned int>(out, 0, 0x11223344u);
    EXPECT_EQ(std::memcmp(out, wire, 4), 0);
    EXPECT_EQ(out[4], 0xEE);   // nothing past sizeof(T)
    ConvertValueToBigEndianByteArray<unsigned short>(out, 99, 0xA1B2);
    EXPECT_EQ(out[0], 0xA1);
    EXPECT_EQ(out[1], 0xB2);
    EXPECT_EQ(out[2], 0x33);
    unsigned int value = 0;
    ConvertBigEndianByteArrayToValue<unsigned int>(wire + 4, 0, value);
    EXPECT_EQ(value, 0x55667788u);
}

}  // namespace ConversionTest
