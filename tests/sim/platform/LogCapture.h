#pragma once

// Captures the debug log for a test: registers an in-memory stream with the
// given mask for its scope and, when it ends, unregisters every stream.

#include <memory>
#include <string>
#include <vector>

namespace Common {
class OutputStreamToBuffer;
}

namespace Sim {

class LogCapture {
public:
    explicit LogCapture(int mask);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines written so far, without their "[time] " stamps.
    std::vector<std::string> Lines() const;
    // Each message as it was logged, line breaks included, without its
    // "[time] " stamp and the line break the log adds after it.
    std::vector<std::string> Entries() const;
    void Clear();

private:
    std::shared_ptr<Common::OutputStreamToBuffer> m_buffer;
};

}  // namespace Sim
