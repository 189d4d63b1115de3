#pragma once

// One POSIX named semaphore as this process sees it, used as a lock between
// processes: whoever creates the name exclusively holds the lock, and the
// name exists until its owner unlinks it (a holder that dies without doing so
// leaves the name behind until it is unlinked by hand or the system restarts).
// Not synchronised: one thread at a time. Through the system seam
// (Platform's named semaphores); a semaphore opened under another platform
// than the one now in use (a test's, since removed) is forgotten, not
// closed: its handle means nothing to this one.

#include <cstdint>
#include <string>

namespace TVKCOMMON {

class GlobalLock {
public:
    explicit GlobalLock(std::string const& name);
    // An open lock is closed; when this object owns the name it is also
    // posted back and unlinked.
    virtual ~GlobalLock();
    GlobalLock(GlobalLock const&) = delete;
    GlobalLock& operator=(GlobalLock const&) = delete;

    std::string GetLockName() const;

    // Creates the semaphore exclusively (mode 0644), value 0 and held when
    // `acquire`, else 1. True when open (at once when it already was); false
    // when the name exists or cannot be created.
    bool OpenNew(bool acquire);
    // Opens an existing semaphore of the name; true when open.
    bool OpenExisting();
    // Takes the semaphore without waiting when open and not held; with
    // `takeOwnership` this object then owns the name. True when held.
    bool Acquire(bool takeOwnership);
    // Posts the semaphore back when held; with `dropOwnership` the name is
    // no longer this object's to unlink.
    void Release(bool dropOwnership);
    // Whether the lock is taken: held here, or (when open and free to try)
    // held by another holder. Leaves the semaphore as it found it.
    bool Test();
    // Releases a held semaphore and closes the handle.
    void Close();
    // Close, then unlink the name when owned or `force`.
    void Destroy(bool force);

private:
    // Forgets the handle when the platform changed since it was opened.
    void dropStaleHandle();

    std::string m_name;
    bool m_open = false;
    bool m_owner = false;
    bool m_held = false;
    void* m_semaphore = nullptr; // the platform's handle while open
    std::uint64_t m_generation = 0; // Platform::Generation() at the open
};

} // namespace TVKCOMMON
