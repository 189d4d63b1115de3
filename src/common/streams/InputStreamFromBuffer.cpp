#include "common/streams/InputStreamFromBuffer.h"

namespace Common {

InputStreamFromBuffer::InputStreamFromBuffer(std::string const& text)
{
    m_data = text;
}

bool InputStreamFromBuffer::isEndOfStream()
{
    Collect();
    return m_data.empty();
}

void InputStreamFromBuffer::GetCharacter(std::string& text)
{
    text.clear();
    Collect();
    if (!m_data.empty()) {
        text.assign(1, m_data.front());
        m_data.erase(0, 1);
    }
}

void InputStreamFromBuffer::GetLine(std::string& text)
{
    Collect();
    if (m_data.empty()) {
        return;
    }
    std::size_t const feed = m_data.find('\n');
    if (feed == std::string::npos) {
        text = std::move(m_data);
        m_data.clear();
        return;
    }
    text.assign(m_data, 0, feed);
    std::size_t consumed = feed + 1;
    if (consumed < m_data.size() && m_data[consumed] == '\r') {
        ++consumed;
    }
    m_data.erase(0, consumed);
}

void InputStreamFromBuffer::GetBuffer(std::string& text)
{
    Collect();
    if (m_data.empty()) {
        return;
    }
    text = std::move(m_data);
    m_data.clear();
}

} // namespace Common
