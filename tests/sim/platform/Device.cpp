/*
 * Decides what every open and ioctl on a simulated device returns, and keeps the counts tests read
 * back. HandleIoctl takes an injected outcome if there is one, otherwise calls the derived
 * device's Answer, then counts the call. One mutex per device guards this state and stays held
 * during Answer; a per-thread list of those locks lets WithDeviceLocksReleased drop them while a
 * command blocks.
 */
#include "sim/platform/Device.h"

#include <cerrno>

#include "sim/platform/CommandRecorder.h"

namespace Sim {

namespace {

// The device locks this thread holds while it answers ioctls, outermost
// first (a node may hand a request on to another device).
thread_local std::vector<std::unique_lock<std::mutex>*> t_heldLocks;

}  // namespace

void WithDeviceLocksReleased(const std::function<void()>& wait)
{
    std::vector<std::unique_lock<std::mutex>*> const held = t_heldLocks;
    // Unlocks innermost first and relocks outermost first, the order in which nested ioctls took
    // the locks.
    for (auto lock = held.rbegin(); lock != held.rend(); ++lock) {
        (*lock)->unlock();
    }
    wait();
    for (std::unique_lock<std::mutex>* lock : held) {
        lock->lock();
    }
}

void Device::FailNext(unsigned count, int error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (unsigned i = 0; i < count; ++i) {
        // Queued in the form HandleIoctl returns: FailNext(2, EIO) adds two entries of -EIO.
        m_queued.push_back(Outcome{-error});
    }
}

void Device::ReturnNext(int result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queued.push_back(Outcome{result < 0 ? 0 : result});
}

void Device::FailAlways(int error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failAlways = error;
}

void Device::FailOpen(int error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failOpen = error;
}

// Also cancels a planned vanishing and brings a vanished node back; counts and records stay.
void Device::ClearFaults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queued.clear();
    m_failAlways = 0;
    m_failOpen = 0;
    m_vanishAfter = 0;
    m_vanished = false;
}

void Device::Vanish()
{
    // Answer runs with m_mutex held, so locking here would deadlock a device that vanishes while
    // answering; the flag is atomic instead.
    m_vanished = true;
}

void Device::VanishAfter(unsigned ioctls)
{
    // Zero is handled apart because m_vanishAfter uses it for no vanishing planned.
    if (ioctls == 0) {
        Vanish();
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vanishAfter = ioctls;
}

std::vector<IoctlRecord> Device::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::size_t Device::RequestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::size_t count = 0;
    for (const auto& [request, received] : m_requestCounts) {
        count += received;
    }
    return count;
}

std::size_t Device::RequestCount(std::uint32_t request) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_requestCounts.find(request);
    return found == m_requestCounts.end() ? 0 : found->second;
}

unsigned Device::Opens() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_opens;
}

unsigned Device::Closes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closes;
}

int Device::LastOpenFlags() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastOpenFlags;
}

void Device::ClearRecords()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
    m_requestCounts.clear();
}

int Device::HandleOpen(int flags)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A refused open returns before the count and the last flags change.
    if (m_vanished) {
        return -ENOENT;
    }
    if (m_failOpen != 0) {
        return -m_failOpen;
    }
    ++m_opens;
    m_lastOpenFlags = flags;
    return 0;
}

void Device::HandleClose()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_closes;
}

int Device::HandleIoctl(std::uint32_t request, void* argument)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    int outcome;
    // A vanished node outranks the queue, whose entries then stay unconsumed; the queue outranks
    // FailAlways.
    if (m_vanished) {
        outcome = -ENODEV;
    } else if (!m_queued.empty()) {
        outcome = m_queued.front().result;
        m_queued.pop_front();
    } else if (m_failAlways != 0) {
        outcome = -m_failAlways;
    } else {
        t_heldLocks.push_back(&lock);
        outcome = Answer(request, argument);
        t_heldLocks.pop_back();
        if (m_vanished) {
            outcome = -ENODEV;  // gone while it answered
        }
    }
    // Counts down after the outcome is chosen, injected ones included: after VanishAfter(2) two
    // ioctls get their outcomes and the third fails with ENODEV.
    if (m_vanishAfter != 0 && --m_vanishAfter == 0) {
        m_vanished = true;
    }
    ++m_requestCounts[request];
    if (CommandRecording()) {
        IoctlRecord record;
        record.request = request;
        record.hasArgument = argument != nullptr;
        // Recorded as the caller sees it: an outcome of -EIO becomes result -1 with error EIO.
        record.result = outcome < 0 ? -1 : outcome;
        record.error = outcome < 0 ? -outcome : 0;
        m_requests.push_back(record);
    }
    return outcome;
}

int Device::Answer(std::uint32_t, void*)
{
    return -ENOTTY;
}

}  // namespace Sim
