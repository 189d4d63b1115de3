#include <gtest/gtest.h>

#include <string>

#include "common/CleanText.h"

namespace CleanTextTest {

namespace {

using namespace std::string_literals;

std::string const R = "\xEF\xBF\xBD"; // U+FFFD

TEST(CleanText, ControlsAndInvalidPiecesAreReplaced)
{
    struct Case {
        std::string text;
        std::string clean;
    };
    Case const cases[] = {
        {"", ""},
        {"SN 1234 <&>\"'\\", "SN 1234 <&>\"'\\"},
        {"Controller\r\nStatus OK", "Controller" + R + R + "Status OK"},
        {"\x1B[2J\x1B]0;title\x07", R + "[2J" + R + "]0;title" + R},
        {"a\0b\tc\x7F"s, "a" + R + "b" + R + "c" + R},
        {"\xC2\x9B" "31m", R + "31m"},                      // CSI as a C1 character
        {"\xC2\xA0\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E", "\xC2\xA0\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E"},
        {"\x14Y:\xFF\xFE", R + "Y:" + R + R},               // a garbage identify answer
        {"\xE2\x82" "x", R + "x"},                           // one U+FFFD per maximal invalid piece
        {"\xED\xA0\x80", R + R + R},                        // a surrogate is no character
        {R, R},
        {"\xC0\xAF" "/\xE0\x80\xAF", R + R + "/" + R + R + R},  // overlong forms of '/'
        {"\xF4\x90\x80\x80\xF8", R + R + R + R + R},          // beyond U+10FFFF, no lead byte
        {"\xC3\xA9\r\n\x80\xC3", "\xC3\xA9" + R + R + R + R},  // a cut character at the end
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Common::CleanText(c.text), c.clean) << testing::PrintToString(c.text);
        EXPECT_EQ(Common::CleanText(c.clean), c.clean) << testing::PrintToString(c.text);
        // The appending and the viewing forms give the same text.
        std::string appended = "kept ";
        Common::AppendCleanText(appended, c.text);
        EXPECT_EQ(appended, "kept " + c.clean) << testing::PrintToString(c.text);
        std::string scratch = "old";
        EXPECT_EQ(Common::CleanTextView(c.text, scratch), c.clean) << testing::PrintToString(c.text);
    }
}

} // namespace

}  // namespace CleanTextTest
