// Bounded loops of random device texts through the presenter's text rules:
// nothing may crash or read outside a text (the sanitizers watch), and each
// result must keep the simple relation it has with its input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>

#include "sdl/RandomText.h"
#include "sdl/presenter/KVRPresenter.h"

namespace PresenterRandomTextTest {

namespace {

using TVKSDL_PRIVATE::CKVRPresenter;

std::string randomText(std::mt19937& rng, std::string const& alphabet, std::size_t maxLength)
{
    return RandomText::randomText(rng, alphabet, maxLength, 12);
}

std::string without(std::string text, char dropped)
{
    text.erase(std::remove(text.begin(), text.end(), dropped), text.end());
    return text;
}

std::string folded(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

TEST(PresenterRandomText, TextRulesKeepTheirInput)
{
    std::mt19937 rng(20261216);
    std::string const alphabet = "0x0x00 0X0aAbB_fF zZ19CPURamPort_";
    char const* const members[] = {"wBlockSize", "bSASAddress", "bPortName", "wTimerRemaining",
                                   "dwBigBlockCacheLineBypassLimit", "bHighRateLimitDefault", "dwRISSize",
                                   "wOffsetToX", "bLUCacheVersion", "other"};
    char const* const offsets[] = {"2", "36", "98", "0"};
    for (int round = 0; round < 20000; ++round) {
        std::string const text = randomText(rng, alphabet, round % 2 == 0 ? 24 : 90);
        SCOPED_TRACE(text);

        // Values: hexadecimal texts lower-cased or compacted, others cut at
        // their first unprintable character.
        std::string const shown = CKVRPresenter::displayValue("ATTR_NAME_VALUE", text, "");
        if (text.size() >= 3 && text.rfind("0x", 0) == 0) {
            ASSERT_TRUE(shown == folded(text) || shown.rfind("All Zeroes (", 0) == 0);
        } else {
            ASSERT_EQ(text.rfind(shown, 0), 0u);
            ASSERT_TRUE(std::none_of(shown.begin(), shown.end(), TVKSDL_PRIVATE::isNonASCIIChar));
        }
        (void)CKVRPresenter::displayValue("ATTR_NAME_NAME", text, round % 3 == 0 ? "ATTR_NAME_STRUCTURE" : "");

        // Word shaping only adds blanks, or drops underscores and changes case.
        ASSERT_EQ(without(CKVRPresenter::wordBreaker(text), ' '), without(text, ' '));
        std::string const unmarked = without(text, '|');
        ASSERT_EQ(folded(without(CKVRPresenter::sentCase(unmarked, "|"), '|')), folded(without(unmarked, '_')));

        std::string const value = "ATTR_VALUE_" + text;
        std::string const stripped = CKVRPresenter::stripMirtValuePrefix("ATTR_NAME_" + text.substr(0, 5), value);
        ASSERT_EQ(value.compare(value.size() - stripped.size(), stripped.size(), stripped), 0);

        ASSERT_LE(CKVRPresenter::crazyByteMapFixer(text).size(), text.size());
        std::uniform_int_distribution<std::size_t> pick(0, std::size(members) - 1);
        (void)CKVRPresenter::guiMetaValue(members[pick(rng)], text, offsets[round % std::size(offsets)]);
        (void)TVKSDL_PRIVATE::toPercent(text, round % 3);
    }
}

} // namespace

}  // namespace PresenterRandomTextTest
