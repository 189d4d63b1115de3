#pragma once

// The names a report gives its archive members: ASCII letters, digits, ".",
// "_" and "-" only, so no name has a folder part, is absolute or steps out
// of the folder it is unpacked into. The archive writer makes every name so,
// and the validation refuses a member named otherwise.

#include <string>

namespace TVKSDL_PRIVATE {

// True when `name` is one a report could write: not empty, not "." or "..",
// and every byte one of the name's characters.
bool IsReportMemberName(std::string const& name);

// `name` with every byte outside those characters replaced by "_" (a
// device's slot or serial number may hold any byte).
std::string ReportMemberName(std::string const& name);

} // namespace TVKSDL_PRIVATE
