#include "sdl/presenter/Personality.h"

#include <string_view>

#include "common/text/Strings.h"
#include "sdl/presenter/DeviceDisplayNames.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "sysmod/Platform.h"

namespace TVKPERSONALITY {

namespace {

struct Language {
    std::string_view code;
    std::string_view name;
};

// Row i is language index i.
constexpr Language languages[] = {
    {"sy", "STR_LANGUAGE_SYSTEM"},  {"en", "STR_LANGUAGE_ENGLISH"},  {"de", "STR_LANGUAGE_GERMAN"},
    {"es", "STR_LANGUAGE_SPANISH"}, {"fr", "STR_LANGUAGE_FRENCH"},   {"it", "STR_LANGUAGE_ITALIAN"},
    {"ja", "STR_LANGUAGE_JAPANESE"}, {"zh", "STR_LANGUAGE_CHINESE"}, {"pt", "STR_LANGUAGE_PORTUGUESE"},
    {"ru", "STR_LANGUAGE_RUSSIAN"},
};
constexpr int languageCount = static_cast<int>(sizeof languages / sizeof languages[0]);

// The maker's vendor identifications.
constexpr std::string_view makerVendorIds[] = {"QV", "Quevar"};

} // namespace

int GetPersonality()
{
    return PERSONALITY_GENERIC;
}

int GetPersonality(Common::shared_ptr<Core::Device> device)
{
    if (!device) {
        return GetPersonality();
    }
    namespace AC = Interface::StorageMod::ArrayController;
    Common::shared_ptr<Core::Device> const controller = TVKCOMMON::GetController(device);
    std::string vendor;
    if (controller->hasAttribute(AC::ATTR_NAME_CONTROLLER_VENDOR_ID)) {
        vendor = Common::Trim(controller->getValueFor(AC::ATTR_NAME_CONTROLLER_VENDOR_ID));
    }
    for (std::string_view const maker : makerVendorIds) {
        if (vendor == maker) {
            return PERSONALITY_MAKER;
        }
    }
    return PERSONALITY_GENERIC;
}

int LanguageCodeToIndex(std::string const& code)
{
    for (int i = 0; i < languageCount; ++i) {
        if (languages[i].code == code) {
            return i;
        }
    }
    return 0;
}

std::string LanguageIndexToCode(int index)
{
    if (index < 0 || index >= languageCount) {
        return "en";
    }
    return std::string(languages[index].code);
}

std::string LanguageCodeToName(std::string const& code)
{
    for (Language const& language : languages) {
        if (language.code == code) {
            return std::string(language.name);
        }
    }
    return std::string();
}

std::string LanguageNameToCode(std::string const& name)
{
    for (Language const& language : languages) {
        if (language.name == name) {
            return std::string(language.code);
        }
    }
    return std::string();
}

std::string GetLinuxOSLanguage()
{
    std::string lang;
    Core::SysMod::Platform::Current().EnvironmentVariable("LANG", lang);
    std::string const code = lang.substr(0, 2);
    if (code != languages[0].code && !LanguageCodeToName(code).empty()) {
        return code;
    }
    return "en";
}

} // namespace TVKPERSONALITY
