/*
 * Wraps the system calls behind an output file in plain functions and gathers them in one constant
 * table. OutputFiles() looks up the installed table on every call and falls back to the direct one
 * while the pointer is null. The wrappers keep no state and pass failures on through errno, which
 * OutputFile reads right after a call fails.
 */
#include "common/streams/OutputFileCalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "common/streams/TerminationRemoval.h"

namespace Common {

namespace {

// Constant-initialized, so calls set during another library's static
// initialization are never overwritten.
std::atomic<OutputFileCalls const*> s_calls{nullptr};

int lstatFile(std::string const& path, struct stat& status)
{
    return ::lstat(path.c_str(), &status);
}

int statFile(std::string const& path, struct stat& status)
{
    return ::stat(path.c_str(), &status);
}

int fileAttributes(std::string const& path, std::uint64_t& attributes)
{
    struct statx status {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS, &status) != 0) {
        return -1;
    }
    // A flag counts only where the mask says the file system supports it.
    attributes = status.stx_attributes & status.stx_attributes_mask;
    return 0;
}

long nameLimit(std::string const& folder)
{
    return ::pathconf(folder.c_str(), _PC_NAME_MAX);
}

int createTemporary(std::string& name)
{
    // mkostemp writes the chosen characters into its argument, so it gets a modifiable,
    // NUL-terminated copy; `name` changes only on success.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    int const descriptor = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (descriptor >= 0) {
        name = buffer.data();
    }
    return descriptor;
}

mode_t creationMask()
{
    // umask() has no form that only reads: setting a mask returns the old one, which the second
    // call puts back.
    mode_t const mask = ::umask(0);
    ::umask(mask);
    return mask;
}

int changeMode(int descriptor, mode_t mode)
{
    return ::fchmod(descriptor, mode);
}

int reserve(int descriptor, off_t length)
{
    // The system call itself: posix_fallocate would write the bytes where
    // the file system cannot reserve them.
    return ::fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, length);
}

int fstatFile(int descriptor, struct stat& status)
{
    return ::fstat(descriptor, &status);
}

int duplicateFile(int descriptor)
{
    return ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
}

int truncateFile(int descriptor, off_t length)
{
    return ::ftruncate(descriptor, length);
}

long writeFile(int descriptor, void const* data, std::size_t size)
{
    return ::write(descriptor, data, size);
}

int syncFile(int descriptor)
{
    return ::fsync(descriptor);
}

int closeFile(int descriptor)
{
    return ::close(descriptor);
}

int renameFile(std::string const& from, std::string const& to)
{
    return std::rename(from.c_str(), to.c_str());
}

int removeFile(std::string const& path)
{
    return ::unlink(path.c_str());
}

int syncFolder(std::string const& folder)
{
    int const descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return -1;
    }
    int const synced = ::fsync(descriptor);
    // close() may overwrite errno, and OutputFile::commit() tells a folder that cannot be synced
    // (EINVAL) from a real failure by the value fsync left.
    int const error = errno;
    ::close(descriptor);
    errno = error;
    return synced;
}

}  // namespace

OutputFileCalls const& DirectOutputFileCalls()
{
    // The entries are matched to the struct's members by position: two of the same signature, such
    // as lstatFile and statFile, would compile when swapped, and links would then be followed.
    static constexpr OutputFileCalls calls{lstatFile,    statFile,     fileAttributes, nameLimit,  createTemporary,
                                           creationMask, changeMode,   reserve,        fstatFile,  duplicateFile,
                                           truncateFile, writeFile,    syncFile,       closeFile,  renameFile,
                                           removeFile,   syncFolder,   RemoveFileOnTermination};
    return calls;
}

OutputFileCalls const& OutputFiles()
{
    // Pairs with the release store in SetOutputFileCalls(), so a table filled in before it was
    // installed is seen complete by other threads.
    OutputFileCalls const* const installed = s_calls.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DirectOutputFileCalls();
}

void SetOutputFileCalls(OutputFileCalls const* calls)
{
    s_calls.store(calls, std::memory_order_release);
}

}  // namespace Common
