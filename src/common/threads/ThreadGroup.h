#pragma once

#include "common/threads/Thread.h"

#include <vector>

namespace Common::Synchronization {

// An ordered set of threads joined together. The group owns its members:
// its destructor deletes them (detaching those not joined).
class ThreadGroup {
public:
    ThreadGroup() = default;
    ThreadGroup(ThreadGroup const&) = delete;
    ThreadGroup& operator=(ThreadGroup const&) = delete;
    ~ThreadGroup();

    // Removes `thread` (see Remove), then appends it, so one Thread object
    // is never held twice.
    void Add(Thread* thread);
    // Forgets, without deleting, the member that is `thread` itself and
    // every member running the same thread.
    void Remove(Thread* thread);
    // Joins every member in the order added; the members stay.
    void JoinAll();
    // Forgets every member without joining or deleting it.
    void Clear();

private:
    std::vector<Thread*> m_threads;
};

} // namespace Common::Synchronization
