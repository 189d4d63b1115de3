#include "sdl/locks/GlobalLock.h"

#include <fcntl.h>

#include <cerrno>

namespace TVKCOMMON {

GlobalLock::GlobalLock(std::string const& name) : m_name(name) {}

GlobalLock::~GlobalLock()
{
    if (m_open) {
        if (m_owner) {
            Destroy(false);
        } else {
            Close();
        }
    }
}

std::string GlobalLock::GetLockName() const
{
    return m_name;
}

bool GlobalLock::OpenNew(bool acquire)
{
    if (m_open) {
        return true;
    }
    m_held = false;
    sem_t* const semaphore = sem_open(m_name.c_str(), O_CREAT | O_EXCL, 0644, acquire ? 0u : 1u);
    if (semaphore != SEM_FAILED) {
        m_semaphore = semaphore;
        m_open = true;
        m_owner = true;
        m_held = acquire;
    }
    return m_open;
}

bool GlobalLock::OpenExisting()
{
    if (m_open) {
        return true;
    }
    m_held = false;
    sem_t* const semaphore = sem_open(m_name.c_str(), 0);
    if (semaphore != SEM_FAILED) {
        m_semaphore = semaphore;
        m_open = true;
    }
    return m_open;
}

bool GlobalLock::Acquire(bool takeOwnership)
{
    if (m_open && !m_held && sem_trywait(m_semaphore) == 0) {
        m_held = true;
        if (takeOwnership) {
            m_owner = true;
        }
    }
    return m_held;
}

void GlobalLock::Release(bool dropOwnership)
{
    if (m_open && m_held) {
        sem_post(m_semaphore);
        m_held = false;
    }
    if (m_owner && dropOwnership) {
        m_owner = false;
    }
}

bool GlobalLock::Test()
{
    if (!m_open) {
        return m_held;
    }
    if (m_held) {
        return true;
    }
    if (sem_trywait(m_semaphore) != 0) {
        return errno == EAGAIN;
    }
    m_held = true;
    Release(false);
    return false;
}

void GlobalLock::Close()
{
    if (m_open) {
        if (m_held) {
            Release(false);
        }
        sem_close(m_semaphore);
        m_semaphore = nullptr;
        m_open = false;
    }
}

void GlobalLock::Destroy(bool force)
{
    Close();
    if (m_owner || force) {
        sem_unlink(m_name.c_str());
        m_owner = false;
    }
}

} // namespace TVKCOMMON
