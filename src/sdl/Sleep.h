#pragma once

#include <cstdint>

namespace TVKCOMMON {

// Suspends the calling thread for that many milliseconds, the whole range of
// the argument (no shorter wait for long ones). Safe on any thread; goes
// through the system seam, so a simulated platform returns at once.
void Sleep(std::uint32_t milliseconds);

} // namespace TVKCOMMON
