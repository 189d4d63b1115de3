#pragma once

#include "common/containers/SharedPtr.h"
#include "core/events/EventBroker.h"

namespace Core {

// Base of all event sources (made by their creators, see EventSourceRegistry).
class EventSource {
public:
    virtual ~EventSource() = default;
};

// A source of events about devices.
class DeviceEventSource : public EventSource {
public:
    ~DeviceEventSource() override = default;

    virtual bool supportsEventsFor(EventBroker::DevicePtr device) const = 0;
    // Starts delivering events about `device` to `subscriber`; the source may
    // read and add to its settings.
    virtual void RegisterForEvents(EventBroker::SourceSettings& settings, EventBroker::DevicePtr device,
                                   EventBroker::SubscriberPtr subscriber,
                                   EventBroker::FilterPredicatePtr filter) = 0;
    virtual void UnregisterForEvents(EventBroker::DevicePtr device, EventBroker::SubscriberPtr subscriber) = 0;
};

} // namespace Core
