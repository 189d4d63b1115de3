#include "esx/Base64Converter.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

namespace Base64ConverterTest {

namespace
{
using namespace std::string_literals;

struct DecodeCase
{
    std::string text;
    std::string bytes;
};

TEST(Base64Converter, DecodesWithTheLenientEndRule)
{
    DecodeCase const cases[] = {
        {"", ""},
        {"TWFu", "Man"},
        {"TWE=", "Ma"},               // one '=': two bytes of the last group
        {"TQ==", "M"},                // two '=': one byte
        {"TWFuTWE", "ManMa"},         // short final group of three
        {"TWFuTW", "ManM"},           // short final group of two
        {"TWFuT", "Man"},             // a single final character adds nothing
        {"TWFu\nTWFu", "Man"},        // a line break ends the text
        {"TWFu TWFu", "Man"},         // so does a blank
        {"TWFu=TWFu", "Man"},         // and the first '='
        {"TWFu-_TWFu", "Man"},        // and URL-safe characters
        {"=TWFu", ""},
        {" TWFu", ""},
        {"\xffTWFu", ""},             // a byte above 0x7F is outside the alphabet
        {"////", "\xff\xff\xff"},
        {"++++", "\xfb\xef\xbe"},
        {"AAAA", "\0\0\0"s},
        {"Zm9vYmFy", "foobar"},
    };
    Base64Converter const converter;
    for (auto const& c : cases)
        EXPECT_EQ(converter.base64_decode(c.text), c.bytes) << "text: " << c.text;
}

TEST(Base64Converter, AlphabetIsExactlySixtyFourCharacters)
{
    EXPECT_EQ(base64_chars, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    int accepted = 0;
    for (int c = 0; c < 256; ++c)
    {
        bool const expected = base64_chars.find(static_cast<char>(c)) != std::string::npos && c != 0;
        EXPECT_EQ(Base64Converter::is_base64(static_cast<unsigned char>(c)), expected) << "character " << c;
        accepted += expected;
    }
    EXPECT_EQ(accepted, 64);
}

TEST(Base64Converter, EncodesWithPadding)
{
    std::pair<std::string, std::string> const cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe\0"s, "//4A"},
    };
    Base64Converter const converter;
    for (auto const& [bytes, text] : cases)
        EXPECT_EQ(converter.base64_encode(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size()), text);
}

// Random binary data of every tail length, encoded by coreutils, decoded by us;
// our encoder must give coreutils' text too.
TEST(Base64Converter, RoundTripsWithCoreutils)
{
    TempDir dir;
    std::mt19937 random(20221101);
    Base64Converter const converter;
    for (std::size_t size : {1u, 2u, 3u, 100u, 65537u, 300001u})
    {
        std::string bytes(size, '\0');
        for (auto& b : bytes)
            b = static_cast<char>(random());
        writeFile(dir / "data", bytes);
        std::string const command = "base64 -w0 '" + (dir / "data") + "' > '" + (dir / "data.b64") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::string const text = readFile(dir / "data.b64");

        EXPECT_EQ(converter.base64_decode(text), bytes) << "size " << size;
        EXPECT_EQ(converter.encodeFiletoString(dir / "data"), text) << "size " << size;
    }
}

TEST(Base64Converter, DecodesAFileUpToItsFirstNul)
{
    TempDir dir;
    Base64Converter const converter;
    writeFile(dir / "in", "UEsDBA==\n"); // "PK\3\4" and a final line break, as esxcli prints it
    EXPECT_EQ(converter.decodeFileToTarget(dir / "in", dir / "out"), Base64Converter::DecodeResult::Saved);
    EXPECT_EQ(readFile(dir / "out"), "PK\3\4");

    writeFile(dir / "in", "TWFu\0TWFu"s);
    writeFile(dir / "out", "an older, longer file");
    EXPECT_EQ(converter.decodeFileToTarget(dir / "in", dir / "out"), Base64Converter::DecodeResult::Saved);
    EXPECT_EQ(readFile(dir / "out"), "Man");
}

TEST(Base64Converter, ReportsWhyNothingWasSaved)
{
    using Result = Base64Converter::DecodeResult;
    TempDir dir;
    Base64Converter const converter;
    std::string const target = dir / "report.zip";
    writeFile(target, "previous report");
    writeFile(dir / "empty", "");
    writeFile(dir / "blank", " TWFu");
    writeFile(dir / "text", "Connection failed");

    EXPECT_EQ(converter.decodeFileToTarget(dir / "missing", target), Result::NothingDecoded);
    EXPECT_EQ(converter.decodeFileToTarget(dir / "empty", target), Result::NothingDecoded);
    EXPECT_EQ(converter.decodeFileToTarget(dir / "blank", target), Result::NothingDecoded);
    EXPECT_EQ(converter.decodeFileToTarget(dir / "text", target, "PK"), Result::UnexpectedContent);
    EXPECT_EQ(readFile(target), "previous report");

    EXPECT_EQ(converter.decodeFileToTarget(dir / "text", dir / "no-such-dir/report.zip"), Result::TargetNotWritten);
    if (std::filesystem::exists("/dev/full")) // opens, but every write fails
    {
        EXPECT_EQ(converter.decodeFileToTarget(dir / "text", "/dev/full"), Result::TargetNotWritten);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}
} // namespace

}  // namespace Base64ConverterTest
