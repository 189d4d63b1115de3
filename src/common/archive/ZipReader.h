// Reading zip archives by member name, over minizip: an archive file on disk
// (through the archive file functions installed, ArchiveFiles.h) or an
// image in memory. A lenient reader, as extractors are: it is what the tests
// and tools read archives back with. What -val vouches for is checked by
// ZipArchiveCheck.h against the writer's own layout instead. Handles are
// opaque; a null handle means an open failed, and every function accepts a
// null handle quietly.
#pragma once

#include <functional>
#include <string>

#include "common/archive/ZipInMemoryFile.h"
#include "common/archive/ZipLayout.h"
#include "common/containers/List.h"

namespace Common::Compression
{
    // Opens an archive for reading; null when it cannot be opened or is not
    // an archive. Only a regular file is opened: a pipe, a device node, a
    // folder or a socket is refused at once, without being opened. The file
    // is reached through the archive file functions installed; with none,
    // nothing opens (errno ENOSYS).
    void* UnZipOpen(char const* path);
    void* UnZipOpen(_ZipInMemoryFile& image);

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

    struct ZipEntryInfo
    {
        std::string name;   // whole, as stored (up to 65,535 bytes)
        ZipEntryKind kind = ZipEntryKind::PlainFile;  // ZipLayout::EntryKind
    };

    // Hands every directory entry to `take`, in archive order, until it
    // answers false. Returns the library's status of its last step:
    // UNZ_END_OF_LIST_OF_FILE (-100) after a complete walk, UNZ_OK (0) when
    // `take` stopped it, otherwise the error that stopped it (UNZ_PARAMERROR,
    // -102, for a null handle).
    int UnZipForEachEntry(void* handle, std::function<bool(ZipEntryInfo const& entry)> const& take);
    constexpr int UnZipEndOfList = -100;

    // Empties names, then appends every member's name in archive order.
    // Returns the library's status of its last step: UNZ_END_OF_LIST_OF_FILE
    // (-100) after a complete listing, otherwise the error that stopped it
    // (UNZ_PARAMERROR, -102, for a null handle).
    int UnZipListFiles(void* handle, Common::list<std::string>& names);

    // Closes the archive and frees the handle; null is ignored.
    void UnZipClose(void* handle);
}
