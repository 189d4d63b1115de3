#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Common::Synchronization {

// A one-way signal between threads: one thread sets it, another waits for
// it with a time limit. Once set it stays set until Reset.
class Wakeup {
public:
    void Set();
    void Reset();
    bool IsSet() const;
    // Waits until the signal is set or the time has passed: true when set.
    bool WaitFor(std::chrono::milliseconds limit) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_set = false;
};

} // namespace Common::Synchronization
