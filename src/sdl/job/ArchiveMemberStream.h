#pragma once

#include <string>
#include <vector>

#include "common/streams/OutputStream.h"

namespace TVKSDL_PRIVATE {

// One member of an open zip archive written as it is produced: the bytes go
// through a small buffer into the member's deflate stream, so the member's
// text is never held whole. The member's size and Adler-32 are kept for its
// checksum line. The member is opened at construction; Finish ends it.
class ArchiveMemberStream : public Common::OutputStream {
public:
    ArchiveMemberStream(void* archive, std::string const& name, long time);
    ArchiveMemberStream(ArchiveMemberStream const&) = delete;
    ArchiveMemberStream& operator=(ArchiveMemberStream const&) = delete;
    // Ends a member not finished yet.
    ~ArchiveMemberStream() override;

    void Accept(char const* data, unsigned long const& length) override;
    // Writes what is buffered and ends the member; answers whether the open,
    // every write and the end succeeded. Later calls answer the same.
    bool Finish();

    unsigned long long size() const { return m_size; }
    unsigned int checksum() const { return m_checksum; }

private:
    bool flush();

    void* m_archive;
    std::vector<char> m_buffer;
    unsigned long long m_size = 0;
    unsigned int m_checksum;
    bool m_ok;
    bool m_finished = false;
};

} // namespace TVKSDL_PRIVATE
