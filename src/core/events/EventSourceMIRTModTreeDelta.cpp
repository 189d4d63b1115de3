#include "core/events/EventSourceMIRTModTreeDelta.h"

#include <typeinfo>

#include "common/text/Conversion.h"
#include "common/threads/ScopedMutexLock.h"
#include "common/threads/Thread.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"

namespace {

using Lock = Common::Synchronization::ScopedMutexLock<Common::Synchronization::RecursiveProcessMutex>;

} // namespace

Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex> subscriberSourceMutex()
{
    static Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex> const mutex(
        new Common::Synchronization::RecursiveProcessMutex());
    return mutex;
}

EventSourceMIRTModTreeDelta::EventSourceMIRTModTreeDelta() : EventSourceMIRTModTreeDelta(EventPollerThread::steadyClock())
{
}

EventSourceMIRTModTreeDelta::EventSourceMIRTModTreeDelta(Common::shared_ptr<EventPollerThread::Clock> clock)
    : m_pollInterval(EventPollerThread::UNSET_POLL_INTERVAL), m_clock(clock ? clock : EventPollerThread::steadyClock())
{
}

EventSourceMIRTModTreeDelta::~EventSourceMIRTModTreeDelta()
{
    EventSourceManager remaining;
    {
        Lock lock(*subscriberSourceMutex());
        for (auto it = m_watchTable.begin(); it != m_watchTable.end(); it = m_watchTable.Erase(it)) {
            it->running->store(false);
            remaining.Add(*it);
        }
    }
    for (auto it = remaining.begin(); it != remaining.end(); ++it) {
        stop(*it);
    }
}

bool EventSourceMIRTModTreeDelta::supportsEventsFor(Core::EventBroker::DevicePtr device) const
{
    Lock lock(*subscriberSourceMutex());
    if (!device) {
        return false;
    }
    auto const& deviceObject = *device;
    return typeid(deviceObject) == typeid(Schema::ModRoot);
}

void EventSourceMIRTModTreeDelta::RegisterForEvents(Core::EventBroker::SourceSettings& settings,
                                                    Core::EventBroker::DevicePtr device,
                                                    Core::EventBroker::SubscriberPtr subscriber,
                                                    Core::EventBroker::FilterPredicatePtr filter)
{
    if (!device || !subscriber) {
        return;
    }
    Lock lock(*subscriberSourceMutex());

    Core::AttributeValue const& setting =
        settings[Interface::MIRTMod::EventSourceTreeDelta::ATTR_NAME_POLL_INTERVAL_DELAY];
    std::uint32_t const requested = Conversion::toNumber<std::uint32_t>(setting.value.toString());
    std::uint32_t const current = m_pollInterval.load();
    if (requested != 0) {
        if (requested < current || current == EventPollerThread::UNSET_POLL_INTERVAL) {
            m_pollInterval.store(requested);
        }
    } else if (current == EventPollerThread::UNSET_POLL_INTERVAL) {
        m_pollInterval.store(0);
    }

    EventSourceManager::_SUBSCRIBER_AND_PREDICATE const added{subscriber, filter};
    for (auto it = m_watchTable.begin(); it != m_watchTable.end(); ++it) {
        if (it->device->operator==(*device)) {
            it->subscribers->push_back(added);
            return;
        }
    }

    EventSourceManager::_DEVICE_AND_SUBSCRIBER entry;
    entry.running = EventSourceManager::RunningFlag(new std::atomic<bool>(true));
    entry.device = device;
    entry.subscribers = Common::shared_ptr<EventSourceManager::SubscriberList>(new EventSourceManager::SubscriberList());
    entry.subscribers->push_back(added);
    entry.poller = new EventPollerThread(entry.running, &m_pollInterval, device, entry.subscribers, m_clock);
    entry.thread = new Common::Synchronization::Thread(*entry.poller);
    m_watchTable.Add(entry);
}

void EventSourceMIRTModTreeDelta::UnregisterForEvents(Core::EventBroker::DevicePtr device,
                                                      Core::EventBroker::SubscriberPtr subscriber)
{
    if (!device) {
        return;
    }
    EventSourceManager::_DEVICE_AND_SUBSCRIBER stopped;
    {
        Lock lock(*subscriberSourceMutex());
        auto entry = m_watchTable.begin();
        while (entry != m_watchTable.end() && !entry->device->operator==(*device)) {
            ++entry;
        }
        if (entry == m_watchTable.end()) {
            return;
        }
        EventSourceManager::SubscriberList& subscribers = *entry->subscribers;
        for (auto it = subscribers.begin(); it != subscribers.end(); ++it) {
            if (it->subscriber == subscriber) {
                subscribers.erase(it);
                break;
            }
        }
        if (!subscribers.empty()) {
            return;
        }
        entry->running->store(false);
        stopped = *entry;
        m_watchTable.Erase(entry);
    }
    // Without the source lock: the poller takes it in each cycle.
    stop(stopped);
}

void EventSourceMIRTModTreeDelta::stop(EventSourceManager::_DEVICE_AND_SUBSCRIBER const& entry)
{
    if (entry.thread != nullptr) {
        entry.thread->Join();
    }
    delete entry.thread;
    delete entry.poller;
}
