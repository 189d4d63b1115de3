#pragma once

#include <chrono>

namespace Common::Synchronization {

// Stopwatch of elapsed (wall-clock) time on a steady clock, so that time
// spent waiting for a device or sleeping is counted.
class Timer {
public:
    Timer() { Reset(); }

    // Restarts the measurement from now.
    void Reset() { m_start = std::chrono::steady_clock::now(); }

    // Seconds since construction or the last Reset().
    float elapsedSeconds() const
    {
        return std::chrono::duration<float>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start;
};

} // namespace Common::Synchronization
