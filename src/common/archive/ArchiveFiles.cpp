/*
 * Keeps the installed function table in one atomic pointer and opens regular files through the
 * table a caller hands in. OpenRegularFile looks at the path, opens it, then looks at the
 * descriptor, and each refusal leaves size untouched.
 */
#include "common/archive/ArchiveFiles.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace Common::Compression {

namespace {

// Constant-initialized, so functions set during another library's static
// initialization are never overwritten.
std::atomic<ArchiveFileFunctions const*> s_functions{nullptr};

// What a file that is no regular file is instead, in a sentence.
std::string notRegular(mode_t mode)
{
    char const* what = S_ISDIR(mode)    ? "a folder"
                       : S_ISFIFO(mode) ? "a pipe"
                       : S_ISSOCK(mode) ? "a socket"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device node"
                                                         : "no regular file";
    return std::string("The file is ") + what + ", not a regular file.";
}

std::string systemReason(int error)
{
    return std::string("The file cannot be read: ") + std::strerror(error) + ".";
}

}  // namespace

int OpenRegularFile(ArchiveFileFunctions const& functions, char const* path, unsigned long long& size,
                    std::string* reason)
{
    // Gives the refusals below a string to write to when the caller wants no reason.
    std::string ignored;
    std::string& why = reason != nullptr ? *reason : ignored;
    struct stat status {};
    if (functions.stat(path, status) != 0) {
        why = systemReason(errno);
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        why = notRegular(status.st_mode);
        return -1;
    }
    int const descriptor = functions.open(path);
    if (descriptor < 0) {
        why = systemReason(errno);
        return -1;
    }
    bool const examined = functions.fstat(descriptor, status) == 0;
    if (!examined || !S_ISREG(status.st_mode) || status.st_size < 0) {
        // The reason is taken before close, which may change errno.
        why = !examined ? systemReason(errno) : notRegular(status.st_mode);
        functions.close(descriptor);
        return -1;
    }
    // This size comes from fstat on the open descriptor, not from the earlier look at the path;
    // negative sizes were refused above, so the cast keeps the value.
    size = static_cast<unsigned long long>(status.st_size);
    return descriptor;
}

ArchiveFileFunctions const* ArchiveFiles()
{
    // Pairs with the release store in SetArchiveFiles: a thread that sees the new pointer also
    // sees the table contents written before it was installed.
    return s_functions.load(std::memory_order_acquire);
}

void SetArchiveFiles(ArchiveFileFunctions const* functions)
{
    s_functions.store(functions, std::memory_order_release);
}

}  // namespace Common::Compression
