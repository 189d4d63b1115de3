#pragma once

#include "common/streams/InputStream.h"

#include <cstdio>
#include <string>

namespace Common {

// Source reading a file in binary mode. A file that cannot be opened gives
// a stream that is not open: isOpen() false, isEndOfStream() true, and
// every read leaves its text untouched (GetCharacter empties it).
class InputStreamFromFile : public InputStream {
public:
    explicit InputStreamFromFile(char const* path);
    InputStreamFromFile(InputStreamFromFile const&) = delete;
    InputStreamFromFile& operator=(InputStreamFromFile const&) = delete;
    ~InputStreamFromFile() override;

    bool isOpen() const override { return m_file != nullptr; }
    // True when not open, or once a read has tried to go past the last byte.
    bool isEndOfStream() override;
    void GetCharacter(std::string& text) override;
    // A line without its line feed and without any carriage return.
    void GetLine(std::string& text) override;
    // The rest of the file.
    void GetBuffer(std::string& text) override;

    // Replaces `text` with the last `count` bytes of the file when the
    // stream is not at its end, `count` is positive and the file holds at
    // least `count` bytes; otherwise leaves `text` unchanged.
    void GetBufferFromEnd(long count, std::string& text);

private:
    std::FILE* m_file = nullptr;
};

} // namespace Common
