/*
 * Reads a file in binary mode through one stdio handle that the constructor opens and the
 * destructor closes; a null handle counts as the end of the input, so the one test in
 * isEndOfStream() keeps the reads off it.
 */
#include "common/streams/InputStreamFromFile.h"

#include "common/streams/StdioReading.h"

namespace Common {

InputStreamFromFile::InputStreamFromFile(char const* path)
{
    if (path != nullptr) {
        m_file = std::fopen(path, "rb");
    }
}

InputStreamFromFile::~InputStreamFromFile()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

bool InputStreamFromFile::isEndOfStream()
{
    return m_file == nullptr || std::feof(m_file) != 0;
}

void InputStreamFromFile::GetCharacter(std::string& text)
{
    text.clear();
    if (isEndOfStream()) {
        return;
    }
    // The end indicator is set only by a read that meets the end, so after the last byte one more
    // call gets here, receives EOF and leaves the text empty.
    int const c = std::getc(m_file);
    if (c != EOF) {
        text.assign(1, static_cast<char>(c));
    }
}

void InputStreamFromFile::GetLine(std::string& text)
{
    if (!isEndOfStream()) {
        StdioReading::readLine(m_file, text);
    }
}

void InputStreamFromFile::GetBuffer(std::string& text)
{
    if (!isEndOfStream()) {
        StdioReading::readRest(m_file, text);
    }
}

void InputStreamFromFile::GetBufferFromEnd(long count, std::string& text)
{
    if (isEndOfStream() || count <= 0 || fseeko(m_file, -static_cast<off_t>(count), SEEK_END) != 0) {
        return;
    }
    std::string tail(static_cast<std::size_t>(count), '\0');
    // A read that yields fewer bytes than asked for shortens the text to what arrived.
    tail.resize(std::fread(tail.data(), 1, tail.size(), m_file));
    text = std::move(tail);
}

} // namespace Common
