#pragma once

#include <atomic>
#include <cstdint>

#include "common/containers/SharedPtr.h"
#include "common/threads/Threadable.h"
#include "core/events/EventDelta.h"
#include "core/events/EventSourceManager.h"
#include "core/tree/DeviceSubscriber.h"

// The thread body that watches one device tree: it keeps a private copy of
// the tree, and every poll interval re-reads the devices into that copy
// (a re-enumeration of the copy without association operations) and reports
// the differences to the subscribers. The live tree is never re-enumerated.
class EventPollerThread : public Common::Synchronization::Threadable, public EventDelta, public Core::CloneConsumer {
public:
    // Time for the poller's waits; tests give their own.
    class Clock {
    public:
        virtual ~Clock() = default;
        // A monotonic time in milliseconds.
        virtual std::uint64_t milliseconds() = 0;
        virtual void sleep(unsigned int milliseconds) = 0;
    };

    // The steady clock and the ordinary sleep.
    static Common::shared_ptr<Clock> steadyClock();

    // The shortest wait between two cycles, whatever interval is set, so a
    // poller never re-reads its tree back to back.
    static constexpr std::uint32_t MINIMUM_POLL_INTERVAL = 1000;
    // The interval a source holds before any registration has set it.
    static constexpr std::uint32_t UNSET_POLL_INTERVAL = 300001;
    // The step of the wait, so a cleared running flag is seen within it.
    static constexpr unsigned int WAIT_STEP = 500;

    // `pollInterval` belongs to the source and must outlive the thread.
    EventPollerThread(EventSourceManager::RunningFlag running, std::atomic<std::uint32_t> const* pollInterval,
                      Core::EventBroker::DevicePtr device,
                      Common::shared_ptr<EventSourceManager::SubscriberList> subscribers,
                      Common::shared_ptr<Clock> clock);
    ~EventPollerThread() override = default;

    // Polls until the running flag is cleared or the device leaves its tree.
    void operator()() override;

private:
    // Waits one poll interval or until the running flag is cleared.
    void waitOneInterval();
    bool detached() const;

    EventSourceManager::RunningFlag running;
    std::atomic<std::uint32_t> const* pollInterval;
    Core::EventBroker::DevicePtr device;
    Common::shared_ptr<EventSourceManager::SubscriberList> subscribers;
    Common::shared_ptr<Clock> clock;
};
