#pragma once

#include <cstdint>

#include "common/threads/Wakeup.h"

namespace TVKCOMMON {

// Suspends the calling thread for that many milliseconds, the whole range of
// the argument (no shorter wait for long ones). Safe on any thread; goes
// through the system seam, so a simulated platform returns at once.
void Sleep(std::uint32_t milliseconds);
// Sleeps at most that many milliseconds, ending as soon as `wakeup` is set:
// true when it is. Through the system seam as Sleep.
bool SleepUntilWoken(Common::Synchronization::Wakeup const& wakeup, std::uint32_t milliseconds);

} // namespace TVKCOMMON
