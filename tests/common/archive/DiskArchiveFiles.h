#pragma once

// Archive file functions straight to the system, for the foundation's own
// tests, which run without the system layer that installs the real ones.
// The test program installs them before main (DiskArchiveFiles.cpp).

#include <fcntl.h>
#include <unistd.h>

#include "common/archive/ArchiveFiles.h"

namespace CompressionTest {

inline Common::Compression::ArchiveFileFunctions const& DiskArchiveFiles()
{
    static constexpr Common::Compression::ArchiveFileFunctions functions{
        [](char const* path, struct stat& status) { return ::stat(path, &status); },
        [](int descriptor, struct stat& status) { return ::fstat(descriptor, &status); },
        [](char const* path) { return ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); },
        [](int descriptor, void* buffer, std::size_t size, off_t offset) -> long {
            return ::pread(descriptor, buffer, size, offset);
        },
        [](int descriptor) { return ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0); },
        [](int descriptor) { return ::close(descriptor); },
    };
    return functions;
}

}  // namespace CompressionTest
