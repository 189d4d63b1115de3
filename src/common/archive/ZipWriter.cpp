#include "common/archive/ZipWriter.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <zip.h>

#include "common/archive/ZipLayout.h"
#include "common/time/WallClock.h"

namespace Common::Compression
{
    namespace
    {
        namespace Layout = ZipLayout;

        // The zip library is given no extra field and no comment, for a
        // member or the archive, which is what the layout holds.
        static_assert(Layout::ExtraFieldLength == 0 && Layout::CommentLength == 0,
                      "the writer gives the zip library no extra field and no comment");

        struct ZipHandle
        {
            zipFile zip = nullptr;
            _ZipInMemoryFile* image = nullptr;  // null for an archive on disk
            std::string path;
            bool failed = false;
            bool memberOpen = false;              // between opening a member and closing it
            bool memberRaw = false;               // its bytes are deflate data already
            unsigned long long memberLength = 0;  // the open member's bytes given so far
            std::size_t members = 0;              // the members opened so far
        };

        // The member's time stamp as the zip library takes it: the fields
        // of the layout's local time, no MS-DOS date of its own, no
        // attributes (the library sets the text attribute itself).
        zip_fileinfo memberInfo(std::time_t value)
        {
            std::tm const moment = Layout::ZipLocalTime(value);
            zip_fileinfo info{};
            info.tmz_date.tm_sec = static_cast<uInt>(moment.tm_sec);
            info.tmz_date.tm_min = static_cast<uInt>(moment.tm_min);
            info.tmz_date.tm_hour = static_cast<uInt>(moment.tm_hour);
            info.tmz_date.tm_mday = static_cast<uInt>(moment.tm_mday);
            info.tmz_date.tm_mon = static_cast<uInt>(moment.tm_mon);
            info.tmz_date.tm_year = static_cast<uInt>(moment.tm_year);
            return info;
        }

        // The library keeps (and never frees) a member's directory entry when
        // writing the member's local header fails, so a header that cannot fit
        // in the image is refused before the library is asked.
        bool localHeaderFits(ZipHandle const& handle, std::size_t nameLength)
        {
            if (handle.image == nullptr)
                return true;
            long long const position = handle.image->position();
            unsigned long long const header = Layout::LocalHeaderSize + nameLength;
            return position >= 0 && static_cast<unsigned long long>(position) <= handle.image->sizeLimit() &&
                   header <= handle.image->sizeLimit() - static_cast<unsigned long long>(position);
        }

        // The finished archive's size is one the layout's 32-bit fields hold.
        bool withinLargestArchive(ZipHandle const& handle)
        {
            if (handle.image != nullptr)
                return handle.image->size() <= Layout::LargestArchive;
            struct stat status {};
            return ::stat(handle.path.c_str(), &status) == 0 && status.st_size >= 0 &&
                   static_cast<unsigned long long>(status.st_size) <= Layout::LargestArchive;
        }

        ZipHandle* handleOf(zipFile zip, _ZipInMemoryFile* image, char const* path)
        {
            if (zip == nullptr)
                return nullptr;
            auto* handle = new ZipHandle;
            handle->zip = zip;
            handle->image = image;
            if (path != nullptr)
                handle->path = path;
            return handle;
        }

        // Opens the member unless a 65,536th, a name past 16 bits or an
        // earlier failure forbids it, before the library writes anything.
        bool openMember(void* opaque, char const* name, long const* time, bool raw)
        {
            auto* handle = static_cast<ZipHandle*>(opaque);
            if (handle == nullptr)
                return false;
            bool ok = !handle->failed && !handle->memberOpen && name != nullptr &&
                      std::strlen(name) <= Layout::LongestName && handle->members < Layout::MostMembers &&
                      localHeaderFits(*handle, std::strlen(name));
            if (ok)
            {
                zip_fileinfo const info =
                    memberInfo(time != nullptr ? static_cast<std::time_t>(*time) : WallClockNow());
                ok = zipOpenNewFileInZip2(handle->zip, name, &info, nullptr, Layout::ExtraFieldLength, nullptr,
                                          Layout::ExtraFieldLength, nullptr, Layout::Method, Layout::Level,
                                          raw ? 1 : 0) == ZIP_OK;
                ++handle->members;
            }
            handle->memberOpen = ok;
            handle->memberRaw = raw;
            handle->memberLength = 0;
            if (!ok)
                handle->failed = true;
            return ok;
        }
    }

    void* ZipOpen(_ZipInMemoryFile& image)
    {
        return handleOf(zipOpen2("", APPEND_STATUS_CREATE, nullptr, image), &image, nullptr);
    }

    void* ZipOpen(char const* path)
    {
        if (path == nullptr)
            return nullptr;
        return handleOf(zipOpen(path, APPEND_STATUS_CREATE), nullptr, path);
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
            ok = zipWriteInFileInZip(handle->zip, bytes + done, piece) == ZIP_OK;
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
        handle->memberOpen = false;
        bool const ok = zipCloseFileInZip(handle->zip) == ZIP_OK && !handle->failed;
        if (!ok)
            handle->failed = true;
        return ok;
    }

    bool ZipCloseRawMember(void* opaque, unsigned long long size, unsigned long crc)
    {
        auto* handle = static_cast<ZipHandle*>(opaque);
        if (handle == nullptr || !handle->memberOpen || !handle->memberRaw)
            return false;
        handle->memberOpen = false;
        // A size past 32 bits is never handed on: the library would give the
        // entry a zip64 field. The member is closed empty and the archive fails.
        bool const fits = size <= Layout::LargestMember;
        bool const ok = zipCloseFileInZipRaw(handle->zip, fits ? static_cast<uLong>(size) : 0,
                                             fits ? static_cast<uLong>(crc) : 0) == ZIP_OK &&
                        fits && !handle->failed;
        if (!ok)
            handle->failed = true;
        return ok;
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
        // A member left open was never finished: the archive fails.
        bool ok = zipClose(handle->zip, nullptr) == ZIP_OK && !handle->failed && !handle->memberOpen;
        ok = ok && withinLargestArchive(*handle);
        if (!ok)
        {
            if (handle->image != nullptr)
                handle->image->discard();
            else
                std::remove(handle->path.c_str());
        }
        delete handle;
        return ok;
    }
}
