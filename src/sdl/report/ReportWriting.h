#pragma once

#include <string>
#include <string_view>

#include "common/streams/OutputStream.h"
#include "common/threads/ThreadKept.h"

namespace TVKSDL_PRIVATE {

// Writes every byte of `text` (NUL bytes included).
inline void Write(Common::OutputStream& out, std::string_view text)
{
    if (!text.empty()) {
        unsigned long const length = text.size();
        out.Accept(text.data(), length);
    }
}

// Writes `count` copies of the character that fills `run`, a run at a time.
inline void WriteRun(Common::OutputStream& out, std::string_view run, std::size_t count)
{
    while (count != 0) {
        std::size_t const piece = count < run.size() ? count : run.size();
        Write(out, run.substr(0, piece));
        count -= piece;
    }
}

// Writes `count` blanks.
inline void WriteBlanks(Common::OutputStream& out, std::size_t count)
{
    WriteRun(out, "                                                                ", count);
}

// Writes `count` dashes.
inline void WriteDashes(Common::OutputStream& out, std::size_t count)
{
    WriteRun(out, "----------------------------------------------------------------", count);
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
// write when it goes (or sooner, when they grow large). The text gathers in
// a buffer the thread keeps, so that a line costs no allocation; one made
// while another gathers on the same thread has a buffer of its own.
class GatheredWrites : public Common::OutputStream {
public:
    explicit GatheredWrites(Common::OutputStream& out) : m_out(out), m_text(m_buffer.get())
    {
        m_text.clear();
    }
    GatheredWrites(GatheredWrites const&) = delete;
    GatheredWrites& operator=(GatheredWrites const&) = delete;
    ~GatheredWrites() override
    {
        Flush();
        if (m_buffer.kept())
            KeptScratch(m_text);
    }

    void Accept(char const* data, unsigned long const& length) override
    {
        m_text.append(data, length);
        if (m_text.size() >= FLUSH_SIZE)
            Flush();
    }
    void Flush()
    {
        Write(m_out, m_text);
        m_text.clear();
    }

private:
    static constexpr std::size_t FLUSH_SIZE = 16 * 1024;

    Common::OutputStream& m_out;
    Common::ThreadKept<std::string, GatheredWrites> m_buffer;
    std::string& m_text;
};

} // namespace TVKSDL_PRIVATE
