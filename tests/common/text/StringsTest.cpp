#include <gtest/gtest.h>

#include <string>

#include "common/text/Strings.h"
#include "common/text/istring.h"

namespace StringsTest {

using Common::istring;
using std::string;

TEST(StringHelpers, TrimFamily)
{
    struct Case
    {
        string text, trim, left, right;
    } const cases[] = {
        {"  abc \t\n", "abc", "abc \t\n", "  abc"},
        {string("  \0 \0", 5), "", "", ""},
        {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},
        {string("\0a\0b\0", 5), string("a\0b", 3), string("a\0b\0", 4), string("\0a\0b", 4)},
        {"\v\f\rq", "q", "q", "\v\f\rq"},
        {"", "", "", ""},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Common::Trim(c.text), c.trim);
        EXPECT_EQ(Common::TrimLeft(c.text), c.left);
        EXPECT_EQ(Common::TrimRight(c.text), c.right);
    }
    EXPECT_EQ(Common::TrimLeadingZeros("0012"), "12");
    EXPECT_EQ(Common::TrimLeadingZeros("0"), "");
    EXPECT_EQ(Common::TrimLeadingZeros("1200"), "1200");
    EXPECT_EQ(Common::TrimLeadingZeros(" 01"), " 01");
}

TEST(StringHelpers, CaseWhiteSpaceAndFixedWidthNumbers)
{
    EXPECT_EQ(Common::UpperCase("Drive bay 3\xE9"), "DRIVE BAY 3\xE9");
    EXPECT_EQ(Common::LowerCase("Drive BAY 3\xC9"), "drive bay 3\xC9");
    for (char c : string(" \t\n\r"))
        EXPECT_TRUE(Common::IsWhiteSpace(c)) << int(c);
    for (char c : string("\v\fa\0", 4))
        EXPECT_FALSE(Common::IsWhiteSpace(c)) << int(c);

    EXPECT_EQ(Common::toByte("300"), 44);
    EXPECT_EQ(Common::toWord(" 42"), 42);
    EXPECT_EQ(Common::toDWord("none"), 0u);
    EXPECT_EQ(Common::toQWord("18446744073709551615"), 18446744073709551615ull);
}

TEST(StringHelpers, ControlsToSpacesKeepsLengthAndEveryOtherByte)
{
    EXPECT_EQ(Common::ControlsToSpaces("AB\r\n/dev/sdz"), "AB  /dev/sdz");
    EXPECT_EQ(Common::ControlsToSpaces(string("\0\x01\t\x1F\x7F", 5)), "     ");
    EXPECT_EQ(Common::ControlsToSpaces(" ~\x80\xFF\xE9"), " ~\x80\xFF\xE9");
    EXPECT_EQ(Common::ControlsToSpaces(""), "");
}

TEST(CaseInsensitiveString, EqualityAndOrder)
{
    istring port(string("Port"));
    EXPECT_TRUE(port == "PORT");
    EXPECT_TRUE(port == string("port"));
    EXPECT_TRUE(string("pOrT") == port);
    EXPECT_TRUE(port != "Port ");
    EXPECT_FALSE(port == static_cast<char const*>(nullptr));

    EXPECT_TRUE(istring("abc") < "ABD");
    EXPECT_FALSE(istring("ab") < "AB");
    EXPECT_FALSE(istring("AB") < "ab");
    EXPECT_TRUE(istring("ab") < string("abc"));
    EXPECT_FALSE(istring("abc") < istring("ab"));
    // Lower-cased codes decide: '_' (0x5F) orders before 'a' but after 'A'.
    EXPECT_TRUE(istring("_") < "A");

    EXPECT_EQ(istring(string("ab\0cd", 5)).size(), 2u);
    istring assigned;
    assigned = string("x\0y", 3);
    EXPECT_EQ(string(assigned), "x");
    assigned += string("\0z", 2);   // appended whole
    EXPECT_EQ(assigned.size(), 3u);
    EXPECT_EQ((string("Sl") + istring("ot")), "SLOT");
    EXPECT_EQ(("a" + istring("b") + "c" + string("d")), "ABCD");
}

TEST(CaseInsensitiveString, FindAndRfind)
{
    istring bay("Drive Bay");
    EXPECT_EQ(bay.find("BAY"), 6u);
    EXPECT_EQ(bay.find('v'), 3u);
    EXPECT_EQ(bay.find("BAY", 7), istring::npos);
    EXPECT_EQ(bay.find("BAYS"), istring::npos);
    EXPECT_EQ(bay.find("bAyxx", 0, 3), 6u);
    EXPECT_EQ(bay.find("", 9), 9u);
    EXPECT_EQ(bay.find("", 10), istring::npos);
    EXPECT_EQ(bay.find(static_cast<char const*>(nullptr)), istring::npos);

    istring dad("dad");
    EXPECT_EQ(dad.rfind("d"), 2u);
    EXPECT_EQ(dad.rfind('D', 0), 0u);
    EXPECT_EQ(dad.rfind("DA", 5), 0u);
    EXPECT_EQ(dad.rfind("daddy"), istring::npos);
    EXPECT_EQ(dad.rfind(istring("AD"), 1), 1u);
    EXPECT_EQ(dad.rfind("Ax", 2, 1), 1u);
    EXPECT_EQ(istring().rfind(""), 0u);
    EXPECT_EQ(istring().find("a"), istring::npos);
}

TEST(CaseInsensitiveString, OutOfRangePositionsClampInsteadOfThrowing)
{
    istring text("Slot 3");
    EXPECT_EQ(string(text.substr(5)), "3");
    EXPECT_EQ(string(text.substr(6)), "");
    EXPECT_EQ(string(text.substr(99, 2)), "");
    EXPECT_EQ(text[99], '\0');
    EXPECT_EQ(string(istring("abc", 5, 2)), "");
    EXPECT_EQ(string(istring("abcdef", 2, 2)), "cd");
    EXPECT_EQ(string(istring("abcdef", 4, 99)), "ef");
    EXPECT_EQ(string(istring(static_cast<char const*>(nullptr))), "");
    text.replace(99, 1, "!");
    EXPECT_EQ(string(text), "Slot 3!");
    text.replace(0, 4, string("Bay"));
    EXPECT_EQ(string(text), "Bay 3!");
}

}  // namespace StringsTest
