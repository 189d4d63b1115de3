#include "common/threads/RecursiveProcessMutex.h"

namespace Common::Synchronization {

void RecursiveProcessMutex::Lock()
{
    m_mutex.lock();
    m_holder.store(std::this_thread::get_id(), std::memory_order_relaxed);
    ++m_count;
}

void RecursiveProcessMutex::Unlock()
{
    // Only the holder can see its own id here: every other thread reads
    // either another id or none.
    if (m_holder.load(std::memory_order_relaxed) != std::this_thread::get_id()) {
        return;
    }
    if (--m_count == 0) {
        m_holder.store(std::thread::id(), std::memory_order_relaxed);
    }
    m_mutex.unlock();
}

} // namespace Common::Synchronization
