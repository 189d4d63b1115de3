// Zip archives over minizip (written into memory or a file, read for
// validation), Adler-32 checksums and whole-stream zlib compression.
// Zip and unzip handles are opaque; a null handle means an open failed, and
// every function accepts a null handle quietly.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "common/archive/ZipInMemoryFile.h"
#include "common/containers/List.h"
#include "common/containers/SharedPtr.h"
#include "common/streams/InputStream.h"
#include "common/streams/OutputStream.h"

namespace Common::Compression
{
    // Starts a new, empty archive on the image (its content is replaced by an
    // empty 4096-byte buffer). Returns the zip handle, null on failure.
    void* ZipOpen(_ZipInMemoryFile& image);
    // Creates an archive file at path. Returns the zip handle, null on failure.
    void* ZipOpen(char const* path);

    // Adds one member: the data deflated at zlib's default level, dated with
    // the local time of *time (the current time when time is null), at the
    // zip format's two-second resolution, clamped to the format's 1980..2107.
    // Returns false when the handle is null or any step failed; a failure
    // also makes the whole archive fail at ZipClose.
    bool ZipWrite(void* handle, char const* name, long const* time, _ZipDataStream const& data);

    // Adds one member piece by piece, as ZipWrite does at once: ZipOpenMember
    // starts it, each ZipWriteMember appends bytes (at most 2^32 - 1 in all),
    // ZipCloseMember ends it. One member is open at a time. Each answers
    // false when the handle is null or a step failed, which also makes the
    // whole archive fail at ZipClose.
    bool ZipOpenMember(void* handle, char const* name, long const* time);
    bool ZipWriteMember(void* handle, void const* data, unsigned long long length);
    bool ZipCloseMember(void* handle);
    // A member whose bytes come deflated already (raw deflate data, as
    // ZipWrite would store them): ZipOpenRawMember starts it, ZipWriteMember
    // appends the deflate data, ZipCloseRawMember ends it with the
    // uncompressed size and CRC-32 of what the data holds.
    bool ZipOpenRawMember(void* handle, char const* name, long const* time);
    bool ZipCloseRawMember(void* handle, unsigned long long size, unsigned long crc);

    // Finishes the archive (writes the central directory) and frees the
    // handle. Returns true only when every member and the directory were
    // written; otherwise the archive is dropped (an image is emptied, a file
    // removed), never left as a silently smaller archive. Null: false.
    bool ZipClose(void* handle);

    // Opens an archive for reading; null when it cannot be opened or is not
    // an archive. Only a regular file is opened: a pipe, a device node, a
    // folder or a socket is refused at once, without being opened. The file
    // is reached through the archive file functions installed
    // (common/archive/ArchiveFiles.h); with none, nothing opens.
    void* UnZipOpen(char const* path);
    void* UnZipOpen(_ZipInMemoryFile& image);
    // A second, independent handle on the same archive file as `handle`
    // (its own current member and position), so that one member can be read
    // while another is open; null for an image or a null handle.
    void* UnZipOpenAgain(void* handle);

    // Finds the member by its exact name (case-sensitive) and stores its
    // uncompressed size. False (size untouched) when the handle is null, the
    // name is absent, or the member's stated sizes are impossible for the
    // archive (so that a caller never allocates more for a member than the
    // archive's real bytes can produce).
    bool UnZipTell(void* handle, char const* name, unsigned long* size);

    // Finds the member by its exact name and reads at most buffer.length of
    // its uncompressed bytes into buffer.data. An absent member leaves the
    // buffer unchanged. True when the member was found and read without a
    // library error (a checksum mismatch of a wholly read member is an error).
    bool UnZipRead(void* handle, char const* name, _ZipDataStream const& buffer);

    // Finds the member by its exact name and inflates it in pieces of at
    // most 64 KiB, handing each piece to `take` in order, so that memory
    // stays the same whatever the member's size. True when the member was
    // found and read to its stated end without a library error (its CRC
    // checked); false otherwise, or as soon as `take` answers false.
    bool UnZipReadPieces(void* handle, char const* name,
                         std::function<bool(unsigned char const* bytes, std::size_t count)> const& take);

    // What a directory entry stands for, from its name (a folder's ends in
    // "/") and its external attributes (a folder's MS-DOS bit, or the file
    // type of an entry made on Unix).
    enum class ZipEntryKind { PlainFile, Folder, Link, Other };

    struct ZipEntryInfo
    {
        std::string name;   // whole, as stored (up to 65,535 bytes)
        ZipEntryKind kind = ZipEntryKind::PlainFile;
    };

    // Hands every directory entry to `take`, in archive order, until it
    // answers false. Returns the library's status of its last step:
    // UNZ_END_OF_LIST_OF_FILE (-100) after a complete walk, UNZ_OK (0) when
    // `take` stopped it, otherwise the error that stopped it (UNZ_PARAMERROR,
    // -102, for a null handle).
    int UnZipForEachEntry(void* handle, std::function<bool(ZipEntryInfo const& entry)> const& take);
    constexpr int UnZipEndOfList = -100;

    // How an archive file's own last record stands, read from its first 4
    // and at most its last 65,557 bytes (the end record and the longest
    // comment): Whole when an end record ends exactly at the end of the
    // file; Extended when one ends before it and bytes follow; CutShort when
    // an end record runs past the end of the file, or there is none and the
    // file begins as a zip archive; NotAnArchive otherwise (a file that
    // cannot be opened included).
    enum class ArchiveEnd { Whole, Extended, CutShort, NotAnArchive };
    ArchiveEnd UnZipCheckEnd(char const* path);

    // Empties names, then appends every member's name in archive order.
    // Returns the library's status of its last step: UNZ_END_OF_LIST_OF_FILE
    // (-100) after a complete listing, otherwise the error that stopped it
    // (UNZ_PARAMERROR, -102, for a null handle).
    int UnZipListFiles(void* handle, Common::list<std::string>& names);

    // Closes the archive and frees the handle; null is ignored.
    void UnZipClose(void* handle);

    // Adler-32 of the bytes (zlib adler32 from its initial value 1).
    unsigned int GenerateChecksum(unsigned char* data, unsigned int length);
    // The Adler-32 `checksum` of some bytes carried on over `length` more:
    // GenerateChecksum of a text equals UpdateChecksum over its pieces in
    // order, starting from GenerateChecksum(nullptr, 0) (the value 1).
    unsigned int UpdateChecksum(unsigned int checksum, unsigned char const* data, std::size_t length);
    // Adler-32 of a whole file; 0 when it cannot be opened, is empty or
    // yields no bytes.
    unsigned int GenerateChecksum(char const* path);

    // Compresses all of in (zlib format, default level) into out. True when
    // the stream was completed; on a failure nothing further is written.
    bool deflate(Common::shared_ptr<Common::InputStream> in, Common::shared_ptr<Common::OutputStream> out);
    // Decompresses all of in (zlib format) into out. Data that does not end
    // as one zlib stream, or expands past InflateLimit bytes, fails and
    // writes nothing.
    bool inflate(Common::shared_ptr<Common::InputStream> in, Common::shared_ptr<Common::OutputStream> out);
    constexpr unsigned long InflateLimit = 8ul * 1024 * 1024;
}
