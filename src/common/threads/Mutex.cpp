#include "common/threads/Mutex.h"

#include "common/threads/OSMutex.h"

namespace Common::Synchronization {

Mutex::Mutex(std::string const& name) : m_name(name)
{
}

Mutex::~Mutex()
{
    release();
    closeHandle();
}

bool Mutex::capture()
{
    if (m_state == Captured) {
        return true;
    }
    closeHandle(); // from an earlier refused attempt
    m_state = captureMutex(m_name, &m_handle) ? Captured : Refused;
    return m_state == Captured;
}

bool Mutex::captureMutex(std::string const& name, OSMutexHandle* slot)
{
    bool existed = false;
    OSMutexHandle const handle = CreateOSMutex(name.c_str(), existed);
    if (slot != nullptr) {
        *slot = handle == SEM_FAILED ? nullptr : handle;
    } else if (handle != SEM_FAILED) {
        sem_close(handle);
    }
    return !existed;
}

bool Mutex::release()
{
    if (m_state != Captured) {
        return m_state == Released;
    }
    releaseMutex(m_name);
    closeHandle();
    m_state = Released;
    return true;
}

bool Mutex::releaseMutex(std::string const& name)
{
    return ReleaseOSMutex(name.c_str()) > 0;
}

void Mutex::Wait()
{
    release();
    WaitOSMutexClear(m_name.c_str());
}

void Mutex::closeHandle()
{
    if (m_handle != nullptr) {
        sem_close(m_handle);
        m_handle = nullptr;
    }
}

} // namespace Common::Synchronization
