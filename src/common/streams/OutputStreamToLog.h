#pragma once

#include "common/streams/OutputStream.h"

namespace Common {

// Sink writing each Accept as one message of the debug log at level 1
// (DebugLogger::LogCommand). The bytes are plain text, never a format; the
// message ends at a NUL byte. Never register this stream with the logger.
class OutputStreamToLog : public OutputStream {
public:
    void Accept(char const* data, unsigned long const& length) override;
};

} // namespace Common
