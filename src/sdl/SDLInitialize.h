#pragma once

// Bringing the diagnostics API up.

#include <string>

namespace TVKSDL {

// The version text reports carry when the caller gives none: the tool's
// version numbers and build date, "6.15.11.0 2022-11-01".
std::string BuiltInVersionText();

// Brings the API up once per process and answers true; a later call changes
// nothing, whatever its arguments. The first call starts every module,
// attaches the tool's operations and takes the API's own root
// (TVKSDL_PRIVATE::_SDLGlobals::Initialize); then, with debugToConsole,
// sends level-1 log lines to standard output from here on (nothing logged
// before reaches it); with applyStartupSettings, performs on the root the
// supported-controller list (unless skipSupportedControllers) and then the
// command cache (TVKCOMMON::EnableSupportedControllers, EnableCommandCache),
// results unexamined; and records the report version: `versionText` as it
// stands when not null (an empty text included), else BuiltInVersionText().
// Call on the main thread before any other API function.
bool SDLInitialize(bool debugToConsole, bool skipSupportedControllers, bool applyStartupSettings,
                   char const* versionText);

// Whether the current report is the SSD wear-gauge report.
bool isSSDReport();

} // namespace TVKSDL
