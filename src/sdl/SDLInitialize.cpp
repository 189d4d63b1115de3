#include "sdl/SDLInitialize.h"

#include <cstdio>

#include "common/DebugLogger.h"
#include "common/OutputStreamToConsole.h"
#include "common/SharedPtr.h"
#include "sdl/SDLGlobals.h"
#include "sdl/SupportedControllers.h"

namespace TVKSDL {

namespace {

constexpr int VERSION_MAJOR = 6;
constexpr int VERSION_MINOR = 15;
constexpr int VERSION_BUILD = 11;
constexpr int VERSION_INTERNAL = 0;
constexpr char BUILD_DATE[] = "2022-11-01";

// The command level of the debug log.
constexpr int CONSOLE_LOG_MASK = 1;

} // namespace

std::string BuiltInVersionText()
{
    char text[128];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d %s", VERSION_MAJOR, VERSION_MINOR, VERSION_BUILD, VERSION_INTERNAL,
                  BUILD_DATE);
    return text;
}

bool SDLInitialize(bool debugToConsole, bool skipSupportedControllers, bool applyStartupSettings,
                   char const* versionText)
{
    TVKSDL_PRIVATE::_SDLGlobals& globals = TVKSDL_PRIVATE::SDLGlobals();
    if (globals.initialized) {
        return true;
    }
    globals.Initialize();
    if (debugToConsole) {
        Common::DebugLogger::RegisterDebugOutputStream(
            CONSOLE_LOG_MASK, Common::shared_ptr<Common::OutputStream>(new Common::OutputStreamToConsole()));
    }
    if (applyStartupSettings) {
        if (!skipSupportedControllers) {
            TVKCOMMON::EnableSupportedControllers(globals.rootDevice);
        }
        TVKCOMMON::EnableCommandCache(globals.rootDevice);
    }
    globals.reportVersion = versionText != nullptr ? std::string(versionText) : BuiltInVersionText();
    return true;
}

bool isSSDReport()
{
    return TVKSDL_PRIVATE::SDLGlobals().ssdReport;
}

} // namespace TVKSDL
