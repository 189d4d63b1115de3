#pragma once

#include <string>
#include <vector>

namespace Esx
{
// "6.15.11.0 2022-11-01": the tool's version numbers and build date.
std::string versionText();

// The usage text, one entry per line (an empty entry is an empty line).
std::vector<std::string> usageText();
} // namespace Esx
