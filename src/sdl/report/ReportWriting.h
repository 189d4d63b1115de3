#pragma once

#include <string>
#include <string_view>

#include "common/OutputStream.h"

namespace TVKSDL_PRIVATE {

// Writes every byte of `text` (NUL bytes included).
inline void Write(Common::OutputStream& out, std::string_view text)
{
    if (!text.empty()) {
        unsigned long const length = text.size();
        out.Accept(text.data(), length);
    }
}

// Writes `count` blanks.
inline void WriteBlanks(Common::OutputStream& out, std::size_t count)
{
    static constexpr std::string_view blanks = "                                                                ";
    while (count != 0) {
        std::size_t const piece = count < blanks.size() ? count : blanks.size();
        Write(out, blanks.substr(0, piece));
        count -= piece;
    }
}

// Writes `buffer`, which the caller keeps for its next text; a buffer that
// grew large (a device's bytes in hexadecimal) gives its room back, so that
// the room is not held for the rest of the report.
inline void WriteKeptBuffer(Common::OutputStream& out, std::string& buffer)
{
    Write(out, buffer);
    if (buffer.capacity() > 4 * 1024)
        std::string().swap(buffer);
}

// `buffer`, a scratch text the thread keeps between values, first given back
// its room when a large value made it grow, so that the room is not held for
// the rest of the report.
inline std::string& KeptScratch(std::string& buffer)
{
    if (buffer.capacity() > 64 * 1024)
        std::string().swap(buffer);
    return buffer;
}

// Gathers the small writes of one line or row and passes them on as one
// write when it goes (or sooner, when they grow large).
class GatheredWrites : public Common::OutputStream {
public:
    explicit GatheredWrites(Common::OutputStream& out) : m_out(out) {}
    GatheredWrites(GatheredWrites const&) = delete;
    GatheredWrites& operator=(GatheredWrites const&) = delete;
    ~GatheredWrites() override { Flush(); }

    void Accept(char const* data, unsigned long const& length) override
    {
        m_text.append(data, length);
        if (m_text.size() >= 16 * 1024)
            Flush();
    }
    void Flush()
    {
        Write(m_out, m_text);
        m_text.clear();
    }

private:
    Common::OutputStream& m_out;
    std::string m_text;
};

} // namespace TVKSDL_PRIVATE
