#pragma once

#include <string>

namespace Common {

// The collected bytes of an in-memory stream (NUL bytes included). It is the
// shared virtual base of OutputStreamToBuffer and InputStreamFromBuffer, so an
// object deriving from both reads what it has written.
class DataBuffer {
public:
    DataBuffer() = default;
    explicit DataBuffer(std::string text) : m_data(std::move(text)) {}
    virtual ~DataBuffer() = default;

    // Moves bytes held elsewhere by the object into the collected text;
    // does nothing in this base.
    virtual void Collect() {}

protected:
    std::string m_data;
};

} // namespace Common
