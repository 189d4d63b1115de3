#include "common/threads/ThreadGroup.h"

#include <algorithm>

namespace Common::Synchronization {

ThreadGroup::~ThreadGroup()
{
    for (Thread* thread : m_threads) {
        delete thread;
    }
}

void ThreadGroup::Add(Thread* thread)
{
    Remove(thread);
    m_threads.push_back(thread);
}

void ThreadGroup::Remove(Thread* thread)
{
    std::erase_if(m_threads, [thread](Thread const* member) {
        return member == thread || (member != nullptr && thread != nullptr && *member == *thread);
    });
}

void ThreadGroup::JoinAll()
{
    for (Thread* thread : m_threads) {
        if (thread != nullptr) {
            thread->Join();
        }
    }
}

void ThreadGroup::Clear()
{
    m_threads.clear();
}

} // namespace Common::Synchronization
