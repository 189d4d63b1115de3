#pragma once

// The vendor personality decides whether a device's names show the maker's
// brands ("VelaCache") or the generic ones ("vavEdoza 4.0"): the maker's for
// a device whose controller reports one of the maker's vendor
// identifications, the generic one otherwise. The language helpers map the
// ten user-interface languages between their codes ("sy" for the system's
// language, "en", "de", ...), index numbers (0 to 9) and text keys
// ("STR_LANGUAGE_SYSTEM", ...) and read the operating system's language.
// Nothing keeps state; nothing fails.

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"

namespace TVKPERSONALITY {

// The maker's personality (1) and the generic one (0).
inline constexpr int PERSONALITY_MAKER = 1;
inline constexpr int PERSONALITY_GENERIC = 0;

// The default personality: always generic.
int GetPersonality();

// 1 when the nearest device at or above `device` that carries the controller
// name (or the topmost device, when none does) reports the vendor
// identification "QV" or "Quevar" (surrounding white space ignored, case
// significant); 0 otherwise, and for an empty handle.
int GetPersonality(Common::shared_ptr<Core::Device> device);

// The row's index; 0 for an unknown code. Exact comparison.
int LanguageCodeToIndex(std::string const& code);
// The row's code; "en" for index 1 and for any index outside 0 to 9.
std::string LanguageIndexToCode(int index);
// The row's text key; "" for an unknown code.
std::string LanguageCodeToName(std::string const& code);
// The row's code; "" for an unknown text key.
std::string LanguageNameToCode(std::string const& name);
// The first two characters of the LANG environment variable (read through
// the platform) when they are the code of a language ("sy" excepted); "en"
// otherwise, unset included.
std::string GetLinuxOSLanguage();

} // namespace TVKPERSONALITY
