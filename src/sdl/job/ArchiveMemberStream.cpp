#include "sdl/job/ArchiveMemberStream.h"

#include <zlib.h>

#include <cstring>

#include "common/archive/Compression.h"

namespace TVKSDL_PRIVATE {

namespace {

constexpr std::size_t BUFFER_SIZE = 64 * 1024;

} // namespace

ArchiveMemberStream::ArchiveMemberStream(void* archive, std::string const& name, long time)
    : m_archive(archive), m_checksum(static_cast<unsigned int>(adler32(0L, Z_NULL, 0))),
      m_ok(Common::Compression::ZipOpenMember(archive, name.c_str(), &time))
{
    m_buffer.reserve(BUFFER_SIZE);
}

ArchiveMemberStream::~ArchiveMemberStream()
{
    Finish();
}

void ArchiveMemberStream::Accept(char const* data, unsigned long const& length)
{
    if (data == nullptr || length == 0 || m_finished)
        return;
    m_size += length;
    for (unsigned long done = 0; done < length;) {
        // Adler-32 takes at most an unsigned int's worth at a time.
        unsigned long const piece = std::min<unsigned long>(length - done, 1ul << 30);
        m_checksum = static_cast<unsigned int>(
            adler32(m_checksum, reinterpret_cast<Bytef const*>(data + done), static_cast<uInt>(piece)));
        done += piece;
    }
    if (m_buffer.size() + length > BUFFER_SIZE) {
        flush();
        if (length >= BUFFER_SIZE) {
            m_ok = m_ok && Common::Compression::ZipWriteMember(m_archive, data, length);
            return;
        }
    }
    m_buffer.insert(m_buffer.end(), data, data + length);
}

bool ArchiveMemberStream::flush()
{
    if (!m_buffer.empty()) {
        m_ok = m_ok && Common::Compression::ZipWriteMember(m_archive, m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }
    return m_ok;
}

bool ArchiveMemberStream::Finish()
{
    if (!m_finished) {
        m_finished = true;
        bool const written = flush();
        // A member that opened is closed whatever happened since.
        bool const closed = Common::Compression::ZipCloseMember(m_archive);
        m_ok = written && closed;
    }
    return m_ok;
}

} // namespace TVKSDL_PRIVATE
