#include <gtest/gtest.h>

#include <string>

#include "common/text/Utf8.h"

namespace Utf8Test {

namespace {

using namespace std::string_literals;

TEST(DecodeUTF8, CharactersAndInvalidPieces)
{
    struct Case {
        std::string text;
        std::size_t length;
        bool valid;
        std::uint32_t codePoint;
    };
    Case const cases[] = {
        {"A", 1, true, 0x41},
        {"\0"s, 1, true, 0},
        {"\xC3\xA9", 2, true, 0xE9},
        {"\xE2\x82\xAC", 3, true, 0x20AC},
        {"\xF0\x9D\x84\x9E", 4, true, 0x1D11E},
        {"\xF4\x8F\xBF\xBF", 4, true, 0x10FFFF},
        {"\x80", 1, false, 0},             // a continuation byte alone
        {"\xC0\x80", 1, false, 0},         // overlong lead
        {"\xE0\x80\x80", 1, false, 0},     // overlong three-byte form
        {"\xED\xA0\x80", 1, false, 0},     // surrogate
        {"\xF4\x90\x80\x80", 1, false, 0}, // above U+10FFFF
        {"\xE2\x82", 2, false, 0},         // cut short by the end
        {"\xE2\x82x", 2, false, 0},        // cut short by an ASCII byte
        {"\xF0\x9D\x84", 3, false, 0},
        {"\xFF", 1, false, 0},
    };
    for (Case const& c : cases) {
        Common::UTF8Character const d = Common::DecodeUTF8(c.text, 0);
        EXPECT_EQ(c.length, d.length) << testing::PrintToString(c.text);
        EXPECT_EQ(c.valid, d.valid) << testing::PrintToString(c.text);
        if (c.valid) {
            EXPECT_EQ(c.codePoint, d.codePoint) << testing::PrintToString(c.text);
        }
    }
}

} // namespace

}  // namespace Utf8Test
