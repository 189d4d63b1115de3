/*
 * Collects what the debug logger writes into a memory buffer and cuts the text back into lines or
 * whole messages. The logger and the capture share the buffer, so each query parses everything
 * written since the start or the last Clear.
 */
#include "sim/platform/LogCapture.h"

#include "common/streams/DebugLogger.h"
#include "common/streams/OutputStreamToBuffer.h"

namespace Sim {

LogCapture::LogCapture(int mask) : m_buffer(std::make_shared<Common::OutputStreamToBuffer>())
{
    Common::DebugLogger::RegisterDebugOutputStream(
        mask, Common::shared_ptr<Common::OutputStream>(std::shared_ptr<Common::OutputStream>(m_buffer)));
}

LogCapture::~LogCapture()
{
    Common::DebugLogger::UnRegisterAllDebugOutputStreams();
}

std::vector<std::string> LogCapture::Lines() const
{
    std::vector<std::string> lines;
    const std::string& text = m_buffer->buffer();
    std::size_t position = 0;
    // A final line break adds no empty line, while blank lines in between are kept.
    while (position < text.size()) {
        std::size_t end = text.find('\n', position);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(position, end - position);
        const std::size_t stamp = line.find("] ");
        // Continuation lines of a message have no stamp and stay whole: "[t] a\nb\n" gives "a" and
        // "b".
        if (!line.empty() && line[0] == '[' && stamp != std::string::npos) {
            line.erase(0, stamp + 2);
        }
        lines.push_back(line);
        position = end + 1;
    }
    return lines;
}

std::vector<std::string> LogCapture::Entries() const
{
    // An entry starts with "[" at the start of the text or of a line; a
    // message line of its own never does.
    std::vector<std::string> entries;
    const std::string& text = m_buffer->buffer();
    std::size_t position = 0;
    while (position < text.size()) {
        // Looks for a line break followed by a new stamp: "[t] a\nb\n[t] c\n" gives "a\nb" and
        // "c".
        std::size_t next = text.find("\n[", position);
        std::size_t const end = next == std::string::npos ? text.size() : next;
        std::string entry = text.substr(position, end - position);
        const std::size_t stamp = entry.find("] ");
        if (!entry.empty() && entry[0] == '[' && stamp != std::string::npos) {
            entry.erase(0, stamp + 2);
        }
        // Only the last entry still has its closing line break; for the others the cut already
        // dropped it.
        if (next == std::string::npos && !entry.empty() && entry.back() == '\n') {
            entry.pop_back();
        }
        entries.push_back(entry);
        position = next == std::string::npos ? text.size() : next + 1;
    }
    return entries;
}

void LogCapture::Clear()
{
    m_buffer->Clear();
}

}  // namespace Sim
