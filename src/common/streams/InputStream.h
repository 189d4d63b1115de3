#pragma once

#include <string>

namespace Common {

// Abstract byte source: a file, a text in memory or standard input, read a
// character, a line or the whole rest at a time. The read mode is chosen
// with a manipulator and the text shifted out:
//     stream << InputStream::readLine >> line;
// A new stream reads the whole rest (readBuffer).
class InputStream {
public:
    using Manipulator = void (*)(InputStream&, std::string&);

    virtual ~InputStream() = default;

    virtual bool isOpen() const = 0;
    virtual bool isEndOfStream() = 0;
    // Each Get replaces `text` with what it reads; at the end of the stream
    // GetCharacter gives the empty text and the others leave `text` as is.
    virtual void GetCharacter(std::string& text) = 0;
    virtual void GetLine(std::string& text) = 0;
    virtual void GetBuffer(std::string& text) = 0;

    static void readCharacter(InputStream& stream, std::string& text);
    static void readLine(InputStream& stream, std::string& text);
    static void readBuffer(InputStream& stream, std::string& text);

    // Makes `mode` the read mode of later shifts.
    InputStream& operator<<(Manipulator mode);
    // Reads into `text` with the current read mode.
    InputStream& operator>>(std::string& text);

private:
    Manipulator m_mode = &InputStream::readBuffer;
};

} // namespace Common
