#pragma once

#include "common/threads/NonCopyable.h"

#include <atomic>
#include <semaphore.h>
#include <string>

namespace Common::Synchronization {

// A claim on a name that every process on the machine sees: captured by
// the process that created the POSIX named semaphore of that name, released
// by removing the name. A process that ends while holding a claim leaves
// the name in place; later captures are refused until it is removed
// (ClearSem, ReleaseOSMutex).
class Mutex : public NonCopyable {
public:
    using OSMutexHandle = sem_t*;

    static constexpr int Captured = 0;
    static constexpr int Refused = 1;  // the last capture found the name taken
    static constexpr int Released = 2; // never captured, or released since

    // Keeps the name; does not capture.
    explicit Mutex(std::string const& name);
    // Releases a capture.
    ~Mutex() override;

    // True when this object holds the claim (already, or by creating the
    // semaphore now). False when the name is taken or cannot be created;
    // a refused object may try again.
    bool capture();
    // Creates or opens `name` into `*slot`; true when this call created it.
    bool captureMutex(std::string const& name, OSMutexHandle* slot);

    // Gives up a capture by removing the name. True for a released object
    // (also one never captured); false for a refused one, whose name is
    // left in place.
    bool release();
    // Removes `name`; always true.
    bool releaseMutex(std::string const& name);

    // Releases, then blocks until the name's semaphore is posted.
    void Wait();

    int eMutexState() const { return m_state; }

private:
    void closeHandle();

    // Read by other threads while Wait() blocks in this one.
    std::atomic<int> m_state = Released;
    std::string m_name;
    OSMutexHandle m_handle = nullptr;
};

} // namespace Common::Synchronization
