#pragma once

#include <string>

#include "common/containers/List.h"
#include "common/containers/Map.h"
#include "common/containers/SharedPtr.h"
#include "core/attributes/AttributeValue.h"
#include "core/events/EventSubscriber.h"

namespace Core {

class Device;

// What a host builds to subscribe to device-tree events. It is made from
// per-source settings (source name -> that source's settings); building it
// creates the named event sources that are registered, and subscribing goes
// to every such source that watches the device. Destroying it unsubscribes
// everything it subscribed and destroys the sources no other broker names.
// All of it runs under the process-wide broker lock.
class EventBroker {
public:
    // Opaque object a subscriber may pass along; nothing calls it.
    class EventFilterPredicate {
    public:
        virtual ~EventFilterPredicate() = default;
    };

    using DevicePtr = Common::shared_ptr<Device>;
    using SubscriberPtr = Common::shared_ptr<EventSubscriber>;
    using FilterPredicatePtr = Common::shared_ptr<EventFilterPredicate>;
    using SourceSettings = Common::map<std::string, AttributeValue>;
    using Settings = Common::map<std::string, SourceSettings>;

    // One subscription made through the broker, with the name of the source
    // it went to (so destruction undoes exactly what was done).
    struct _BROKERED_DEVICE_SUBSCRIBER_PAIR {
        DevicePtr device;
        SubscriberPtr subscriber;
        std::string source;
    };

    explicit EventBroker(Settings const& settings);
    EventBroker(EventBroker const&) = delete;
    EventBroker& operator=(EventBroker const&) = delete;
    ~EventBroker();

    // A new broker built from the settings.
    static Common::shared_ptr<EventBroker> getEventBrokerPtrFor(Settings const& settings);

    // Subscribes to every named source that watches the device (each may read
    // and add to its settings).
    void RegisterForEvents(DevicePtr device, SubscriberPtr subscriber, FilterPredicatePtr filter);

    // True when some named source watches the device.
    bool supportsEventsFor(DevicePtr device) const;

private:
    Settings settings;
    Common::list<_BROKERED_DEVICE_SUBSCRIBER_PAIR> brokeredPairs;
};

} // namespace Core
