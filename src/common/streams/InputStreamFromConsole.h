#pragma once

#include "common/streams/InputStream.h"

#include <string>

namespace Common {

// Source reading the process's standard input.
class InputStreamFromConsole : public InputStream {
public:
    bool isOpen() const override { return true; }
    // The end-of-file indicator of standard input.
    bool isEndOfStream() override;
    // One byte, or the empty text at the end of the input.
    void GetCharacter(std::string& text) override;
    // As for a file: a line without line feed and carriage returns.
    void GetLine(std::string& text) override;
    // The rest of the input when it can be positioned (a redirected file);
    // from a terminal or a pipe nothing is read and `text` becomes empty.
    void GetBuffer(std::string& text) override;
};

} // namespace Common
