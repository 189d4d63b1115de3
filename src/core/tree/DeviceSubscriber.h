#pragma once

#include "common/containers/List.h"
#include "common/containers/SharedPtr.h"

namespace Core {

class Device;

// Receiver of devices: a parent device takes new children through it, an
// association takes its linked devices.
class DeviceSubscriber {
public:
    using DevicePtr = Common::shared_ptr<Device>;
    using DeviceList = Common::list<DevicePtr>;
    using DeviceIterator = DeviceList::const_iterator;

    virtual ~DeviceSubscriber() = default;

    virtual bool receive(DevicePtr device) = 0;

    // Removes the device; returns the position after it.
    virtual DeviceIterator clear(DevicePtr device) = 0;
};

// Marks objects that hand devices to a DeviceSubscriber (every operation).
class DevicePublisher {
public:
    virtual ~DevicePublisher() = default;
};

// Base of the objects that keep a cloned device tree.
class CloneConsumer {
public:
    virtual ~CloneConsumer() = default;
};

} // namespace Core
