#include <gtest/gtest.h>

#include <string>

#include "common/text/CleanText.h"
#include "common/text/PlainBytes.h"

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

// The word scan may look at a plain word again but never passes over a byte
// it must stop at: one or two odd bytes anywhere in a word of filler.
TEST(CleanText, WordScanNeverPassesOverAByteToLookAt)
{
    auto const stop = [](unsigned char byte) { return byte < 0x20 || byte >= 0x7F || byte == '&'; };
    unsigned char const fillers[] = {'a', ' ', '~', '%', '\''};
    unsigned char const odd[] = {0x00, 0x1F, 0x20, 0x25, 0x26, 0x27, 0x7E, 0x7F, 0x80, 0xBF, 0xC3, 0xFE, 0xFF};
    for (unsigned char const filler : fillers) {
        std::string word(8, static_cast<char>(filler));
        EXPECT_FALSE((Common::AnyByteToLookAt<true, '&'>(Common::EightBytes(word.data()))));
        for (std::size_t i = 0; i < 8; ++i) {
            for (int value = 0; value < 256; ++value) {
                word.assign(8, static_cast<char>(filler));
                word[i] = static_cast<char>(value);
                bool const must = stop(static_cast<unsigned char>(value));
                if (must) {
                    EXPECT_TRUE((Common::AnyByteToLookAt<true, '&'>(Common::EightBytes(word.data()))))
                        << int(filler) << " " << i << " " << value;
                }
                for (std::size_t j = i + 1; j < 8; ++j) {
                    for (unsigned char const second : odd) {
                        word[j] = static_cast<char>(second);
                        if (must || stop(second)) {
                            EXPECT_TRUE((Common::AnyByteToLookAt<true, '&'>(Common::EightBytes(word.data()))))
                                << int(filler) << " " << i << " " << value << " " << j << " " << int(second);
                        }
                        word[j] = static_cast<char>(filler);
                    }
                }
            }
        }
    }
    std::string const text = "0123456789abcdef\x01";
    EXPECT_EQ(16u, (Common::WordsToSkip<true>(text.data(), text.size())));
    EXPECT_EQ(8u, (Common::WordsToSkip<true, '9'>(text.data(), text.size())));
    EXPECT_EQ(16u, (Common::WordsToSkip<true>(text.data(), 16)));
    EXPECT_EQ(8u, (Common::WordsToSkip<true>(text.data(), 15)));
}

// Texts longer than a word, with a byte to replace at every position.
TEST(CleanText, EveryPositionOfALongText)
{
    std::string const filler = "Array Controller Slot 3 Bay 12";
    for (std::string const& odd : {"\r"s, "\xFF"s, "\x7F"s, "\xC3\xA9"s, "\xE0\x80"s}) {
        std::string const clean = odd == "\xC3\xA9" ? odd : odd == "\xE0\x80" ? R + R : R;
        for (std::size_t at = 0; at <= filler.size(); ++at) {
            std::string const text = filler.substr(0, at) + odd + filler.substr(at);
            EXPECT_EQ(filler.substr(0, at) + clean + filler.substr(at), Common::CleanText(text))
                << testing::PrintToString(text);
        }
    }
    EXPECT_EQ(filler, Common::CleanText(filler));
}

} // namespace

}  // namespace CleanTextTest
