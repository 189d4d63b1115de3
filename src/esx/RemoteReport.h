#pragma once

#include "common/streams/OutputStream.h"

#include <functional>
#include <string>
#include <vector>

namespace Esx
{
// Exit statuses of dravesx.
inline constexpr int exitSaved = 0;   // the report was fetched and saved
inline constexpr int exitUsage = 1;   // wrong or missing arguments: usage text written
inline constexpr int exitFailed = 2;  // the report could not be fetched or saved

// One whole run of dravesx on the arguments after the program name: writes
// the usage text, or fetches the report through esxcli into the temporary
// file in the working directory and decodes it into the named zip file.
// Everything is written to out as it happens. Returns the exit status;
// " saved." is written only for a report that was saved.
int runRemoteReport(std::vector<std::string> const& args, Common::OutputStream& out,
                    std::function<bool(char const*)> const& isDefined);
} // namespace Esx
