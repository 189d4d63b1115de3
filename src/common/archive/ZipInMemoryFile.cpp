/*
 * Keeps a zip archive in one malloc'd buffer and serves it to minizip as if it were a file. The
 * library takes the callback table from the conversion operator, and the callbacks find their
 * image again through the opaque pointer. A successful open must come first: it makes the buffer
 * if there is none, and a fresh buffer moves the position from -1, where read and write refuse, to
 * 0. The stream handle is the buffer's address at opening and is tested only for null, since a
 * later grow may move the buffer.
 */
#include "common/archive/ZipInMemoryFile.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include <ioapi.h>

namespace Common::Compression
{
    // The buffer comes from malloc and realloc, so delete[] would be the wrong way to release it.
    void _ZipInMemoryFile::FreeBuffer::operator()(unsigned char* buffer) const
    {
        std::free(buffer);
    }

    _ZipInMemoryFile::_ZipInMemoryFile() = default;

    // The table is not copied, because its opaque pointer leads to the other image; this one
    // builds its own when asked. The whole capacity is allocated, but only the bytes up to the
    // size are copied, as the rest may be uninitialized.
    _ZipInMemoryFile::_ZipInMemoryFile(_ZipInMemoryFile const& other)
        : m_capacity(other.m_capacity), m_position(other.m_position), m_size(other.m_size), m_limit(other.m_limit)
    {
        if (other.m_buffer)
        {
            m_buffer.reset(static_cast<unsigned char*>(std::malloc(m_capacity)));
            if (!m_buffer)
                throw std::bad_alloc();
            std::memcpy(m_buffer.get(), other.m_buffer.get(), m_size);
        }
    }

    _ZipInMemoryFile& _ZipInMemoryFile::operator=(_ZipInMemoryFile const& other)
    {
        if (this != &other)
        {
            // Copying first means that a failed allocation throws before this image has changed.
            // The table stays, since its opaque pointer is still this image.
            _ZipInMemoryFile copy(other);
            m_buffer = std::move(copy.m_buffer);
            m_capacity = copy.m_capacity;
            m_position = copy.m_position;
            m_size = copy.m_size;
            m_limit = copy.m_limit;
            m_open = false;
        }
        return *this;
    }

    // Defined here, where ioapi.h has completed zlib_filefunc_def_s; the header only declares it,
    // and deleting m_table needs the full type.
    _ZipInMemoryFile::~_ZipInMemoryFile() = default;

    _ZipInMemoryFile::operator zlib_filefunc_def_s*()
    {
        if (!m_table)
        {
            m_table = std::make_unique<zlib_filefunc_def_s>();
            m_table->zopen_file = &_ZipInMemoryFile::open;
            m_table->zread_file = &_ZipInMemoryFile::read;
            m_table->zwrite_file = &_ZipInMemoryFile::write;
            m_table->ztell_file = &_ZipInMemoryFile::tell;
            m_table->zseek_file = &_ZipInMemoryFile::seek;
            m_table->zclose_file = &_ZipInMemoryFile::close;
            m_table->zerror_file = &_ZipInMemoryFile::error;
            // The table holds a bare pointer to the image and is owned by it, so the image must
            // outlive every use the library makes of the table.
            m_table->opaque = this;
        }
        return m_table.get();
    }

    OutputStream& _ZipInMemoryFile::Write(OutputStream& stream) const
    {
        if (m_buffer && m_size > 0)
        {
            unsigned long length = m_size;
            stream.Accept(reinterpret_cast<char const*>(m_buffer.get()), length);
        }
        return stream;
    }

    void _ZipInMemoryFile::assign(std::string& text) const
    {
        if (m_buffer)
            text.assign(reinterpret_cast<char const*>(m_buffer.get()), m_size);
        else
            text.clear();
    }

    void _ZipInMemoryFile::discard()
    {
        if (m_buffer)
            std::memset(m_buffer.get(), 0, m_size);
        m_size = 0;
        // Without a buffer the position goes back to -1, so that read and write refuse until an
        // open has made one. A buffer that exists is kept with its capacity.
        m_position = m_buffer ? 0 : -1;
    }

    bool _ZipInMemoryFile::startEmpty()
    {
        // Allocated before the old buffer is let go, so a failure leaves the previous content
        // intact.
        std::unique_ptr<unsigned char[], FreeBuffer> fresh(static_cast<unsigned char*>(std::malloc(BlockSize)));
        if (!fresh)
            return false;
        m_buffer = std::move(fresh);
        m_capacity = BlockSize;
        m_position = 0;
        m_size = 0;
        return true;
    }

    // Grows the capacity to hold needed bytes: the shortage rounded down to a
    // whole block, plus one block, and at least by half the capacity (whole
    // blocks), so that an archive written in many small pieces is moved a
    // few times, not once a block. The bytes past the size are never read:
    // a write past the end fills the gap with zeros itself.
    bool _ZipInMemoryFile::grow(unsigned long long needed)
    {
        if (needed <= m_capacity)
            return true;
        // With capacity 4096 and 4097 bytes needed, the shortage of 1 gives 8192. With capacity
        // 40960 and 40961 needed, the block rule gives 45056 but growth by half gives 61440, which
        // wins.
        unsigned long long shortage = needed - m_capacity;
        unsigned long long capacity = m_capacity + (shortage / BlockSize) * BlockSize + BlockSize;
        unsigned long long const byHalf = m_capacity + (m_capacity / 2 / BlockSize) * BlockSize;
        if (byHalf > capacity)
            capacity = byHalf;
        void* const bigger = std::realloc(m_buffer.get(), capacity);
        if (bigger == nullptr)
            return false;
        // realloc has already freed or reused the old block, so it must be released here, not
        // freed again by reset. When realloc fails, the old block is still valid and still owned.
        m_buffer.release();
        m_buffer.reset(static_cast<unsigned char*>(bigger));
        m_capacity = capacity;
        return true;
    }

    void* _ZipInMemoryFile::open(void* opaque, char const*, int mode)
    {
        auto* image = static_cast<_ZipInMemoryFile*>(opaque);
        if (image == nullptr)
            return nullptr;
        // Both access bits are compared, so only a pure read takes this branch. Minizip's append
        // mode, read and write and existing (1 + 2 + 4 = 7), masks to 3 and goes on to the next
        // one, which keeps the bytes already there.
        if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ)
        {
            // Reading an image never written finds no buffer and fails.
        }
        else if ((mode & ZLIB_FILEFUNC_MODE_EXISTING) != 0)
        {
            if (!image->m_buffer && !image->startEmpty())
                return nullptr;
        }
        else if ((mode & ZLIB_FILEFUNC_MODE_CREATE) != 0)
        {
            if (!image->startEmpty())
                return nullptr;
        }
        if (image->m_buffer)
            image->m_open = true;
        return image->m_buffer.get();
    }

    unsigned long _ZipInMemoryFile::read(void* opaque, void* stream, void* buffer, unsigned long count)
    {
        auto* image = static_cast<_ZipInMemoryFile*>(opaque);
        if (image == nullptr || stream == nullptr || buffer == nullptr || !image->m_buffer || image->m_position < 0)
            return 0;
        unsigned long long position = static_cast<unsigned long long>(image->m_position);
        // All or nothing: a read reaching past the size gives 0 bytes, not the part that is there.
        // Subtracting from the size, rather than adding to the position, cannot overflow.
        if (position > image->m_size || count > image->m_size - position)
            return 0;
        std::memcpy(buffer, image->m_buffer.get() + position, count);
        image->m_position += static_cast<long long>(count);
        return count;
    }

    unsigned long _ZipInMemoryFile::write(void* opaque, void* stream, void const* buffer, unsigned long count)
    {
        auto* image = static_cast<_ZipInMemoryFile*>(opaque);
        if (image == nullptr || stream == nullptr || buffer == nullptr || image->m_position < 0)
            return 0;
        unsigned long long position = static_cast<unsigned long long>(image->m_position);
        // Checked before growing, so a refused write changes neither buffer nor position.
        if (position > image->m_limit || count > image->m_limit - position)
            return 0;
        unsigned long long end = position + count;
        if (!image->grow(end))
            return 0;
        // A seek may have gone past the size; the gap would otherwise hold whatever realloc left
        // there.
        if (position > image->m_size)
            std::memset(image->m_buffer.get() + image->m_size, 0, position - image->m_size);
        std::memcpy(image->m_buffer.get() + position, buffer, count);
        // Overwriting earlier bytes, as minizip does when it goes back to complete a local header,
        // must not shorten the image.
        if (end > image->m_size)
            image->m_size = end;
        image->m_position = static_cast<long long>(end);
        return count;
    }

    long _ZipInMemoryFile::tell(void* opaque, void* stream)
    {
        auto* image = static_cast<_ZipInMemoryFile*>(opaque);
        if (image == nullptr || stream == nullptr)
            return -1;
        return static_cast<long>(image->m_position);
    }

    // Positions outside 0..size limit are refused (-1) and leave the
    // position as it was.
    long _ZipInMemoryFile::seek(void* opaque, void* stream, unsigned long offset, int origin)
    {
        auto* image = static_cast<_ZipInMemoryFile*>(opaque);
        if (image == nullptr || stream == nullptr)
            return -1;
        long long const limit = static_cast<long long>(image->m_limit);
        long long target = 0;
        switch (origin)
        {
        case ZLIB_FILEFUNC_SEEK_SET:
            if (offset > static_cast<unsigned long long>(limit))
                return -1;
            target = static_cast<long long>(offset);
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            // The offset is a two's-complement value: minizip moves backwards
            // by passing a negative long.
            if (__builtin_add_overflow(image->m_position, static_cast<long long>(offset), &target))
                return -1;
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            // The offset counts back from the end: 22 in an image of 100 bytes leads to 78.
            if (offset > image->m_size)
                return -1;
            target = static_cast<long long>(image->m_size - offset);
            break;
        default:
            return 0;
        }
        if (target < 0 || target > limit)
            return -1;
        image->m_position = target;
        return 0;
    }

    int _ZipInMemoryFile::close(void* opaque, void* stream)
    {
        auto* image = static_cast<_ZipInMemoryFile*>(opaque);
        if (image == nullptr || stream == nullptr)
            return -1;
        // Only the flag changes; the bytes stay for Write, assign or another open.
        image->m_open = false;
        return 0;
    }

    int _ZipInMemoryFile::error(void* opaque, void* stream)
    {
        if (opaque == nullptr || stream == nullptr)
            return -1;
        return 0;
    }

    OutputStream& operator<<(OutputStream& stream, _ZipInMemoryFile const& image)
    {
        return image.Write(stream);
    }
}
