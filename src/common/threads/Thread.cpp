#include "common/threads/Thread.h"

#include <system_error>

namespace Common::Synchronization {

namespace {

void threadProxy(Threadable* body)
{
    (*body)();
    body->OnThreadExit();
}

// Starts a thread on `body`; null when the system refuses.
std::unique_ptr<std::thread> start(Threadable& body)
{
    try {
        return std::make_unique<std::thread>(threadProxy, &body);
    } catch (std::system_error const&) {
        return nullptr;
    } catch (std::bad_alloc const&) {
        return nullptr;
    }
}

} // namespace

Thread::Thread(Threadable& body) : m_thread(start(body))
{
}

Thread::~Thread()
{
    if (m_thread != nullptr && m_thread->joinable()) {
        m_thread->detach();
    }
}

void Thread::Join()
{
    if (m_thread == nullptr) {
        return;
    }
    if (m_thread->joinable()) {
        if (m_thread->get_id() == std::this_thread::get_id()) {
            m_thread->detach();
        } else {
            m_thread->join();
        }
    }
    m_thread.reset();
}

bool Thread::operator==(Thread const& other) const
{
    return m_thread != nullptr && other.m_thread != nullptr &&
           m_thread->get_id() == other.m_thread->get_id();
}

bool Thread::Launch(Threadable& body)
{
    std::unique_ptr<std::thread> thread = start(body);
    if (thread == nullptr) {
        return false;
    }
    thread->detach();
    return true;
}

} // namespace Common::Synchronization
