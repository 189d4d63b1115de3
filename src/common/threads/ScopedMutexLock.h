#pragma once

#include "common/threads/NonCopyable.h"

namespace Common::Synchronization {

// Holds a ProcessMutex or RecursiveProcessMutex for exactly its own
// lifetime, also when the scope is left early.
template <typename M>
class ScopedMutexLock : public NonCopyable {
public:
    explicit ScopedMutexLock(M& mutex) : m_mutex(&mutex) { m_mutex->Lock(); }
    ~ScopedMutexLock() override { m_mutex->Unlock(); }

private:
    M* m_mutex;
};

} // namespace Common::Synchronization
