/*
 * Gives member lookup, reading and listing over minizip's current-member model. Opening a path
 * wraps one descriptor in an ArchiveFile and hands minizip a table of callbacks that work on it;
 * opening an image lets the image supply its own callbacks. Either way the caller gets a
 * UnZipHandle as a void pointer, which the other functions cast back. Lookups and walks both move
 * the one current member inside the library's handle, so calls on the same handle depend on each
 * other's position and must not be interleaved.
 */
#include "common/archive/ZipReader.h"

#include <cerrno>
#include <memory>

#include <unzip.h>
#include <zlib.h>

#include "common/archive/ArchiveFiles.h"

namespace Common::Compression
{
    namespace
    {
        // An archive file on disk, read through a descriptor of its own at
        // a position of its own (pread); always through the functions it was
        // opened with.
        struct ArchiveFile
        {
            ArchiveFileFunctions const* functions = nullptr;
            // Becomes -1 again once archiveClose has run, which is how UnZipOpen tells whether the
            // library has already closed it.
            int descriptor = -1;
            // Filled once at opening; seeks from the end and the size checks on members both count
            // from it.
            unsigned long long size = 0;
            unsigned long long position = 0;
            // Set by a failed read and never cleared, so archiveError goes on reporting it for as
            // long as the archive is open.
            bool failed = false;
        };

        // What the opaque pointer of the public functions points to. It owns both the library's
        // handle and the ArchiveFile that the library's callbacks use, so the library must be
        // closed before this is deleted.
        struct UnZipHandle
        {
            unzFile unzip = nullptr;
            // The ceiling for a member's stated compressed size in plausible().
            unsigned long long archiveSize = 0;
            std::unique_ptr<ArchiveFile> file;   // null for an image in memory
        };

        // Deflate never expands data more than about 1032 to 1.
        constexpr unsigned long long MaxDeflateRatio = 1032;

        // The zip library's file callbacks over an ArchiveFile (the opaque
        // pointer, which is also the stream handle).
        voidpf ZCALLBACK archiveOpen(voidpf opaque, void const*, int mode)
        {
            // Nothing is opened here: UnZipOpen already holds the descriptor, so the name is
            // ignored and the opaque pointer is handed back as the stream. A mode that includes
            // writing is refused.
            auto* file = static_cast<ArchiveFile*>(opaque);
            bool const readOnly = (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ;
            return file != nullptr && file->descriptor >= 0 && readOnly ? file : nullptr;
        }

        // Reads until the request is filled, the file ends or a read fails, and returns the bytes
        // obtained. A short count alone does not tell the end of the file from an error;
        // archiveError does.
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
                // A read interrupted by a signal has moved nothing, so it is simply tried again.
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0)
                    file->failed = true;
                if (got <= 0)
                    break;
                // Both advance by what was really read, so the next pass asks only for the rest.
                // With 100 bytes wanted and 60 obtained, it asks for 40 at a position 60 further
                // on.
                done += static_cast<uLong>(got);
                file->position += static_cast<unsigned long long>(got);
            }
            return done;
        }

        // Fills the table's write slot; archives are only read here, so it reports that no bytes
        // were written.
        uLong ZCALLBACK archiveWrite(voidpf, voidpf, void const*, uLong)
        {
            return 0;
        }

        ZPOS64_T ZCALLBACK archiveTell(voidpf, voidpf stream)
        {
            auto* file = static_cast<ArchiveFile*>(stream);
            return file == nullptr ? static_cast<ZPOS64_T>(-1) : file->position;
        }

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
            // Only the position changes, since each read passes its own offset. A target past the
            // end is not refused here; it shows as a short read later.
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

        // On success the member found becomes the library's current one, which the info and open
        // calls after it act on. The 1 asks for a case-sensitive comparison.
        bool locate(UnZipHandle* handle, char const* name)
        {
            return handle != nullptr && name != nullptr && unzLocateFile(handle->unzip, name, 1) == UNZ_OK;
        }

        // The current member's stated sizes are ones its archive can hold.
        bool plausible(UnZipHandle const& handle, unz_file_info const& info)
        {
            // Checked first, which also keeps the product below small enough for 64 bits.
            if (info.compressed_size > handle.archiveSize)
                return false;
            if (info.compression_method == 0)
                return info.uncompressed_size == info.compressed_size;
            // The added MaxDeflateRatio leaves room for very short streams: 10 compressed bytes
            // may state up to 10 * 1032 + 1032 = 11,352 bytes.
            if (info.compression_method == Z_DEFLATED)
                return info.uncompressed_size <= info.compressed_size * MaxDeflateRatio + MaxDeflateRatio;
            return false;
        }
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
        // On the heap because the callbacks keep its raw address; moving the unique_ptr into the
        // handle later leaves that address unchanged.
        auto file = std::make_unique<ArchiveFile>();
        file->functions = functions;
        file->descriptor = OpenRegularFile(*functions, path, file->size);
        if (file->descriptor < 0)
            return nullptr;
        zlib_filefunc64_def callbacks{};
        callbacks.zopen64_file = archiveOpen;
        callbacks.zread_file = archiveRead;
        callbacks.zwrite_file = archiveWrite;
        callbacks.ztell64_file = archiveTell;
        callbacks.zseek64_file = archiveSeek;
        callbacks.zclose_file = archiveClose;
        callbacks.zerror_file = archiveError;
        callbacks.opaque = file.get();
        // The library copies the callback table, so a local one is enough. The name is empty
        // because archiveOpen ignores it.
        unzFile unzip = unzOpen2_64("", &callbacks);
        if (unzip == nullptr)
        {
            // When the library rejects the content it may already have called archiveClose.
            // Closing only a descriptor still marked open avoids closing the same number twice.
            if (file->descriptor >= 0)
                functions->close(file->descriptor);
            return nullptr;
        }
        auto* handle = new UnZipHandle;
        handle->unzip = unzip;
        handle->archiveSize = file->size;
        handle->file = std::move(file);
        return handle;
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
        // A null size turns the call into a test that the member exists with plausible sizes.
        if (size != nullptr)
            *size = info.uncompressed_size;
        return true;
    }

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
            // At most 1 GiB per call, so that the count fits the int the library returns. A 2.5
            // GiB buffer takes pieces of at most 1 GiB, however many calls that needs.
            unsigned int piece = left > (1u << 30) ? (1u << 30) : static_cast<unsigned int>(left);
            int read = unzReadCurrentFile(handle->unzip, buffer.data + done, piece);
            if (read < 0)
                ok = false;
            else if (read == 0)
                break;
            else
                done += static_cast<unsigned long long>(read);
        }
        // Closed even after a failed read. The library compares the checksum here, and only when
        // the member was read to its end, so a buffer shorter than the member gets its bytes
        // without that check.
        if (unzCloseCurrentFile(handle->unzip) != UNZ_OK)
            ok = false;
        return ok;
    }

    // The public header spells the value as a number; the build stops if the library's constant
    // differs.
    static_assert(UnZipEndOfList == UNZ_END_OF_LIST_OF_FILE);

    // `take` must not look up members through the same handle: that moves the current member from
    // which the next step is taken.
    int UnZipForEachEntry(void* opaque, std::function<bool(ZipEntryInfo const& entry)> const& take)
    {
        auto* handle = static_cast<UnZipHandle*>(opaque);
        if (handle == nullptr)
            return UNZ_PARAMERROR;
        constexpr std::size_t LongestName = ZipLayout::LongestName;
        // One byte more than the longest name a 16-bit length can state, leaving room for the
        // terminator the library adds.
        std::unique_ptr<char[]> name(new char[LongestName + 1]);
        int status = unzGoToFirstFile(handle->unzip);
        while (status == UNZ_OK)
        {
            unz_file_info64 info{};
            status = unzGetCurrentFileInfo64(handle->unzip, &info, name.get(), LongestName + 1, nullptr, 0, nullptr, 0);
            if (status != UNZ_OK)
                break;
            ZipEntryInfo entry;
            // Assigned by length rather than up to a terminator, so a name holding a zero byte
            // stays whole.
            entry.name.assign(name.get(), info.size_filename < LongestName ? info.size_filename : LongestName);
            entry.kind = ZipLayout::EntryKind(entry.name, static_cast<std::uint32_t>(info.external_fa));
            if (!take(entry))
                return UNZ_OK;
            status = unzGoToNextFile(handle->unzip);
        }
        return status;
    }

    int UnZipListFiles(void* opaque, Common::list<std::string>& names)
    {
        // Done before the handle is looked at, so a null handle also leaves the list empty.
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
        // Must come before the delete: closing calls archiveClose, which still uses the
        // ArchiveFile the handle owns.
        unzClose(handle->unzip);
        delete handle;
    }
}
