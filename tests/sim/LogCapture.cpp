/*
 * Collects debug log output in memory while the object lives and returns it as separate lines,
 * without their leading stamps, for tests to compare.
 */
#include "sim/LogCapture.h"

#include "common/DebugLogger.h"
#include "common/OutputStreamToBuffer.h"

namespace Sim {

LogCapture::LogCapture(int mask) : m_buffer(std::make_shared<Common::OutputStreamToBuffer>())
{
    // The logger's pointer shares ownership of the buffer with m_buffer, so both write to and read
    // from one object.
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
    while (position < text.size()) {
        std::size_t end = text.find('\n', position);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(position, end - position);
        const std::size_t stamp = line.find("] ");
        // "[12:00] ready" becomes "ready"; a line not starting with a bracket stays whole.
        if (!line.empty() && line[0] == '[' && stamp != std::string::npos) {
            line.erase(0, stamp + 2);
        }
        lines.push_back(line);
        position = end + 1;
    }
    return lines;
}

void LogCapture::Clear()
{
    m_buffer->Clear();
}

}  // namespace Sim
