#pragma once

namespace Common::Synchronization {

// Suspends the calling thread for `milliseconds` (the whole range, without
// wrapping); 0 returns at once.
void Sleep(unsigned int milliseconds);

} // namespace Common::Synchronization
