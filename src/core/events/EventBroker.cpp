#include "core/events/EventBroker.h"

#include "common/threads/ScopedMutexLock.h"
#include "core/events/EventSource.h"
#include "core/events/EventSourceRegistry.h"

namespace Core {

namespace {

using Lock = Common::Synchronization::ScopedMutexLock<Common::Synchronization::RecursiveProcessMutex>;

// The source instance registered under `name` when it is a device event
// source; null otherwise. Callers hold the broker lock.
DeviceEventSource* deviceSourceNamed(std::string const& name)
{
    _EVENT_SOURCE_CREATOR* entry = nullptr;
    if (!getEventSourceCreator(name, entry, false) || entry->instance == nullptr) {
        return nullptr;
    }
    return dynamic_cast<DeviceEventSource*>(entry->instance);
}

} // namespace

EventBroker::EventBroker(Settings const& settings_) : settings(settings_)
{
    Lock lock(*brokerMutex());
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        _EVENT_SOURCE_CREATOR* entry = nullptr;
        if (!getEventSourceCreator(it->first, entry, false)) {
            continue;
        }
        if (entry->useCount == 0 && entry->instance == nullptr) {
            entry->instance = entry->creator->createPtr();
        }
        ++entry->useCount;
    }
}

EventBroker::~EventBroker()
{
    Lock lock(*brokerMutex());
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        _EVENT_SOURCE_CREATOR* entry = nullptr;
        if (!getEventSourceCreator(it->first, entry, false)) {
            continue;
        }
        if (DeviceEventSource* const source = deviceSourceNamed(it->first)) {
            for (auto pair = brokeredPairs.begin(); pair != brokeredPairs.end(); ++pair) {
                if (pair->source == it->first) {
                    source->UnregisterForEvents(pair->device, pair->subscriber);
                }
            }
        }
        if (entry->useCount > 0 && --entry->useCount == 0) {
            delete entry->instance;
            entry->instance = nullptr;
        }
    }
}

Common::shared_ptr<EventBroker> EventBroker::getEventBrokerPtrFor(Settings const& settings)
{
    Lock lock(*brokerMutex());
    return Common::shared_ptr<EventBroker>(new EventBroker(settings));
}

void EventBroker::RegisterForEvents(DevicePtr device, SubscriberPtr subscriber, FilterPredicatePtr filter)
{
    Lock lock(*brokerMutex());
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        DeviceEventSource* const source = deviceSourceNamed(it->first);
        if (source == nullptr || !source->supportsEventsFor(device)) {
            continue;
        }
        brokeredPairs.push_back(_BROKERED_DEVICE_SUBSCRIBER_PAIR{device, subscriber, it->first});
        source->RegisterForEvents(it->second, device, subscriber, filter);
    }
}

bool EventBroker::supportsEventsFor(DevicePtr device) const
{
    Lock lock(*brokerMutex());
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        DeviceEventSource* const source = deviceSourceNamed(it->first);
        if (source != nullptr && source->supportsEventsFor(device)) {
            return true;
        }
    }
    return false;
}

} // namespace Core
