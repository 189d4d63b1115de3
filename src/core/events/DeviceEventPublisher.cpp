#include "core/events/DeviceEventPublisher.h"

namespace Core {

void DeviceEventPublisher::Attach(SubscriberPtr subscriber)
{
    if (!subscriber) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = subscribers.begin(); it != subscribers.end(); ++it) {
        if (*it == subscriber) {
            return;
        }
    }
    subscribers.push_back(subscriber);
}

bool DeviceEventPublisher::findSubscriber(SubscriberPtr subscriber) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = subscribers.begin(); it != subscribers.end(); ++it) {
        if (*it == subscriber) {
            return true;
        }
    }
    return false;
}

void DeviceEventPublisher::Notify(Common::shared_ptr<Device> device)
{
    Common::list<SubscriberPtr> snapshot;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        snapshot = subscribers;
    }
    for (auto it = snapshot.begin(); it != snapshot.end(); ++it) {
        (*it)->ReceiveDeviceEvent(device);
    }
}

} // namespace Core
