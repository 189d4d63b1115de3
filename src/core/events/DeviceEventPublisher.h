#pragma once

#include <mutex>

#include "common/containers/List.h"
#include "common/containers/SharedPtr.h"

namespace Core {

class Device;

// Receiver of device events (the before-re-enumeration notice).
class DeviceEventSubscriber {
public:
    virtual ~DeviceEventSubscriber() = default;

    virtual void ReceiveDeviceEvent(Common::shared_ptr<Device> device) = 0;
};

// Hands a device to every attached subscriber, in attach order. Safe to use
// from several threads; subscribers are called without its lock held.
class DeviceEventPublisher {
public:
    using SubscriberPtr = Common::shared_ptr<DeviceEventSubscriber>;

    virtual ~DeviceEventPublisher() = default;

    // Appends the subscriber unless this very object is attached already; an
    // empty handle is ignored. There is no detach.
    void Attach(SubscriberPtr subscriber);

    // True when this very subscriber object is attached.
    bool findSubscriber(SubscriberPtr subscriber) const;

    // Calls ReceiveDeviceEvent(device) on every subscriber in attach order.
    void Notify(Common::shared_ptr<Device> device);

private:
    mutable std::mutex m_mutex;
    Common::list<SubscriberPtr> subscribers;
};

} // namespace Core
