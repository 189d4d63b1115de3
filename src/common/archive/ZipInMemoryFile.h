// The growable in-memory file that the zip library writes an archive into
// (and reads one from) through a table of file callbacks.
#pragma once

#include <memory>
#include <string>

#include "common/streams/OutputStream.h"

struct zlib_filefunc_def_s;

namespace Common::Compression
{
    // A block of bytes owned by the caller: a member's data for ZipWrite, or
    // the receiving buffer for UnZipRead.
    struct _ZipDataStream
    {
        unsigned char* data = nullptr;
        unsigned long long length = 0;
    };

    class _ZipInMemoryFile
    {
    public:
        static constexpr unsigned long long BlockSize = 4096;
        // The largest image a 32-bit zip archive can address.
        static constexpr unsigned long long DefaultSizeLimit = 0xFFFFFFFFull;

        // No buffer, capacity 0, position -1, size 0, closed, no table.
        _ZipInMemoryFile();
        // Deep copy of the bytes, capacity, size and position; closed, no table.
        _ZipInMemoryFile(_ZipInMemoryFile const& other);
        _ZipInMemoryFile& operator=(_ZipInMemoryFile const& other);
        virtual ~_ZipInMemoryFile();

        // The zip library's file-function table for this image, created on
        // first use; its opaque pointer is the image itself.
        operator zlib_filefunc_def_s*();

        // Passes the image's bytes to the stream in one Accept (nothing when
        // the image is empty) and returns the stream.
        OutputStream& Write(OutputStream& stream) const;
        // Replaces text by a copy of the image's bytes.
        void assign(std::string& text) const;

        unsigned long long size() const { return m_size; }
        unsigned long long capacity() const { return m_capacity; }
        long long position() const { return m_position; }
        bool isOpen() const { return m_open; }
        unsigned char const* data() const { return m_buffer.get(); }

        // Writes that would make the image larger than limit bytes fail
        // (the callback writes nothing and reports 0 bytes written).
        void setSizeLimit(unsigned long long limit) { m_limit = limit; }
        unsigned long long sizeLimit() const { return m_limit; }
        // Drops the content: size and position 0. Used when an archive
        // failed, so that no partial archive can be written out.
        void discard();

    private:
        static void* open(void* opaque, char const* path, int mode);
        static unsigned long read(void* opaque, void* stream, void* buffer, unsigned long count);
        static unsigned long write(void* opaque, void* stream, void const* buffer, unsigned long count);
        static long tell(void* opaque, void* stream);
        static long seek(void* opaque, void* stream, unsigned long offset, int origin);
        static int close(void* opaque, void* stream);
        static int error(void* opaque, void* stream);

        bool startEmpty();
        bool grow(unsigned long long needed);

        struct FreeBuffer
        {
            void operator()(unsigned char* buffer) const;
        };

        std::unique_ptr<unsigned char[], FreeBuffer> m_buffer;
        unsigned long long m_capacity = 0;
        long long m_position = -1;
        unsigned long long m_size = 0;
        bool m_open = false;
        std::unique_ptr<zlib_filefunc_def_s> m_table;
        unsigned long long m_limit = DefaultSizeLimit;
    };

    // Writes the image's bytes to the stream (see _ZipInMemoryFile::Write).
    OutputStream& operator<<(OutputStream& stream, _ZipInMemoryFile const& image);
}
