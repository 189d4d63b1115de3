#pragma once

#include "common/containers/SharedPtr.h"
#include "common/streams/OutputStream.h"

namespace Common {

// The one diagnostic log of the process. A message of level L goes, as one
// line "[YYYY-MM-DD HH:MM:SS] text\n" (local time), to every registered
// stream whose mask M shares a bit with L (L & M != 0), in registration
// order. Nothing is written, and nothing is formatted, until a stream is
// registered. Any thread may log; lines are never interleaved. All state
// is process-wide: the members are static and may also be called on a
// temporary DebugLogger().
class DebugLogger {
public:
    // Appends (mask, stream). A stream registered twice receives each
    // matching line twice. A null stream is ignored.
    static void RegisterDebugOutputStream(int mask, shared_ptr<OutputStream> stream);
    // Removes every registration, releasing the streams.
    static void UnRegisterAllDebugOutputStreams();

    // While paused, no logging call writes anything.
    static void Pause();
    static void Resume();

    // True when not paused and at least one stream is registered; lets
    // callers skip building expensive log text.
    static bool QueryIsLoggable();

    // Writes `text` (a null text counts as empty), preceded by the time
    // stamp and followed by a line feed when the flags ask for them. Each
    // piece reaches the stream through its own Accept.
    static void LogMessage(int level, char const* text, bool timeStamp, bool newLine);

    // Formats printf-style and logs with time stamp and newline. A text
    // longer than 2047 characters is cut to its first 2047.
    static void Log(int level, char const* format, ...) __attribute__((format(printf, 2, 3)));
    // Log at level 1 (the command level).
    static void LogCommand(char const* format, ...) __attribute__((format(printf, 1, 2)));

    // Logs `size` bytes as a hex dump: a header line, a rule line, then one
    // line per 16 bytes with the offset, the bytes in hex and the printable
    // characters ("." for the others). Only the two heading lines when
    // `size` is below 1 or `data` is null.
    static void LogDataBuffer(int level, void const* data, int size);
};

} // namespace Common
