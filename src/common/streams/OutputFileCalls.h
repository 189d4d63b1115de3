// The file-system calls an output file (OutputFile.h) makes. The foundation
// makes them itself (DirectOutputFileCalls: a program without the system
// layer, dravesx); the system layer points them at its platform from
// before main on, so that a test sees and steers every one of them.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Common {

// Each call is the POSIX call it names: on failure -1 and errno.
struct OutputFileCalls {
    // lstat: a link is told as a link, never followed.
    int (*lstat)(std::string const& path, struct stat& status);
    // stat, through links: the folder of an output file.
    int (*stat)(std::string const& path, struct stat& status);
    // statx of `path` (through links): the attribute flags the file system
    // reports (STATX_ATTR_IMMUTABLE, STATX_ATTR_APPEND, ...).
    int (*attributes)(std::string const& path, std::uint64_t& attributes);
    // pathconf _PC_NAME_MAX of a folder: the longest name it takes, or -1.
    long (*nameLimit)(std::string const& folder);
    // mkstemp: `name` ends in XXXXXX, which become the new file's name; a
    // descriptor of the new file (mode 0600).
    int (*createTemporary)(std::string& name);
    // The umask, left as it is.
    mode_t (*creationMask)();
    int (*changeMode)(int descriptor, mode_t mode);
    // fallocate with FALLOC_FL_KEEP_SIZE of the first `length` bytes: room
    // held for them, the file's size unchanged (EOPNOTSUPP where the file
    // system cannot tell).
    int (*reserve)(int descriptor, off_t length);
    int (*fstat)(int descriptor, struct stat& status);
    // fcntl F_DUPFD_CLOEXEC: a second descriptor on the same open file.
    int (*duplicate)(int descriptor);
    // ftruncate: the file cut (or grown) to `length` bytes.
    int (*truncate)(int descriptor, off_t length);
    // write: the bytes written (perhaps fewer than `size`).
    long (*write)(int descriptor, void const* data, std::size_t size);
    int (*sync)(int descriptor);
    int (*close)(int descriptor);
    int (*rename)(std::string const& from, std::string const& to);
    int (*remove)(std::string const& path);
    // fsync of the folder itself: a rename in it made to last.
    int (*syncFolder)(std::string const& folder);
    // Names the file the terminating signals remove (TerminationRemoval.h);
    // empty: none.
    void (*removeOnTermination)(std::string const& path);
};

// The calls the foundation makes itself, straight to the system.
OutputFileCalls const& DirectOutputFileCalls();

// The calls installed, else the direct ones.
OutputFileCalls const& OutputFiles();

// Installs `calls` (kept, not copied); null goes back to the direct ones.
void SetOutputFileCalls(OutputFileCalls const* calls);

}  // namespace Common
