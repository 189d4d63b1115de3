#pragma once

// A simulated device behind a device node. The simulated platform hands it
// every open, close and ioctl made through the node; it answers, records
// what it received, and can be told to fail.
//
// Derived devices answer their own requests by overriding Answer (the SCSI
// generic device decodes SG_IO; a simulated controller answers its
// commands from a configuration it holds). Recording and fault injection
// live here, so every derived device has them.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace Sim {

// Runs `wait` with the locks of every device whose ioctl this thread is
// answering released, so that other threads' ioctls reach those devices
// meanwhile (a command that blocks until another one arrives); takes them
// again before it returns. Outside an answer it just runs `wait`.
void WithDeviceLocksReleased(const std::function<void()>& wait);

// One ioctl as the device received it.
struct IoctlRecord {
    std::uint32_t request = 0;  // the low 32 bits of the request code
    bool hasArgument = false;
    int result = 0;  // what the call returned (-1 on failure)
    int error = 0;   // errno of a failed call
};

class Device {
public:
    Device() = default;
    virtual ~Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // --- Fault injection (consumed in the order queued) --------------------
    // The next `count` ioctls fail with `error` without reaching Answer.
    void FailNext(unsigned count, int error);
    // The next ioctl returns `result` (>= 0) without reaching Answer.
    void ReturnNext(int result);
    // Every ioctl fails with `error` once the queue is empty, until cleared.
    void FailAlways(int error);
    // Opens fail with `error` (0: opens succeed again).
    void FailOpen(int error);
    void ClearFaults();
    // The node vanishes, as a hot-removed device's does: from now on opens
    // fail with ENOENT (the node is gone) and every ioctl, on descriptors
    // still open too, fails with ENODEV. Called while the device answers an
    // ioctl (from a target's hook), that ioctl fails too. Takes no lock.
    void Vanish();
    // The node vanishes once `ioctls` more ioctls have been answered.
    void VanishAfter(unsigned ioctls);
    bool Vanished() const { return m_vanished.load(); }

    // --- What the device received ------------------------------------------
    // The ioctls received, while command recording is on
    // (sim/platform/CommandRecorder.h); their counts are kept in any run.
    std::vector<IoctlRecord> Requests() const;
    std::size_t RequestCount() const;
    std::size_t RequestCount(std::uint32_t request) const;
    unsigned Opens() const;
    unsigned Closes() const;
    int LastOpenFlags() const;
    // Forgets the requests received so far (a long-running fuzz harness
    // reuses one device).
    void ClearRecords();

    // --- Called by the simulated platform ----------------------------------
    // 0, or -errno to refuse the open.
    int HandleOpen(int flags);
    void HandleClose();
    // The ioctl's result (>= 0), or -errno.
    int HandleIoctl(std::uint32_t request, void* argument);

protected:
    // Answers one ioctl that no injected fault took: a result >= 0, or
    // -errno. The device's lock is held. The default knows no request.
    virtual int Answer(std::uint32_t request, void* argument);

private:
    struct Outcome {
        int result;  // >= 0, or -errno
    };

    mutable std::mutex m_mutex;
    std::atomic<bool> m_vanished{false};
    unsigned m_vanishAfter = 0;  // 0: no vanishing planned
    std::deque<Outcome> m_queued;
    int m_failAlways = 0;
    int m_failOpen = 0;
    std::vector<IoctlRecord> m_requests;
    std::map<std::uint32_t, std::size_t> m_requestCounts;
    unsigned m_opens = 0;
    unsigned m_closes = 0;
    int m_lastOpenFlags = -1;
};

}  // namespace Sim
