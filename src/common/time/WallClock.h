// The wall clock that the foundation's time snapshots read (the operation
// dump's capture time, event time stamps, archive member dates). The system
// layer points it at its platform, so that every clock reading goes through
// the seam and a test's simulated clock is the one shown; until then, and in
// programs without the system layer, it is time().
#pragma once

#include <ctime>

namespace Common {

using WallClockSource = std::time_t (*)();

// Seconds since the epoch from the current source.
std::time_t WallClockNow();

// Replaces the source; null restores time(). Safe to call at any time from
// any thread.
void SetWallClockSource(WallClockSource source);

}  // namespace Common
