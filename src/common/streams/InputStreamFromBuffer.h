#pragma once

#include "common/streams/DataBuffer.h"
#include "common/streams/InputStream.h"

#include <string>

namespace Common {

// Source reading a text held in memory, consumed from the front. Every read
// first calls Collect(), so an object that also writes to the shared
// DataBuffer (as an OutputStreamToBuffer) reads what it has written.
class InputStreamFromBuffer : public virtual DataBuffer, public InputStream {
public:
    InputStreamFromBuffer() = default;
    explicit InputStreamFromBuffer(std::string const& text);

    bool isOpen() const override { return true; }
    // True when no text is left.
    bool isEndOfStream() override;
    void GetCharacter(std::string& text) override;
    // The held text up to the first line feed. The line feed, and one
    // carriage return right after it, are consumed; a carriage return
    // before the line feed stays in the line.
    void GetLine(std::string& text) override;
    // Everything left; the stream is then at its end.
    void GetBuffer(std::string& text) override;
};

} // namespace Common
