#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/attributes/AttributePublisher.h"
#include "core/attributes/AttributeValue.h"
#include "core/events/EventSubscriber.h"

namespace Core {
class Device;
}

// Compares two states of a device tree and hands every difference to a
// subscriber as an event record: a device that appeared (NEW_DEVICE), one that
// vanished (DELETED_DEVICE) and each attribute that changed, appeared or
// disappeared (CHANGED_DEVICE). Records carry ATTR_NAME_EVENT_TIME_STAMP,
// ATTR_NAME_TYPE, ATTR_NAME_EVENT_QUALIFIER, ATTR_NAME_UNIQUE_ID and, for
// attribute changes, ATTR_NAME_ATTR_NAME with the old and new values (each
// left out when its text is empty); new and deleted device records start with
// a copy of the device's attributes. Stateless.
class EventDelta : public Core::AttributePublisher, public Core::EventPublisher {
public:
    using DevicePtr = Common::shared_ptr<Core::Device>;
    using SubscriberPtr = Common::shared_ptr<Core::EventSubscriber>;

    ~EventDelta() override = default;

    // Compares the subtrees: the pair itself when both are present and equal
    // (operator==), a new or deleted event when one is absent, then the
    // children paired by equality (each old child takes the first equal new
    // child left), in old order, then the unpaired new children in new order.
    void GenerateEventDeltas(SubscriberPtr subscriber, DevicePtr oldDevice, DevicePtr newDevice);
    // One event per attribute that differs: old attributes in name order, then
    // those only the new device has, in name order.
    void GenerateChangeEventDeltas(SubscriberPtr subscriber, DevicePtr oldDevice, DevicePtr newDevice);
    // DELETED_DEVICE for an old device without new one, NEW_DEVICE for the
    // reverse; nothing otherwise.
    void GenerateNewOrDeleteEventDeltas(SubscriberPtr subscriber, DevicePtr oldDevice, DevicePtr newDevice);
    // Builds one record and hands it to the subscriber. An empty attribute
    // name copies the device's attributes into the record first.
    void CreateEventDelta(SubscriberPtr subscriber, DevicePtr device, std::string const& qualifier,
                          std::string const& attributeName, Core::AttributeValue const& oldValue,
                          Core::AttributeValue const& newValue);
};
