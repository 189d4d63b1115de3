#pragma once

#include "common/streams/OutputStream.h"

namespace Common {

// Sink writing to standard output, flushed after every write.
class OutputStreamToConsole : public OutputStream {
public:
    void Accept(char const* data, unsigned long const& length) override;
};

} // namespace Common
