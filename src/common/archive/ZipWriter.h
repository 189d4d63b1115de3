// Writing zip archives, into memory (through the image's file functions) or
// a file, with the zip library (minizip) given the parameters of
// ZipLayout.h: every member deflated at zlib's default level, without an
// extra field or a comment, so that its records are the ones that
// description lays out. Handles are opaque; a null handle means an open
// failed, and every function accepts a null handle quietly.
#pragma once

#include "common/archive/ZipInMemoryFile.h"

namespace Common::Compression
{
    // Starts a new, empty archive on the image (its content is replaced by an
    // empty 4096-byte buffer). Returns the zip handle, null on failure.
    void* ZipOpen(_ZipInMemoryFile& image);
    // Creates (or empties) an archive file at path. Returns the zip handle,
    // null on failure.
    void* ZipOpen(char const* path);

    // Adds one member: the data deflated at zlib's default level, dated with
    // the local time of *time (the current time when time is null), at the
    // zip format's two-second resolution, clamped to the format's 1980..2107.
    // Returns false when the handle is null or any step failed; a failure
    // also makes the whole archive fail at ZipClose.
    bool ZipWrite(void* handle, char const* name, long const* time, _ZipDataStream const& data);

    // Adds one member piece by piece, as ZipWrite does at once: ZipOpenMember
    // starts it, each ZipWriteMember appends bytes (at most 2^32 - 2 in all),
    // ZipCloseMember ends it. One member is open at a time, and an archive
    // holds at most 65,535 members (name at most 65,535 bytes). Each answers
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

    // Finishes the archive (writes the directory and the end record) and
    // frees the handle. Returns true only when every member and the
    // directory were written and the archive stayed within 4 GiB - 1 bytes;
    // otherwise the archive is dropped (an image is emptied, a file
    // removed), never left as a silently smaller archive. Null: false.
    bool ZipClose(void* handle);
}
