#pragma once

#include "common/streams/DataBuffer.h"
#include "common/streams/OutputStream.h"

#include <memory>
#include <string>
#include <vector>

namespace Common {

// In-memory sink for whole reports and archives. Written bytes go into
// blocks of 8192 bytes and are never moved again until Collect() joins them
// behind the collected text, so many small writes each cost one copy.
class OutputStreamToBuffer : public virtual DataBuffer, public virtual OutputStream {
public:
    static constexpr unsigned long BlockSize = 8192;

    OutputStreamToBuffer() = default;
    OutputStreamToBuffer(OutputStreamToBuffer const&) = delete;
    OutputStreamToBuffer& operator=(OutputStreamToBuffer const&) = delete;
    ~OutputStreamToBuffer() override;

    // Appends the bytes; a null `data` appends nothing.
    void Accept(char const* data, unsigned long const& length) override;

    // Joins every pending block to the collected text; size() is unchanged.
    void Collect() override;

    // The whole content as one text (collects first).
    std::string const& buffer();
    char const* c_str();

    // Number of bytes written since construction or Clear(); never collects.
    unsigned long size() const;
    bool empty() const { return size() == 0; }

    // Drops the whole content.
    void Clear();

    // Fills `length` bytes of `out` with blanks, then copies the content
    // from byte `offset` on into it, as much as fits. Returns the number of
    // bytes copied: 0 when `offset` is at or past the end (or `out` is
    // null). Never collects.
    unsigned long getSubStr(unsigned long offset, char* out, unsigned long length) const;

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    unsigned long m_fill = 0; // bytes used in the last block
};

} // namespace Common
