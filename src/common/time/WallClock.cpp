#include "common/time/WallClock.h"

#include <atomic>

namespace Common {

namespace {

// Constant-initialized, so a source set during another library's static
// initialization is never overwritten.
std::atomic<WallClockSource> s_source{nullptr};

}  // namespace

std::time_t WallClockNow()
{
    WallClockSource const source = s_source.load(std::memory_order_acquire);
    return source != nullptr ? source() : std::time(nullptr);
}

void SetWallClockSource(WallClockSource source)
{
    s_source.store(source, std::memory_order_release);
}

}  // namespace Common
