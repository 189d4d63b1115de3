/*
 * Writes zip archives, reads them back by member name, and computes Adler-32 checksums and zlib
 * streams, over minizip and zlib. Callers hold an archive as an opaque pointer: ZipOpen yields a
 * ZipHandle on which members are opened, written and closed in turn until ZipClose, and UnZipOpen
 * yields an UnZipHandle that lives until UnZipClose. A failed write marks the ZipHandle, and
 * ZipClose then throws the whole archive away. Archives on disk are read through an ArchiveFile,
 * whose function table and own position serve the library's file callbacks.
 */
#include "common/archive/Compression.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include "common/archive/ArchiveFiles.h"
#include "common/time/WallClock.h"

namespace Common::Compression
{
    namespace
    {
        // The state of one archive being written. The functions cast it back from a void pointer
        // without a check, so an UnZipHandle must not be passed to them.
        struct ZipHandle
        {
            zipFile zip = nullptr;
            _ZipInMemoryFile* image = nullptr;   // null for an archive on disk
            std::string path;
            // Once true it stays true: later opens and writes are refused and ZipClose returns
            // false, so one bad member cannot end up in an archive that looks finished.
            bool failed = false;
            bool memberOpen = false;             // between opening a member and closing it
            bool memberRaw = false;              // its bytes are deflate data already
            // Stays at or below 0xFFFFFFFF, which ZipWriteMember relies on when it subtracts it
            // from that limit.
            unsigned long long memberLength = 0;  // the open member's bytes so far
        };

        // An archive file on disk, read through a descriptor of its own at
        // a position of its own (pread), so that two handles on one file
        // never disturb each other; always through the functions it was
        // opened with.
        struct ArchiveFile
        {
            ArchiveFileFunctions const* functions = nullptr;
            int descriptor = -1;
            unsigned long long size = 0;
            unsigned long long position = 0;
            bool failed = false;
        };

        // One archive being read. The library keeps a current member for each handle, which
        // lookups and listings move, so a second reader needs a handle of its own
        // (UnZipOpenAgain).
        struct UnZipHandle
        {
            unzFile unzip = nullptr;
            unsigned long long archiveSize = 0;
            std::unique_ptr<ArchiveFile> file;   // null for an image in memory
        };

        // Deflate never expands data more than about 1032 to 1.
        constexpr unsigned long long MaxDeflateRatio = 1032;

        // The piece in which members are inflated for UnZipReadPieces.
        constexpr unsigned int ReadPiece = 65536;

        // A descriptor for reading the regular file at path, or -1. Anything
        // else (a pipe, a device node, a folder, a socket) is refused before
        // it is opened, and once more on the descriptor (it may have been
        // swapped in between): opening it could block or reach a device.
        int openRegularFile(ArchiveFileFunctions const& functions, char const* path, unsigned long long& size)
        {
            struct stat status {};
            if (functions.stat(path, status) != 0 || !S_ISREG(status.st_mode))
                return -1;
            int const descriptor = functions.open(path);
            if (descriptor < 0)
                return -1;
            if (functions.fstat(descriptor, status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0)
            {
                functions.close(descriptor);
                return -1;
            }
            // Taken from the open descriptor and not from the path, so it is the size of the file
            // that will really be read.
            size = static_cast<unsigned long long>(status.st_size);
            return descriptor;
        }

        // The zip library's file callbacks over an ArchiveFile (the opaque
        // pointer, which is also the stream handle).
        voidpf ZCALLBACK archiveOpen(voidpf opaque, void const*, int mode)
        {
            auto* file = static_cast<ArchiveFile*>(opaque);
            // A mode with the write bit set no longer equals READ after the filter, and the
            // library's open then fails.
            bool const readOnly = (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ;
            return file != nullptr && file->descriptor >= 0 && readOnly ? file : nullptr;
        }

        // Goes on across short reads. A count below size means the end of the file or an error;
        // archiveError tells the two apart.
        uLong ZCALLBACK archiveRead(voidpf, voidpf stream, void* buffer, uLong size)
        {
            auto* file = static_cast<ArchiveFile*>(stream);
            if (file == nullptr || buffer == nullptr)
                return 0;
            uLong done = 0;
            while (done < size)
            {
                long const got = file->functions->readAt(file->descriptor, static_cast<char*>(buffer) + done,
                                                         size - done, static_cast<off_t>(file->position));
                // A signal cut the call off before it read anything: the same offset is asked for
                // again.
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0)
                    file->failed = true;
                if (got <= 0)
                    break;
                done += static_cast<uLong>(got);
                file->position += static_cast<unsigned long long>(got);
            }
            return done;
        }

        uLong ZCALLBACK archiveWrite(voidpf, voidpf, void const*, uLong)
        {
            return 0;
        }

        ZPOS64_T ZCALLBACK archiveTell(voidpf, voidpf stream)
        {
            auto* file = static_cast<ArchiveFile*>(stream);
            return file == nullptr ? static_cast<ZPOS64_T>(-1) : file->position;
        }

        // Sets the position without touching the descriptor. In a file of 1000 bytes, SEEK_END
        // with offset 0 gives 1000, which archiveTell then reports as the archive's size.
        long ZCALLBACK archiveSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
        {
            auto* file = static_cast<ArchiveFile*>(stream);
            if (file == nullptr)
                return -1;
            unsigned long long base = 0;
            if (origin == ZLIB_FILEFUNC_SEEK_CUR)
                base = file->position;
            else if (origin == ZLIB_FILEFUNC_SEEK_END)
                base = file->size;
            else if (origin != ZLIB_FILEFUNC_SEEK_SET)
                return -1;
            file->position = base + offset;
            return 0;
        }

        int ZCALLBACK archiveClose(voidpf, voidpf stream)
        {
            auto* file = static_cast<ArchiveFile*>(stream);
            if (file == nullptr || file->descriptor < 0)
                return -1;
            file->functions->close(file->descriptor);
            file->descriptor = -1;
            return 0;
        }

        int ZCALLBACK archiveError(voidpf, voidpf stream)
        {
            auto* file = static_cast<ArchiveFile*>(stream);
            return file == nullptr || file->failed ? 1 : 0;
        }

        // An unzip handle over the open descriptor (taken over: closed on
        // failure and when the handle is closed); null when the file is no
        // archive.
        UnZipHandle* openArchiveFile(ArchiveFileFunctions const& files, int descriptor, unsigned long long size)
        {
            // On the heap, because the library keeps its address as opaque; moving the unique_ptr
            // into the handle later does not move the object.
            auto file = std::make_unique<ArchiveFile>();
            file->functions = &files;
            file->descriptor = descriptor;
            file->size = size;
            zlib_filefunc64_def functions{};
            functions.zopen64_file = archiveOpen;
            functions.zread_file = archiveRead;
            functions.zwrite_file = archiveWrite;
            functions.ztell64_file = archiveTell;
            functions.zseek64_file = archiveSeek;
            functions.zclose_file = archiveClose;
            functions.zerror_file = archiveError;
            functions.opaque = file.get();
            // The empty path goes unused: archiveOpen takes the file from opaque. Opening makes
            // the library look for the end record, so a file without one yields null here.
            unzFile unzip = unzOpen2_64("", &functions);
            if (unzip == nullptr)
            {
                // The library may have closed the file through archiveClose before giving up,
                // which leaves -1 here. Closing the same number twice could hit a descriptor
                // opened elsewhere in the meantime.
                if (file->descriptor >= 0)
                    files.close(file->descriptor);
                return nullptr;
            }
            auto* handle = new UnZipHandle;
            handle->unzip = unzip;
            handle->archiveSize = size;
            handle->file = std::move(file);
            return handle;
        }

        // The broken-down local time of the value, clamped to what a zip
        // date can hold (1980-01-01 00:00:00 to 2107-12-31 23:59:59); all
        // zero when the conversion fails.
        tm_zip zipDate(std::time_t value)
        {
            tm_zip date{};
            std::tm local{};
            if (localtime_r(&value, &local) == nullptr)
                return date;
            // tm_year counts from 1900, so 80 is 1980 and 207 is 2107. A date in 1975 gives 75 and
            // becomes 1980-01-01; month and time are zero already.
            if (local.tm_year < 80)
            {
                date.tm_mday = 1;
                date.tm_year = 80;
                return date;
            }
            if (local.tm_year > 207)
            {
                date.tm_sec = 59;
                date.tm_min = 59;
                date.tm_hour = 23;
                date.tm_mday = 31;
                date.tm_mon = 11;
                date.tm_year = 207;
                return date;
            }
            date.tm_sec = static_cast<uInt>(local.tm_sec > 59 ? 59 : local.tm_sec);
            date.tm_min = static_cast<uInt>(local.tm_min);
            date.tm_hour = static_cast<uInt>(local.tm_hour);
            date.tm_mday = static_cast<uInt>(local.tm_mday);
            date.tm_mon = static_cast<uInt>(local.tm_mon);
            date.tm_year = static_cast<uInt>(local.tm_year);
            return date;
        }

        // The library keeps (and never frees) a member's directory entry when
        // writing the member's local header fails, so a header that cannot fit
        // in the image is refused before the library is asked.
        bool localHeaderFits(ZipHandle const& handle, std::size_t nameLength)
        {
            if (handle.image == nullptr)
                return true;
            long long position = handle.image->position();
            // A local header is 30 fixed bytes and then the name; openMember asks for no extra
            // field. With a limit of 130, a position of 100 and a 10-byte name, 40 bytes are
            // needed and 30 are left, so the member is refused.
            unsigned long long const header = 30 + nameLength;
            return position >= 0 && static_cast<unsigned long long>(position) <= handle.image->sizeLimit() &&
                   header <= handle.image->sizeLimit() - static_cast<unsigned long long>(position);
        }

        // Makes the named member the handle's current one, which the calls after it work on. The 1
        // asks for a case-sensitive match, so "A.txt" does not find "a.txt".
        bool locate(UnZipHandle* handle, char const* name)
        {
            return handle != nullptr && name != nullptr && unzLocateFile(handle->unzip, name, 1) == UNZ_OK;
        }

        // The current member's stated sizes are ones its archive can hold.
        bool plausible(UnZipHandle const& handle, unz_file_info const& info)
        {
            if (info.compressed_size > handle.archiveSize)
                return false;
            if (info.compression_method == 0)
                return info.uncompressed_size == info.compressed_size;
            // The added MaxDeflateRatio leaves room for tiny members: 10 compressed bytes may
            // claim up to 10 * 1032 + 1032 = 11352. For a larger claim UnZipTell gives no size.
            if (info.compression_method == Z_DEFLATED)
                return info.uncompressed_size <= info.compressed_size * MaxDeflateRatio + MaxDeflateRatio;
            return false;
        }
    }

    // The image stays the caller's and must outlive the handle, since ZipClose may still discard
    // it.
    void* ZipOpen(_ZipInMemoryFile& image)
    {
        zipFile zip = zipOpen2("", APPEND_STATUS_CREATE, nullptr, image);
        if (zip == nullptr)
            return nullptr;
        auto* handle = new ZipHandle;
        handle->zip = zip;
        handle->image = &image;
        return handle;
    }

    void* ZipOpen(char const* path)
    {
        if (path == nullptr)
            return nullptr;
        zipFile zip = zipOpen(path, APPEND_STATUS_CREATE);
        if (zip == nullptr)
            return nullptr;
        auto* handle = new ZipHandle;
        handle->zip = zip;
        handle->path = path;
        return handle;
    }

    namespace
    {
        // A refusal marks the handle as failed, also when another member is still open, so
        // ZipClose reports it even if the caller ignores this result.
        bool openMember(void* opaque, char const* name, long const* time, bool raw)
        {
            auto* handle = static_cast<ZipHandle*>(opaque);
            if (handle == nullptr)
                return false;
            bool ok = !handle->failed && !handle->memberOpen && name != nullptr && std::strlen(name) <= 0xFFFF &&
                      localHeaderFits(*handle, std::strlen(name));
            if (ok)
            {
                zip_fileinfo info{};
                info.tmz_date = zipDate(time != nullptr ? static_cast<std::time_t>(*time) : WallClockNow());
                // With raw set the library stores the bytes as they come and marks them as
                // deflated; without it, it compresses them itself.
                ok = zipOpenNewFileInZip2(handle->zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                          Z_DEFAULT_COMPRESSION, raw ? 1 : 0) == ZIP_OK;
            }
            handle->memberOpen = ok;
            handle->memberRaw = raw;
            handle->memberLength = 0;
            if (!ok)
                handle->failed = true;
            return ok;
        }
    }

    bool ZipOpenMember(void* opaque, char const* name, long const* time)
    {
        return openMember(opaque, name, time, false);
    }

    bool ZipOpenRawMember(void* opaque, char const* name, long const* time)
    {
        return openMember(opaque, name, time, true);
    }

    // Ends a member whose bytes were deflated beforehand. The library never sees the plain data,
    // so the caller states its uncompressed size and its CRC-32.
    bool ZipCloseRawMember(void* opaque, unsigned long long size, unsigned long crc)
    {
        auto* handle = static_cast<ZipHandle*>(opaque);
        if (handle == nullptr || !handle->memberOpen || !handle->memberRaw)
            return false;
        // Cleared before the close is tried, so the member counts as closed whatever the outcome
        // and is not closed twice.
        handle->memberOpen = false;
        bool ok = size <= 0xFFFFFFFFull &&
                  zipCloseFileInZipRaw(handle->zip, static_cast<uLong>(size), static_cast<uLong>(crc)) == ZIP_OK &&
                  !handle->failed;
        if (!ok)
            handle->failed = true;
        return ok;
    }

    // May be called several times for one member; the pieces join up. A write with no open member
    // fails the whole archive.
    bool ZipWriteMember(void* opaque, void const* data, unsigned long long length)
    {
        auto* handle = static_cast<ZipHandle*>(opaque);
        if (handle == nullptr)
            return false;
        // Written as a subtraction so that no sum can overflow: with 0xFFFFFFF0 bytes in the
        // member, 15 more are taken and 16 are refused.
        bool ok = handle->memberOpen && !handle->failed && (data != nullptr || length == 0) &&
                  length <= 0xFFFFFFFFull - handle->memberLength;
        auto const* bytes = static_cast<unsigned char const*>(data);
        for (unsigned long long done = 0; ok && done < length;)
        {
            unsigned long long left = length - done;
            // The library takes a 32-bit count: 2.5 GiB go out as 1, 1 and 0.5 GiB.
            unsigned int piece = left > (1u << 30) ? (1u << 30) : static_cast<unsigned int>(left);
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
        bool ok = zipCloseFileInZip(handle->zip) == ZIP_OK && !handle->failed;
        if (!ok)
            handle->failed = true;
        return ok;
    }

    bool ZipWrite(void* opaque, char const* name, long const* time, _ZipDataStream const& data)
    {
        auto* handle = static_cast<ZipHandle*>(opaque);
        if (handle == nullptr)
            return false;
        if (data.length > 0xFFFFFFFFull || (data.data == nullptr && data.length != 0))
        {
            handle->failed = true;
            return false;
        }
        bool ok = ZipOpenMember(handle, name, time);
        ok = ok && ZipWriteMember(handle, data.data, data.length);
        // The close stands first so that it runs even after a failed write. When the open failed
        // there is no open member, and the close returns false by itself.
        return ZipCloseMember(handle) && ok;
    }

    // Writes the archive's directory and frees the handle on both outcomes, so the pointer must
    // not be used again.
    bool ZipClose(void* opaque)
    {
        auto* handle = static_cast<ZipHandle*>(opaque);
        if (handle == nullptr)
            return false;
        // A member left open was never finished: the archive fails.
        bool ok = zipClose(handle->zip, nullptr) == ZIP_OK && !handle->failed && !handle->memberOpen;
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

    void* UnZipOpen(char const* path)
    {
        if (path == nullptr)
            return nullptr;
        ArchiveFileFunctions const* const functions = ArchiveFiles();
        if (functions == nullptr)
        {
            errno = ENOSYS;
            return nullptr;
        }
        unsigned long long size = 0;
        int const descriptor = openRegularFile(*functions, path, size);
        if (descriptor < 0)
            return nullptr;
        return openArchiveFile(*functions, descriptor, size);
    }

    // A second reader of the same open file, even if its path now names another one. It has its
    // own descriptor and position, so either handle may be closed first. Null for an archive in
    // memory, which has no descriptor.
    void* UnZipOpenAgain(void* opaque)
    {
        auto* handle = static_cast<UnZipHandle*>(opaque);
        if (handle == nullptr || !handle->file || handle->file->descriptor < 0)
            return nullptr;
        ArchiveFileFunctions const& functions = *handle->file->functions;
        int const descriptor = functions.duplicate(handle->file->descriptor);
        if (descriptor < 0)
            return nullptr;
        return openArchiveFile(functions, descriptor, handle->file->size);
    }

    void* UnZipOpen(_ZipInMemoryFile& image)
    {
        unzFile unzip = unzOpen2("", image);
        if (unzip == nullptr)
            return nullptr;
        auto* handle = new UnZipHandle;
        handle->unzip = unzip;
        handle->archiveSize = image.size();
        return handle;
    }

    bool UnZipTell(void* opaque, char const* name, unsigned long* size)
    {
        auto* handle = static_cast<UnZipHandle*>(opaque);
        if (!locate(handle, name))
            return false;
        unz_file_info info{};
        if (unzGetCurrentFileInfo(handle->unzip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            !plausible(*handle, info))
            return false;
        if (size != nullptr)
            *size = info.uncompressed_size;
        return true;
    }

    // Reads from the member's start until the buffer is full or the member ends. A shorter member
    // still returns true and leaves the rest of the buffer as it was.
    bool UnZipRead(void* opaque, char const* name, _ZipDataStream const& buffer)
    {
        auto* handle = static_cast<UnZipHandle*>(opaque);
        if (!locate(handle, name) || (buffer.data == nullptr && buffer.length > 0))
            return false;
        if (unzOpenCurrentFile(handle->unzip) != UNZ_OK)
            return false;
        bool ok = true;
        unsigned long long done = 0;
        while (ok && done < buffer.length)
        {
            unsigned long long left = buffer.length - done;
            unsigned int piece = left > (1u << 30) ? (1u << 30) : static_cast<unsigned int>(left);
            int read = unzReadCurrentFile(handle->unzip, buffer.data + done, piece);
            if (read < 0)
                ok = false;
            else if (read == 0)
                break;
            else
                done += static_cast<unsigned long long>(read);
        }
        if (unzCloseCurrentFile(handle->unzip) != UNZ_OK)
            ok = false;
        return ok;
    }

    // Inflates through one buffer: a member of 150000 bytes reaches take as 65536, 65536 and
    // 18928. The buffer is used again, so take must copy what it keeps. Pieces are handed over
    // before the CRC is checked, so they count only once the result is true. An empty member
    // returns true without a call to take.
    bool UnZipReadPieces(void* opaque, char const* name,
                         std::function<bool(unsigned char const* bytes, std::size_t count)> const& take)
    {
        auto* handle = static_cast<UnZipHandle*>(opaque);
        unz_file_info64 info{};
        if (!locate(handle, name) ||
            unzGetCurrentFileInfo64(handle->unzip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        if (unzOpenCurrentFile(handle->unzip) != UNZ_OK)
            return false;
        std::unique_ptr<unsigned char[]> piece(new unsigned char[ReadPiece]);
        bool ok = true;
        unsigned long long done = 0;
        for (;;)
        {
            int const read = unzReadCurrentFile(handle->unzip, piece.get(), ReadPiece);
            if (read < 0)
                ok = false;
            if (read <= 0)
                break;
            done += static_cast<unsigned long long>(read);
            if (!take(piece.get(), static_cast<std::size_t>(read)))
            {
                ok = false;
                break;
            }
        }
        // The library checks the CRC only of a member read to its stated
        // end; a stream that ends before it is as damaged as a wrong CRC.
        if (unzCloseCurrentFile(handle->unzip) != UNZ_OK)
            ok = false;
        return ok && done == info.uncompressed_size;
    }

    namespace
    {
        // Goes by the name first, then the Unix mode, then the MS-DOS attribute. A trailing slash
        // makes a folder whatever the attributes say.
        ZipEntryKind entryKind(std::string const& name, unz_file_info64 const& info)
        {
            constexpr unsigned long MsDosFolder = 0x10;
            constexpr unsigned MadeOnUnix = 3;
            // Entries made on Unix keep their mode in the upper 16 bits: 0xA1FF0000 gives 0xA1FF,
            // whose type bits 0xA000 are S_IFLNK, a link.
            unsigned long const mode = (info.external_fa >> 16) & S_IFMT;
            if (!name.empty() && name.back() == '/')
                return ZipEntryKind::Folder;
            // The high byte of the version names the system that made the entry. A mode without
            // type bits says nothing, so the MS-DOS attribute decides then.
            if ((info.version >> 8) == MadeOnUnix && mode != 0)
            {
                if (S_ISLNK(mode))
                    return ZipEntryKind::Link;
                if (S_ISDIR(mode))
                    return ZipEntryKind::Folder;
                if (!S_ISREG(mode))
                    return ZipEntryKind::Other;
            }
            return (info.external_fa & MsDosFolder) != 0 ? ZipEntryKind::Folder : ZipEntryKind::PlainFile;
        }
    }

    // UnZipForEachEntry returns the library's status as it is, so the two values must agree or a
    // full listing would look like an error.
    static_assert(UnZipEndOfList == UNZ_END_OF_LIST_OF_FILE);

    // Walks the directory in its order and returns how the walk ended: UnZipEndOfList after the
    // last entry, UNZ_OK when take stopped it, another value for an error. UNZ_OK therefore does
    // not mean a complete listing.
    int UnZipForEachEntry(void* opaque, std::function<bool(ZipEntryInfo const& entry)> const& take)
    {
        auto* handle = static_cast<UnZipHandle*>(opaque);
        if (handle == nullptr)
            return UNZ_PARAMERROR;
        constexpr std::size_t LongestName = 0xFFFF;
        std::unique_ptr<char[]> name(new char[LongestName + 1]);
        int status = unzGoToFirstFile(handle->unzip);
        while (status == UNZ_OK)
        {
            unz_file_info64 info{};
            status = unzGetCurrentFileInfo64(handle->unzip, &info, name.get(), LongestName + 1, nullptr, 0, nullptr, 0);
            if (status != UNZ_OK)
                break;
            ZipEntryInfo entry;
            // Built from the stated length and not up to the first zero, so a name with a zero
            // byte inside stays whole.
            entry.name.assign(name.get(), info.size_filename < LongestName ? info.size_filename : LongestName);
            entry.kind = entryKind(entry.name, info);
            if (!take(entry))
                return UNZ_OK;
            // Goes on from the library's current member. If take read another member through the
            // same handle, the walk would continue after that one.
            status = unzGoToNextFile(handle->unzip);
        }
        return status;
    }

    ArchiveEnd UnZipCheckEnd(char const* path)
    {
        ArchiveFileFunctions const* const functions = ArchiveFiles();
        unsigned long long size = 0;
        int const descriptor = path == nullptr || functions == nullptr ? -1 : openRegularFile(*functions, path, size);
        if (descriptor < 0)
            return ArchiveEnd::NotAnArchive;
        ArchiveFile file;
        file.functions = functions;
        file.descriptor = descriptor;
        file.size = size;
        // The end record: its signature, 16 bytes of fields, then the
        // comment's length; the comment follows.
        constexpr unsigned long long Record = 22;
        // The comment's length has 16 bits, so a record that ends the file starts within the last
        // 22 + 65535 = 65557 bytes.
        constexpr unsigned long long Tail = Record + 0xFFFF;
        char head[4] = {};
        bool const beginsAsZip = archiveRead(nullptr, &file, head, sizeof head) == sizeof head &&
                                 std::memcmp(head, "PK\3\4", 4) == 0;
        unsigned long long const length = size < Tail ? size : Tail;
        std::string tail(length, '\0');
        file.position = size - length;
        bool const read = archiveRead(nullptr, &file, tail.data(), length) == length;
        functions->close(descriptor);
        if (!read)
            return ArchiveEnd::NotAnArchive;
        bool extended = false;
        bool cut = false;
        // Searches backwards, since the signature may also occur inside the comment or in member
        // data. The test for 0 keeps at - 1 from wrapping around to npos, which would start the
        // search over.
        for (std::size_t at = length < 4 ? std::string::npos : tail.rfind("PK\5\6"); at != std::string::npos;
             at = at == 0 ? std::string::npos : tail.rfind("PK\5\6", at - 1))
        {
            // Tested first, as reading bytes 20 and 21 of a partial record would run past the
            // string.
            if (at + Record > length)
            {
                cut = true;
                continue;
            }
            // Little-endian: the bytes 0x34 0x12 give 0x1234 = 4660.
            unsigned long long const comment = static_cast<unsigned char>(tail[at + 20]) |
                                               static_cast<unsigned long long>(static_cast<unsigned char>(tail[at + 21]))
                                                   << 8;
            // In a file of 122 bytes with the record at 100 and no comment, 100 + 22 + 0 = 122:
            // Whole. A stated comment of 10 bytes would reach 132, so the file was cut. With 5
            // bytes appended the record still ends at 122, short of 127, so the file was extended.
            if (at + Record + comment == length)
                return ArchiveEnd::Whole;
            if (at + Record + comment > length)
                cut = true;
            else
                extended = true;
        }
        // A record that runs past the end outweighs others that stop before it. A file that begins
        // as a zip but has no complete record has lost its end.
        if (cut || (!extended && beginsAsZip))
            return ArchiveEnd::CutShort;
        return extended ? ArchiveEnd::Extended : ArchiveEnd::NotAnArchive;
    }

    // After an error names holds the entries read up to there. A full listing returns
    // UnZipEndOfList, not UNZ_OK.
    int UnZipListFiles(void* opaque, Common::list<std::string>& names)
    {
        names.clear();
        // Names are kept to 1024 bytes, as the listing always did.
        return UnZipForEachEntry(opaque, [&](ZipEntryInfo const& entry) {
            names.push_back(entry.name.substr(0, 1024));
            return true;
        });
    }

    void UnZipClose(void* opaque)
    {
        auto* handle = static_cast<UnZipHandle*>(opaque);
        if (handle == nullptr)
            return;
        // Before the delete, because unzClose calls archiveClose on the ArchiveFile that the
        // handle owns.
        unzClose(handle->unzip);
        delete handle;
    }

    // Null data gives 1, the value of no bytes, whatever length says. The single byte 0x61 makes
    // both halves 98, so the result is 0x00620062.
    unsigned int GenerateChecksum(unsigned char* data, unsigned int length)
    {
        if (data == nullptr)
            return static_cast<unsigned int>(adler32(0L, Z_NULL, 0));
        return static_cast<unsigned int>(adler32(adler32(0L, Z_NULL, 0), data, length));
    }

    unsigned int UpdateChecksum(unsigned int checksum, unsigned char const* data, std::size_t length)
    {
        uLong value = checksum;
        while (data != nullptr && length > 0)
        {
            // adler32 takes a 32-bit count, so longer data goes in pieces, each result being the
            // next start value.
            uInt const piece = length > (1u << 30) ? (1u << 30) : static_cast<uInt>(length);
            value = adler32(value, data, piece);
            data += piece;
            length -= piece;
        }
        return static_cast<unsigned int>(value);
    }

    unsigned int GenerateChecksum(char const* path)
    {
        if (path == nullptr)
            return 0;
        std::FILE* file = std::fopen(path, "rb");
        if (file == nullptr)
            return 0;
        long long size = 0;
        if (fseeko(file, 0, SEEK_END) == 0)
            size = ftello(file);
        if (size <= 0 || fseeko(file, 0, SEEK_SET) != 0)
        {
            std::fclose(file);
            return 0;
        }
        // Read in pieces: the same checksum, without holding the whole file.
        uLong checksum = adler32(0L, Z_NULL, 0);
        unsigned long long left = static_cast<unsigned long long>(size);
        unsigned long long total = 0;
        std::unique_ptr<unsigned char[]> piece(new unsigned char[65536]);
        while (left > 0)
        {
            std::size_t want = left > 65536 ? 65536 : static_cast<std::size_t>(left);
            std::size_t got = std::fread(piece.get(), 1, want, file);
            if (got == 0)
                break;
            checksum = adler32(checksum, piece.get(), static_cast<uInt>(got));
            total += got;
            left -= got;
        }
        std::fclose(file);
        // 0 stands for failure, as even no bytes at all would give the Adler-32 value 1.
        return total == 0 ? 0 : static_cast<unsigned int>(checksum);
    }
}

namespace Common::Compression
{
    namespace
    {
        // Takes the whole stream into memory. zlib reads straight from this string, so callers
        // keep it until their z_stream is ended.
        std::string readAll(Common::InputStream& in)
        {
            std::string text;
            in << Common::InputStream::readBuffer >> text;
            return text;
        }
    }

    // Output goes to out while compressing, so after a false result out may already hold part of a
    // stream. Empty input still gives a valid stream, since the first step already finishes.
    bool deflate(Common::shared_ptr<Common::InputStream> in, Common::shared_ptr<Common::OutputStream> out)
    {
        if (!in || !out)
            return false;
        constexpr unsigned int chunk = 65536;
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[chunk]());
        z_stream stream{};
        if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
            return false;
        std::string input = readAll(*in);
        auto* next = reinterpret_cast<unsigned char*>(input.data());
        unsigned long long left = input.size();
        bool ok = true;
        int status = Z_OK;
        // Feeds the input in pieces that fit zlib's 32-bit counts, then
        // finishes; every step's output goes to out at once.
        while (ok)
        {
            if (stream.avail_in == 0 && left > 0)
            {
                unsigned int piece = left > (1u << 30) ? (1u << 30) : static_cast<unsigned int>(left);
                stream.next_in = next;
                stream.avail_in = piece;
                next += piece;
                left -= piece;
            }
            // Z_FINISH says that avail_in is the last input. left never grows again, so once given
            // it is given on each later step, as zlib demands.
            int flush = (left == 0) ? Z_FINISH : Z_NO_FLUSH;
            stream.next_out = buffer.get();
            stream.avail_out = chunk;
            // The :: is needed: a plain deflate would find the function being defined here.
            status = ::deflate(&stream, flush);
            if (status == Z_STREAM_ERROR || (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR))
            {
                ok = false;
                break;
            }
            unsigned long produced = chunk - stream.avail_out;
            if (produced > 0)
                out->Accept(reinterpret_cast<char const*>(buffer.get()), produced);
            if (status == Z_STREAM_END)
                break;
        }
        if (deflateEnd(&stream) != Z_OK)
            ok = false;
        return ok && status == Z_STREAM_END;
    }

    bool inflate(Common::shared_ptr<Common::InputStream> in, Common::shared_ptr<Common::OutputStream> out)
    {
        if (!in || !out)
            return false;
        std::string input = readAll(*in);
        // avail_in has 32 bits and is filled in one go here. Nothing needs freeing before
        // inflateInit.
        if (input.size() > 0xFFFFFFFFull)
            return false;
        z_stream stream{};
        if (inflateInit(&stream) != Z_OK)
            return false;
        stream.next_in = reinterpret_cast<unsigned char*>(input.data());
        stream.avail_in = static_cast<unsigned int>(input.size());
        // The output is gathered in pieces (memory in proportion to what the
        // data really holds) and passed on only once the stream has ended
        // within the limit.
        constexpr unsigned int chunk = 65536;
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[chunk]);
        std::string output;
        int status = Z_OK;
        // Data that stops short makes zlib return Z_BUF_ERROR once it can go no further, which
        // ends the loop and counts as failure.
        while (status == Z_OK)
        {
            stream.next_out = buffer.get();
            stream.avail_out = chunk;
            status = ::inflate(&stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END)
                break;
            unsigned long produced = chunk - stream.avail_out;
            // output never exceeds InflateLimit, so the subtraction cannot wrap; output of exactly
            // the limit is accepted. The status set below makes ok false.
            if (produced > InflateLimit - output.size())
            {
                status = Z_BUF_ERROR;
                break;
            }
            output.append(reinterpret_cast<char const*>(buffer.get()), produced);
        }
        bool ok = status == Z_STREAM_END;
        if (inflateEnd(&stream) != Z_OK)
            ok = false;
        if (ok)
            out->Accept(output.data(), output.size());
        return ok;
    }
}
