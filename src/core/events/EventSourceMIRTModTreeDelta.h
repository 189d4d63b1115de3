#pragma once

#include <atomic>
#include <cstdint>

#include "common/containers/SharedPtr.h"
#include "common/threads/RecursiveProcessMutex.h"
#include "core/events/EventPollerThread.h"
#include "core/events/EventSource.h"
#include "core/events/EventSourceManager.h"

// The lock of every tree-delta source's watch table, held by each poller
// cycle; taken after the broker lock.
Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex> subscriberSourceMutex();

// The event source that watches whole device trees (roots only): one poller
// thread per watched root serves all of its subscribers. The setting
// ATTR_NAME_POLL_INTERVAL_DELAY (milliseconds) sets the poll interval: the
// first registration sets it, later ones can only lower it with a non-zero
// value (0 stays 0). Pollers wait at least
// EventPollerThread::MINIMUM_POLL_INTERVAL between cycles.
class EventSourceMIRTModTreeDelta : public Core::DeviceEventSource {
public:
    EventSourceMIRTModTreeDelta();
    explicit EventSourceMIRTModTreeDelta(Common::shared_ptr<EventPollerThread::Clock> clock);
    EventSourceMIRTModTreeDelta(EventSourceMIRTModTreeDelta const&) = delete;
    EventSourceMIRTModTreeDelta& operator=(EventSourceMIRTModTreeDelta const&) = delete;
    // Stops and joins the pollers still running.
    ~EventSourceMIRTModTreeDelta() override;

    // True exactly for a root device (Schema::ModRoot).
    bool supportsEventsFor(Core::EventBroker::DevicePtr device) const override;
    // Adds the subscriber to the device's poller, starting one for a device not
    // yet watched. An empty device or subscriber is ignored.
    void RegisterForEvents(Core::EventBroker::SourceSettings& settings, Core::EventBroker::DevicePtr device,
                           Core::EventBroker::SubscriberPtr subscriber,
                           Core::EventBroker::FilterPredicatePtr filter) override;
    // Removes the subscriber (this very object) from the device's poller; the
    // last one stops the poller and waits for its thread. Unknown devices and
    // subscribers change nothing.
    void UnregisterForEvents(Core::EventBroker::DevicePtr device, Core::EventBroker::SubscriberPtr subscriber) override;

    // The current poll interval in milliseconds.
    std::uint32_t pollInterval() const { return m_pollInterval.load(); }

private:
    static void stop(EventSourceManager::_DEVICE_AND_SUBSCRIBER const& entry);

    std::atomic<std::uint32_t> m_pollInterval;
    EventSourceManager m_watchTable;
    Common::shared_ptr<EventPollerThread::Clock> m_clock;
};
