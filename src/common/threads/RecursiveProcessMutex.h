#pragma once

#include "common/threads/NonCopyable.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace Common::Synchronization {

// Mutex that its holder may lock again any number of times; it is free
// again once the holder has unlocked it as often as it locked it. An
// Unlock by a thread that does not hold it changes nothing.
class RecursiveProcessMutex : public NonCopyable {
public:
    void Lock();
    void Unlock();

private:
    std::recursive_mutex m_mutex;
    // Written only by the holder; read by any thread to tell whether it
    // is the holder.
    std::atomic<std::thread::id> m_holder{};
    long m_count = 0; // touched only by the holder
};

} // namespace Common::Synchronization
