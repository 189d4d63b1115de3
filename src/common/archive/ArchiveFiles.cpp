#include "common/archive/ArchiveFiles.h"

#include <atomic>

namespace Common::Compression {

namespace {

// Constant-initialized, so functions set during another library's static
// initialization are never overwritten.
std::atomic<ArchiveFileFunctions const*> s_functions{nullptr};

}  // namespace

ArchiveFileFunctions const* ArchiveFiles()
{
    return s_functions.load(std::memory_order_acquire);
}

void SetArchiveFiles(ArchiveFileFunctions const* functions)
{
    s_functions.store(functions, std::memory_order_release);
}

}  // namespace Common::Compression
