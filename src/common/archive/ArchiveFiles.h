// How the archive reader reaches an archive on disk. The foundation makes
// no system call of its own: the system layer installs functions that go
// through its platform, from before main on. Until functions are installed
// (a program without the system layer), an archive on disk cannot be
// opened: the open fails with ENOSYS.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace Common::Compression {

// Each function is the POSIX call it names: on failure -1 and errno.
struct ArchiveFileFunctions {
    int (*stat)(char const* path, struct stat& status);
    int (*fstat)(int descriptor, struct stat& status);
    // open for reading only, without blocking, without a controlling
    // terminal, closed on exec.
    int (*open)(char const* path);
    // pread: the bytes read, 0 at the end.
    long (*readAt)(int descriptor, void* buffer, std::size_t size, off_t offset);
    // A second descriptor on the same open file.
    int (*duplicate)(int descriptor);
    int (*close)(int descriptor);
};

// The functions installed, or null.
ArchiveFileFunctions const* ArchiveFiles();

// Installs `functions` (kept, not copied: they must outlive every archive
// opened through them); null removes them. Archives already open keep the
// functions they were opened with. Safe to call at any time from any thread.
void SetArchiveFiles(ArchiveFileFunctions const* functions);

// Opens the regular file at `path` for reading through `functions` and
// gives its descriptor and size; -1 when it cannot. Anything else (a pipe, a
// device node, a folder, a socket) is refused before it is opened, and once
// more on the descriptor (it may have been swapped in between): opening it
// could block or reach a device. When refused, `reason` (if given) says why
// in a sentence: the system's reason, or what the file is instead.
int OpenRegularFile(ArchiveFileFunctions const& functions, char const* path, unsigned long long& size,
                    std::string* reason = nullptr);

}  // namespace Common::Compression
