#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sdl/NameTestTree.h"
#include "sdl/presenter/Personality.h"
#include "sim/platform/SimulatedPlatform.h"

namespace PersonalityTest {

namespace {

using namespace NameTest;

char const CONTROLLER[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";

Attributes controllerOf(char const* vendor)
{
    return {{"ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_KESH_8I"},
            {"ATTR_NAME_CONTROLLER_VENDOR_ID", vendor}};
}

TEST(Personality, FromTheVendorOfTheControllerAbove)
{
    struct Case {
        char const* vendor;
        int personality;
    };
    Case const cases[] = {
        {"QV", 1},      {"QV      ", 1}, {"Quevar", 1}, {" Quevar\t", 1}, {"qv", 0},
        {"QUEVAR", 0},  {"QVX", 0},      {"Q V", 0},    {"", 0},          {"Tarnel", 0},
    };
    DevicePtr const top = newRoot();
    for (Case const& c : cases) {
        DevicePtr const controller = make(CONTROLLER, controllerOf(c.vendor), top);
        DevicePtr const array = make("ATTR_VALUE_TYPE_ARRAY", {}, controller);
        DevicePtr const drive = make("ATTR_VALUE_TYPE_LOGICAL_DRIVE", {}, array);
        EXPECT_EQ(TVKPERSONALITY::GetPersonality(controller), c.personality) << "[" << c.vendor << "]";
        EXPECT_EQ(TVKPERSONALITY::GetPersonality(drive), c.personality) << "[" << c.vendor << "]";
    }
}

TEST(Personality, NearestControllerCountsAndTheTopmostDeviceStandsInForNone)
{
    // The nearest device with a controller name decides, even without a
    // vendor identification of its own.
    DevicePtr const root = newRoot();
    DevicePtr const outer = make(CONTROLLER, controllerOf("QV"), root);
    DevicePtr const inner = make(CONTROLLER, {{"ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_OSPREL"}}, outer);
    DevicePtr const below = make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {}, inner);
    EXPECT_EQ(TVKPERSONALITY::GetPersonality(below), 0);

    DevicePtr const top = newRoot();
    StorageTest::put(top, "ATTR_NAME_CONTROLLER_VENDOR_ID", "QV");
    DevicePtr const loose = make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {}, top);
    EXPECT_EQ(TVKPERSONALITY::GetPersonality(loose), 1);
    EXPECT_EQ(TVKPERSONALITY::GetPersonality(make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {})), 0);

    EXPECT_EQ(TVKPERSONALITY::GetPersonality(DevicePtr()), 0);
    EXPECT_EQ(TVKPERSONALITY::GetPersonality(), 0);
}

TEST(Personality, LanguageTable)
{
    char const* const codes[] = {"sy", "en", "de", "es", "fr", "it", "ja", "zh", "pt", "ru"};
    char const* const names[] = {"STR_LANGUAGE_SYSTEM",   "STR_LANGUAGE_ENGLISH",  "STR_LANGUAGE_GERMAN",
                                 "STR_LANGUAGE_SPANISH",  "STR_LANGUAGE_FRENCH",   "STR_LANGUAGE_ITALIAN",
                                 "STR_LANGUAGE_JAPANESE", "STR_LANGUAGE_CHINESE",  "STR_LANGUAGE_PORTUGUESE",
                                 "STR_LANGUAGE_RUSSIAN"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(TVKPERSONALITY::LanguageCodeToIndex(codes[i]), i);
        EXPECT_EQ(TVKPERSONALITY::LanguageIndexToCode(i), codes[i]);
        EXPECT_EQ(TVKPERSONALITY::LanguageCodeToName(codes[i]), names[i]);
        EXPECT_EQ(TVKPERSONALITY::LanguageNameToCode(names[i]), codes[i]);
    }
    EXPECT_EQ(TVKPERSONALITY::LanguageIndexToCode(10), "en");
    EXPECT_EQ(TVKPERSONALITY::LanguageIndexToCode(-1), "en");
    EXPECT_EQ(TVKPERSONALITY::LanguageCodeToIndex("EN"), 0);
    EXPECT_EQ(TVKPERSONALITY::LanguageCodeToIndex(""), 0);
    EXPECT_EQ(TVKPERSONALITY::LanguageCodeToName("EN"), "");
    EXPECT_EQ(TVKPERSONALITY::LanguageNameToCode("STR_LANGUAGE_KLINGON"), "");
}

// LANG is the machine's: read through the platform, never the test's own.
TEST(Personality, OperatingSystemLanguage)
{
    struct Case {
        std::optional<std::string> lang; // none: unset
        std::string code;
    };
    Case const cases[] = {
        {"de_DE.UTF-8", "de"}, {"ja", "ja"},    {"ru_RU", "ru"}, {"zh_CN.GB18030", "zh"}, {"pt_BR", "pt"},
        {"en_US", "en"},       {"C", "en"},     {"POSIX", "en"}, {"sy", "en"},            {"sy_SY", "en"},
        {"", "en"},            {"d", "en"},     {"DE_DE", "en"}, {"nl_NL", "en"},         {std::nullopt, "en"},
    };
    Sim::SimulatedPlatform platform;
    for (Case const& c : cases) {
        platform.SetEnvironmentVariable("LANG", c.lang);
        EXPECT_EQ(TVKPERSONALITY::GetLinuxOSLanguage(), c.code) << c.lang.value_or("(unset)");
    }
}

} // namespace

}  // namespace PersonalityTest
