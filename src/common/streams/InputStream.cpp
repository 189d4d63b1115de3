#include "common/streams/InputStream.h"

namespace Common {

void InputStream::readCharacter(InputStream& stream, std::string& text)
{
    stream.GetCharacter(text);
}

void InputStream::readLine(InputStream& stream, std::string& text)
{
    stream.GetLine(text);
}

void InputStream::readBuffer(InputStream& stream, std::string& text)
{
    stream.GetBuffer(text);
}

InputStream& InputStream::operator<<(Manipulator mode)
{
    if (mode != nullptr) {
        m_mode = mode;
    }
    return *this;
}

InputStream& InputStream::operator>>(std::string& text)
{
    m_mode(*this, text);
    return *this;
}

} // namespace Common
