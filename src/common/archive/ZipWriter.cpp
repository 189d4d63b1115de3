#include "common/archive/ZipWriter.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#include "common/archive/ZipLayout.h"
#include "common/time/WallClock.h"

namespace Common::Compression
{
    namespace
    {
        namespace Layout = ZipLayout;

        // The piece in which a member's deflate output is written.
        constexpr unsigned int OutputPiece = 65536;

        struct ZipHandle
        {
            _ZipInMemoryFile* image = nullptr;  // null for an archive on disk
            std::FILE* file = nullptr;
            std::string path;
            unsigned long long end = 0;  // the bytes written so far
            std::vector<Layout::Member> members;  // the directory so far
            bool failed = false;
            bool memberOpen = false;  // between opening a member and closing it
            bool memberRaw = false;   // its bytes are deflate data already
            Layout::Member member;    // the open member
            unsigned long long memberLength = 0;  // the open member's bytes given so far
            unsigned long long compressed = 0;    // its deflate data written so far
            unsigned long crc = 0;
            z_stream stream{};
            bool deflating = false;
            std::unique_ptr<unsigned char[]> output;
        };

        // Writes bytes at `at` (the end of the archive, or an earlier record
        // being completed). False, and the archive failed, when the archive
        // would pass 4 GiB - 1 bytes or the write failed.
        bool writeAt(ZipHandle& handle, unsigned long long at, void const* bytes, std::size_t count)
        {
            bool ok = !handle.failed && at <= Layout::LargestArchive && count <= Layout::LargestArchive - at;
            if (ok && handle.image != nullptr)
            {
                ok = handle.image->writeAt(at, bytes, count);
            }
            else if (ok)
            {
                bool const atEnd = at == handle.end;
                ok = (atEnd || fseeko(handle.file, static_cast<off_t>(at), SEEK_SET) == 0) &&
                     (count == 0 || std::fwrite(bytes, 1, count, handle.file) == count) &&
                     (atEnd || fseeko(handle.file, static_cast<off_t>(handle.end), SEEK_SET) == 0);
            }
            if (!ok)
                handle.failed = true;
            else if (at + count > handle.end)
                handle.end = at + count;
            return ok;
        }

        bool append(ZipHandle& handle, void const* bytes, std::size_t count)
        {
            return writeAt(handle, handle.end, bytes, count);
        }

        bool append(ZipHandle& handle, std::string const& bytes)
        {
            return append(handle, bytes.data(), bytes.size());
        }

        // Runs deflate over what the stream holds with `flush`, writing its
        // output as it comes; false on a zlib or write error. Without a
        // flush deflate has taken all its input once it leaves room in its
        // output; with Z_FINISH it runs to the end of the stream.
        bool deflateSome(ZipHandle& handle, int flush)
        {
            for (;;)
            {
                handle.stream.next_out = handle.output.get();
                handle.stream.avail_out = OutputPiece;
                int const status = ::deflate(&handle.stream, flush);
                if (status == Z_STREAM_ERROR)
                    return false;
                std::size_t const produced = OutputPiece - handle.stream.avail_out;
                if (produced > 0 && !append(handle, handle.output.get(), produced))
                    return false;
                handle.compressed += produced;
                if (flush != Z_FINISH && handle.stream.avail_out != 0)
                    return true;
                if (flush == Z_FINISH && status == Z_STREAM_END)
                    return true;
                if (status == Z_BUF_ERROR && produced == 0)
                    return false;
            }
        }

        bool openMember(void* opaque, char const* name, long const* time, bool raw)
        {
            auto* handle = static_cast<ZipHandle*>(opaque);
            if (handle == nullptr)
                return false;
            bool ok = !handle->failed && !handle->memberOpen && name != nullptr &&
                      std::strlen(name) <= Layout::LongestName && handle->members.size() < Layout::MostMembers;
            if (ok)
            {
                handle->member = Layout::Member();
                handle->member.name = name;
                Layout::ZipTime(time != nullptr ? static_cast<std::time_t>(*time) : WallClockNow(),
                                handle->member.time, handle->member.date);
                handle->member.offset = static_cast<std::uint32_t>(handle->end);
                handle->memberLength = 0;
                handle->compressed = 0;
                handle->crc = ::crc32(0L, Z_NULL, 0);
                // The header's CRC and sizes are written once they are known.
                ok = append(*handle, Layout::LocalHeader(handle->member));
            }
            if (ok && !raw)
            {
                if (!handle->output)
                    handle->output.reset(new unsigned char[OutputPiece]);
                handle->stream = z_stream{};
                ok = deflateInit2(&handle->stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                                  Z_DEFAULT_STRATEGY) == Z_OK;
                handle->deflating = ok;
            }
            handle->memberOpen = ok;
            handle->memberRaw = raw;
            if (!ok)
                handle->failed = true;
            return ok;
        }

        // Ends the open member: its header completed, its entry kept for the
        // directory.
        bool closeMember(ZipHandle& handle, unsigned long long size, unsigned long crc, bool text)
        {
            handle.memberOpen = false;
            bool ok = !handle.failed && size <= Layout::LargestMember && handle.compressed <= Layout::LargestMember;
            if (ok)
            {
                handle.member.size = static_cast<std::uint32_t>(size);
                handle.member.compressedSize = static_cast<std::uint32_t>(handle.compressed);
                handle.member.crc = static_cast<std::uint32_t>(crc);
                handle.member.text = text;
                std::string const header = Layout::LocalHeader(handle.member);
                ok = writeAt(handle, handle.member.offset, header.data(), header.size());
            }
            if (ok)
                handle.members.push_back(handle.member);
            else
                handle.failed = true;
            return ok;
        }
    }

    void* ZipOpen(_ZipInMemoryFile& image)
    {
        if (!image.create())
            return nullptr;
        auto* handle = new ZipHandle;
        handle->image = &image;
        return handle;
    }

    void* ZipOpen(char const* path)
    {
        if (path == nullptr)
            return nullptr;
        std::FILE* file = std::fopen(path, "wb");
        if (file == nullptr)
            return nullptr;
        auto* handle = new ZipHandle;
        handle->file = file;
        handle->path = path;
        return handle;
    }

    bool ZipOpenMember(void* opaque, char const* name, long const* time)
    {
        return openMember(opaque, name, time, false);
    }

    bool ZipOpenRawMember(void* opaque, char const* name, long const* time)
    {
        return openMember(opaque, name, time, true);
    }

    bool ZipWriteMember(void* opaque, void const* data, unsigned long long length)
    {
        auto* handle = static_cast<ZipHandle*>(opaque);
        if (handle == nullptr)
            return false;
        bool ok = handle->memberOpen && !handle->failed && (data != nullptr || length == 0) &&
                  length <= Layout::LargestMember - handle->memberLength;
        auto const* bytes = static_cast<unsigned char const*>(data);
        for (unsigned long long done = 0; ok && done < length;)
        {
            unsigned long long const left = length - done;
            unsigned int const piece = left > (1u << 30) ? (1u << 30) : static_cast<unsigned int>(left);
            if (handle->memberRaw)
            {
                ok = append(*handle, bytes + done, piece);
                handle->compressed += piece;
            }
            else
            {
                handle->crc = ::crc32(handle->crc, bytes + done, piece);
                handle->stream.next_in = const_cast<unsigned char*>(bytes + done);
                handle->stream.avail_in = piece;
                ok = deflateSome(*handle, Z_NO_FLUSH);
            }
            done += piece;
        }
        if (ok)
            handle->memberLength += length;
        else
            handle->failed = true;
        return ok;
    }

    bool ZipCloseMember(void* opaque)
    {
        auto* handle = static_cast<ZipHandle*>(opaque);
        if (handle == nullptr || !handle->memberOpen || handle->memberRaw)
            return false;
        handle->stream.next_in = nullptr;
        handle->stream.avail_in = 0;
        bool ok = !handle->failed && deflateSome(*handle, Z_FINISH);
        // zlib's own guess from the first block: the internal attribute
        // marks text.
        bool const text = handle->stream.data_type == Z_TEXT;
        if (deflateEnd(&handle->stream) != Z_OK)
            ok = false;
        handle->deflating = false;
        if (!ok)
            handle->failed = true;
        return closeMember(*handle, handle->memberLength, handle->crc, text) && ok;
    }

    bool ZipCloseRawMember(void* opaque, unsigned long long size, unsigned long crc)
    {
        auto* handle = static_cast<ZipHandle*>(opaque);
        if (handle == nullptr || !handle->memberOpen || !handle->memberRaw)
            return false;
        return closeMember(*handle, size, crc, false);
    }

    bool ZipWrite(void* opaque, char const* name, long const* time, _ZipDataStream const& data)
    {
        auto* handle = static_cast<ZipHandle*>(opaque);
        if (handle == nullptr)
            return false;
        if (data.length > Layout::LargestMember || (data.data == nullptr && data.length != 0))
        {
            handle->failed = true;
            return false;
        }
        bool ok = ZipOpenMember(handle, name, time);
        ok = ok && ZipWriteMember(handle, data.data, data.length);
        return ZipCloseMember(handle) && ok;
    }

    bool ZipClose(void* opaque)
    {
        auto* handle = static_cast<ZipHandle*>(opaque);
        if (handle == nullptr)
            return false;
        if (handle->deflating)
            deflateEnd(&handle->stream);
        // A member left open was never finished: the archive fails.
        bool ok = !handle->failed && !handle->memberOpen;
        unsigned long long const directory = handle->end;
        for (std::size_t i = 0; ok && i < handle->members.size(); ++i)
            ok = append(*handle, Layout::DirectoryEntry(handle->members[i]));
        if (ok)
        {
            unsigned long long const size = handle->end - directory;
            ok = append(*handle, Layout::EndRecord(handle->members.size(), static_cast<std::uint32_t>(size),
                                                   static_cast<std::uint32_t>(directory)));
        }
        if (handle->image != nullptr)
        {
            handle->image->close();
            if (!ok)
                handle->image->discard();
        }
        else
        {
            if (std::fclose(handle->file) != 0)
                ok = false;
            if (!ok)
                std::remove(handle->path.c_str());
        }
        delete handle;
        return ok;
    }
}
