/*
 * Formats a sender's elapsed time and hands it to the debug logger, doing nothing while profiling
 * is off.
 */
#include "command/sending/SenderProfiling.h"

#include <cstdio>

#include "command/CommandMod.h"
#include "common/streams/DebugLogger.h"

void LogSenderTime(int level, Common::Synchronization::Timer const& timer, char const* command)
{
    if (!Interface::CommandMod::profilingEnabled()) {
        return;
    }
    // snprintf cuts longer text to 152 characters plus the terminator, so the buffer cannot
    // overrun.
    char elapsed[153];
    std::snprintf(elapsed, sizeof elapsed, "%f", static_cast<double>(timer.elapsedSeconds()));
    if (level == 1) {
        Common::DebugLogger::LogCommand("%s took %s seconds", command, elapsed);
    } else {
        Common::DebugLogger::Log(level, "%s took %s seconds", command, elapsed);
    }
}
