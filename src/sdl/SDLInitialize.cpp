#include "sdl/SDLInitialize.h"

#include <cstdio>

#include "common/containers/SharedPtr.h"
#include "common/streams/DebugLogger.h"
#include "common/streams/OutputStreamToConsole.h"
#include "core/MIRTMod.h"
#include "sdl/SDLGlobals.h"
#include "sdl/selection/SupportedControllers.h"

namespace TVKSDL {

namespace {

// The command level of the debug log.
constexpr int CONSOLE_LOG_MASK = 1;

} // namespace

std::string BuiltInVersionText()
{
    namespace MIRT = Interface::MIRTMod;
    char text[128];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u %s", MIRT::VersionMajor(), MIRT::VersionMinor(), MIRT::VersionBuild(),
                  MIRT::VersionInternal(), MIRT::BuildDate());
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
    globals.reportJob.generator.m_headerId = "KVR Version";
    globals.reportJob.generator.m_headerValue = globals.reportVersion;
    return true;
}

bool isSSDReport()
{
    return TVKSDL_PRIVATE::SDLGlobals().ssdReport;
}

} // namespace TVKSDL
