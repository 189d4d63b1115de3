#pragma once

namespace Core {

// An operation that re-enumerates devices itself derives from this marker
// as well as from DeviceOperation: Device::perform then takes the process's
// re-enumeration lock (Device::reenumMutex) before the tree's lock and holds
// it for the whole perform, so that the operation's own Reenumerate,
// Refresh and Reset run under that hold in the lock order every
// re-enumeration keeps (the global lock first), one at a time. Such a
// perform on a thread that already holds the lock is refused (FAILURE):
// re-enumeration does not nest.
class ReenumeratingOperation {
public:
    virtual ~ReenumeratingOperation() = default;
};

// The hold itself (used by Device::perform): takes the lock unless this
// thread holds it already (held() false then).
class ReenumerationHold {
public:
    ReenumerationHold();
    ~ReenumerationHold();
    ReenumerationHold(ReenumerationHold const&) = delete;
    ReenumerationHold& operator=(ReenumerationHold const&) = delete;

    bool held() const { return m_held; }

private:
    bool m_held = false;
};

} // namespace Core
