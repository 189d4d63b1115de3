// An archive file on disk read in blocks through the archive file functions
// installed (ArchiveFiles.h): any stretch of it of at most a block is viewed
// in memory, and a block is read from the file only when neither block held
// covers the stretch. One block holds the file's end (what is read backwards
// from it), the other walks forward, so a check that reads the end first and
// then the file from its first byte reads each byte once, in few large
// reads. Memory stays two blocks whatever the file holds.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "common/archive/ArchiveFiles.h"

namespace Common::Compression
{
    class ArchiveFileBlocks
    {
    public:
        static constexpr std::size_t BlockSize = 256 * 1024;

        ArchiveFileBlocks() = default;
        ArchiveFileBlocks(ArchiveFileBlocks const&) = delete;
        ArchiveFileBlocks& operator=(ArchiveFileBlocks const&) = delete;
        // Closes the file.
        ~ArchiveFileBlocks();

        // Opens the regular file at `path` through the functions installed
        // (OpenRegularFile). False with `reason()` when it cannot be, or when
        // no functions are installed.
        bool Open(char const* path);

        unsigned long long size() const { return m_size; }

        // The `count` bytes at `at` (count at most BlockSize), valid until
        // the next call; null when the file does not hold them all, or when a
        // read failed (then `failed()`, with the system's reason in
        // `reason()`). A block read for them begins at `at`, or, with
        // `ending`, ends at at + count (for what is read from the end).
        unsigned char const* View(unsigned long long at, std::size_t count, bool ending = false);

        // As many of the `most` bytes at `at` as the block held holds (a block
        // read from `at` when it holds none of them), their count in `count`:
        // a walk through a long stretch so reads no byte twice. Null as View.
        unsigned char const* ViewSome(unsigned long long at, std::size_t most, std::size_t& count);

        bool failed() const { return m_failed; }
        std::string const& reason() const { return m_reason; }

        // The reads made of the file so far, and the bytes they gave.
        unsigned long long reads() const { return m_reads; }
        unsigned long long bytesRead() const { return m_bytesRead; }

    private:
        ArchiveFileFunctions const* m_functions = nullptr;
        int m_descriptor = -1;
        unsigned long long m_size = 0;
        struct Block
        {
            std::unique_ptr<unsigned char[]> bytes;
            unsigned long long start = 0;
            std::size_t length = 0;
            bool holds(unsigned long long at) const { return bytes && at >= start && at < start + length; }
        };
        // The block that holds `at` and the `count` bytes after it, or null.
        Block const* covering(unsigned long long at, std::size_t count) const;

        Block m_blocks[2];  // the forward walk's, the end's
        bool m_failed = false;
        std::string m_reason;
        unsigned long long m_reads = 0;
        unsigned long long m_bytesRead = 0;
    };
}
