/*
 * Serves views of an open file out of two buffers. View looks for a held block that covers the
 * stretch and only otherwise refills one: slot 1 for reads marked as ending, slot 0 for the rest.
 * ViewSome trims its request to what is held and then goes through View. Once a read has failed,
 * later views give null, even for bytes still held.
 */
#include "common/archive/ArchiveFileBlocks.h"

#include <cerrno>
#include <cstring>

namespace Common::Compression
{
    ArchiveFileBlocks::~ArchiveFileBlocks()
    {
        // Open sets m_functions before it can get a descriptor, so a descriptor of 0 or more
        // implies a table to close it with.
        if (m_descriptor >= 0)
            m_functions->close(m_descriptor);
    }

    bool ArchiveFileBlocks::Open(char const* path)
    {
        m_functions = ArchiveFiles();
        if (m_functions == nullptr || path == nullptr)
        {
            m_reason = std::string("The file cannot be read: ") + std::strerror(ENOSYS) + ".";
            return false;
        }
        m_descriptor = OpenRegularFile(*m_functions, path, m_size, &m_reason);
        return m_descriptor >= 0;
    }

    ArchiveFileBlocks::Block const* ArchiveFileBlocks::covering(unsigned long long at, std::size_t count) const
    {
        // View has already checked that at + count stays within the file's size, so these sums
        // cannot wrap.
        for (Block const& block : m_blocks)
            if (block.bytes && at >= block.start && at + count <= block.start + block.length)
                return &block;
        return nullptr;
    }

    unsigned char const* ArchiveFileBlocks::View(unsigned long long at, std::size_t count, bool ending)
    {
        // Testing at > m_size first keeps m_size - at from wrapping below zero.
        if (m_descriptor < 0 || m_failed || count > BlockSize || at > m_size || count > m_size - at)
            return nullptr;
        if (Block const* const held = covering(at, count))
            return held->bytes.get() + (at - held->start);
        Block& block = m_blocks[ending ? 1 : 0];
        if (!block.bytes)
            block.bytes.reset(new unsigned char[BlockSize]);
        unsigned long long start = at;
        // In a file of 1000000 bytes, the last 22 bytes (at 999978) give a start of 1000000 -
        // 262144 = 737856; in a file smaller than a block the start is 0.
        if (ending)
            start = at + count > BlockSize ? at + count - BlockSize : 0;
        std::size_t length = m_size - start < BlockSize ? static_cast<std::size_t>(m_size - start) : BlockSize;
        // A forward read stops where the end's block begins: those bytes are
        // held already.
        Block const& end = m_blocks[1];
        // With the end's block at 737856, a forward read at 524288 takes 213568 bytes instead of
        // 262144. The last condition skips the cut when it would leave fewer than count bytes.
        if (!ending && end.length > 0 && start < end.start && end.start - start < length &&
            end.start - start >= count)
            length = static_cast<std::size_t>(end.start - start);
        std::size_t done = 0;
        // Emptied before the buffer is overwritten, so a failed read does not leave the old range
        // describing new bytes.
        block.length = 0;
        while (done < length)
        {
            long const got = m_functions->readAt(m_descriptor, block.bytes.get() + done, length - done,
                                                 static_cast<off_t>(start + done));
            if (got < 0 && errno == EINTR)
                continue;
            // Counts failed reads and the one that meets the end, but not interrupted ones, which
            // are simply repeated.
            ++m_reads;
            if (got < 0)
            {
                m_failed = true;
                m_reason = std::string("The file cannot be read: ") + std::strerror(errno) + ".";
                return nullptr;
            }
            if (got == 0)
                break;
            done += static_cast<std::size_t>(got);
            m_bytesRead += static_cast<unsigned long long>(got);
        }
        block.start = start;
        block.length = done;
        // A file that shrank under the reader holds fewer bytes than it said.
        if (at + count > start + done)
            return nullptr;
        return block.bytes.get() + (at - start);
    }

    unsigned char const* ArchiveFileBlocks::ViewSome(unsigned long long at, std::size_t most, std::size_t& count)
    {
        count = 0;
        if (most > BlockSize)
            most = BlockSize;
        bool held = false;
        for (Block const& block : m_blocks)
        {
            if (block.holds(at))
            {
                held = true;
                // Trimming to the block's end lets View answer from this same block: with bytes 0
                // to 262143 held, 100 bytes wanted at 262100 become 44.
                if (block.start + block.length - at < most)
                    most = static_cast<std::size_t>(block.start + block.length - at);
                break;
            }
        }
        // A stretch read afresh stops where the end's block begins: those
        // bytes are held already.
        Block const& end = m_blocks[1];
        if (!held && end.length > 0 && at < end.start && end.start - at < most)
            most = static_cast<std::size_t>(end.start - at);
        unsigned char const* const bytes = View(at, most);
        if (bytes != nullptr)
            count = most;
        return bytes;
    }
}
