#pragma once

namespace Common::Synchronization {

// The body of a thread. A Thread refers to its Threadable without copying
// it, so the Threadable must outlive the thread.
class Threadable {
public:
    virtual ~Threadable() = default;
    // The thread body.
    virtual void operator()() = 0;
    // Runs on the same thread right after the body returns.
    virtual void OnThreadExit() {}
};

} // namespace Common::Synchronization
