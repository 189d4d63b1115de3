#pragma once

#include "common/threads/NonCopyable.h"

#include <mutex>

namespace Common::Synchronization {

// Plain mutex of the process. It does not nest: its holder never locks it
// again, and only the holder unlocks it.
class ProcessMutex : public NonCopyable {
public:
    // Waits while another thread holds the mutex.
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
};

} // namespace Common::Synchronization
