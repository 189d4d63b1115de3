#pragma once

namespace Common {

// Abstract byte sink: reports, archives, the debug log and output files are
// all written through it. Sinks report no failure to their writers.
class OutputStream {
public:
    virtual ~OutputStream() = default;

    // Takes `length` bytes starting at `data` (NUL bytes included).
    virtual void Accept(char const* data, unsigned long const& length) = 0;

    // Writes `text` up to, not including, its terminating NUL; a null text
    // writes nothing. Returns this stream so that writes chain.
    OutputStream& operator<<(char const* text);
};

} // namespace Common
