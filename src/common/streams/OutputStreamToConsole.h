#pragma once

#include "common/streams/OutputStream.h"

namespace Common {

// Sink writing to standard output, flushed after every write; a failed
// write is kept for FinishConsoleWrites (ConsoleWrites.h).
class OutputStreamToConsole : public OutputStream {
public:
    void Accept(char const* data, unsigned long const& length) override;
};

} // namespace Common
