#pragma once

#include "common/threads/Threadable.h"

#include <memory>
#include <thread>

namespace Common::Synchronization {

// One thread running a Threadable: its body, then its OnThreadExit().
// The thread starts in the constructor. When the system refuses to start
// it, the object simply holds no thread (Join and destruction do nothing).
class Thread {
public:
    explicit Thread(Threadable& body);
    Thread(Thread const&) = delete;
    Thread& operator=(Thread const&) = delete;
    // Detaches a thread that was not joined; it runs on by itself.
    ~Thread();

    // Waits for the thread to end; afterwards the object holds no thread.
    // Does nothing when it holds none. Called from the thread itself it
    // detaches instead of waiting for itself.
    void Join();

    // True when the object holds a thread.
    bool isRunning() const { return m_thread != nullptr; }

    // True when both objects hold a thread and it is the same thread; a
    // Thread that holds none equals nothing, not even itself.
    bool operator==(Thread const& other) const;

    // Starts a thread on `body` that nobody joins. False when the system
    // refused to start it.
    static bool Launch(Threadable& body);

private:
    std::unique_ptr<std::thread> m_thread;
};

} // namespace Common::Synchronization
