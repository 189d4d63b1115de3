/*
 * Tracks three separate facts about a named semaphore: whether a handle is open, whether its count
 * is taken here, and whether this object must unlink the name. Operations that touch the semaphore
 * first drop a handle from an earlier platform generation, so the flags describe the current
 * platform only.
 */
#include "sdl/locks/GlobalLock.h"

#include <fcntl.h>

#include <cerrno>

#include "sysmod/Platform.h"

namespace TVKCOMMON {

using Core::SysMod::Platform;

GlobalLock::GlobalLock(std::string const& name) : m_name(name) {}

GlobalLock::~GlobalLock()
{
    dropStaleHandle();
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

void GlobalLock::dropStaleHandle()
{
    if (m_open && Platform::Generation() != m_generation) {
        m_open = false;
        m_held = false;
        m_owner = false;
        m_semaphore = nullptr;
    }
}

bool GlobalLock::OpenNew(bool acquire)
{
    dropStaleHandle();
    if (m_open) {
        return true;
    }
    m_held = false;
    // O_EXCL makes creation fail if the name exists. Starting at 0 means the creator already holds
    // the count, so another holder's try fails until Release posts it to 1.
    void* const semaphore = Platform::Current().OpenSemaphore(m_name, O_CREAT | O_EXCL, 0644, acquire ? 0u : 1u);
    if (semaphore != nullptr) {
        m_semaphore = semaphore;
        m_generation = Platform::Generation();
        m_open = true;
        m_owner = true;
        m_held = acquire;
    }
    return m_open;
}

bool GlobalLock::OpenExisting()
{
    dropStaleHandle();
    if (m_open) {
        return true;
    }
    m_held = false;
    void* const semaphore = Platform::Current().OpenSemaphore(m_name, 0, 0, 0);
    if (semaphore != nullptr) {
        m_semaphore = semaphore;
        m_generation = Platform::Generation();
        m_open = true;
    }
    return m_open;
}

bool GlobalLock::Acquire(bool takeOwnership)
{
    dropStaleHandle();
    if (m_open && !m_held && Platform::Current().TryWaitSemaphore(m_semaphore) == 0) {
        m_held = true;
        if (takeOwnership) {
            m_owner = true;
        }
    }
    return m_held;
}

void GlobalLock::Release(bool dropOwnership)
{
    dropStaleHandle();
    if (m_open && m_held) {
        Platform::Current().PostSemaphore(m_semaphore);
        m_held = false;
    }
    if (m_owner && dropOwnership) {
        m_owner = false;
    }
}

bool GlobalLock::Test()
{
    dropStaleHandle();
    if (!m_open) {
        return m_held;
    }
    if (m_held) {
        return true;
    }
    if (Platform::Current().TryWaitSemaphore(m_semaphore) != 0) {
        // EAGAIN means the count was zero, so someone else has it; another error is answered as
        // not taken.
        return errno == EAGAIN;
    }
    // The successful try lowered the count, so it is marked held for Release to post it back;
    // false keeps ownership unchanged.
    m_held = true;
    Release(false);
    return false;
}

void GlobalLock::Close()
{
    dropStaleHandle();
    if (m_open) {
        // Post before closing, because Release needs the open handle.
        if (m_held) {
            Release(false);
        }
        Platform::Current().CloseSemaphore(m_semaphore);
        m_semaphore = nullptr;
        m_open = false;
    }
}

void GlobalLock::Destroy(bool force)
{
    // Close leaves m_owner as it was, so the ownership test below still works once the handle is
    // gone.
    Close();
    if (m_owner || force) {
        Platform::Current().UnlinkSemaphore(m_name);
        m_owner = false;
    }
}

} // namespace TVKCOMMON
