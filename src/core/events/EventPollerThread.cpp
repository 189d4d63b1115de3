#include "core/events/EventPollerThread.h"

#include <algorithm>
#include <chrono>

#include "common/threads/ScopedMutexLock.h"
#include "common/time/Sleep.h"
#include "core/MIRTModVocabulary.h"
#include "core/events/EventSourceMIRTModTreeDelta.h"
#include "core/tree/Device.h"
#include "core/tree/DeviceFinder.h"
#include "core/tree/ReenumeratePredicate.h"

namespace {

namespace Names = Interface::MIRTMod;

using Lock = Common::Synchronization::ScopedMutexLock<Common::Synchronization::RecursiveProcessMutex>;

class SteadyClock : public EventPollerThread::Clock {
public:
    std::uint64_t milliseconds() override
    {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    }
    void sleep(unsigned int ms) override { Common::Synchronization::Sleep(ms); }
};

} // namespace

Common::shared_ptr<EventPollerThread::Clock> EventPollerThread::steadyClock()
{
    return Common::shared_ptr<Clock>(new SteadyClock());
}

EventPollerThread::EventPollerThread(EventSourceManager::RunningFlag running_,
                                     std::atomic<std::uint32_t> const* pollInterval_,
                                     Core::EventBroker::DevicePtr device_,
                                     Common::shared_ptr<EventSourceManager::SubscriberList> subscribers_,
                                     Common::shared_ptr<Clock> clock_)
    : running(running_), pollInterval(pollInterval_), device(device_), subscribers(subscribers_),
      clock(clock_ ? clock_ : steadyClock())
{
}

bool EventPollerThread::detached() const
{
    return !device->hasParent() &&
           device->getValueFor(Names::Device::ATTR_NAME_TYPE) != Names::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT;
}

void EventPollerThread::waitOneInterval()
{
    // The interval is read on every wake: a subscriber that registers with a
    // shorter interval shortens the wait already under way.
    std::uint64_t const start = clock->milliseconds();
    while (running->load() &&
           clock->milliseconds() - start < std::max(pollInterval->load(), MINIMUM_POLL_INTERVAL)) {
        clock->sleep(WAIT_STEP);
    }
}

void EventPollerThread::operator()()
{
    // Refreshes the copy from the devices without linking anything; write
    // operations are registered only when someone asks for them.
    class EventRefreshPredicate : public Core::Device::ReenumeratePredicate {
    public:
        bool canPerformAssociateFor(Core::Device::DevicePtr, std::string const&) const override { return false; }
        bool deferWriteOperationRegistration() const override { return true; }
    };

    if (!device) {
        return;
    }
    Core::DeviceFinder rootFinder(device);
    rootFinder.AddAttribute(Names::Device::ATTR_NAME_TYPE, Names::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT);
    Core::Device::DevicePtr const root = rootFinder.find(Core::DeviceFinder::UP);
    if (!root) {
        return;
    }
    Core::Device::DevicePtr snapshotRoot = root->clone();
    if (!snapshotRoot) {
        return;
    }
    Core::DeviceFinder snapshotFinder(snapshotRoot);
    snapshotFinder.AddAttribute(Names::Device::ATTR_NAME_UNIQUE_ID,
                                device->getValueFor(Names::Device::ATTR_NAME_UNIQUE_ID));
    Core::Device::DevicePtr const snapshot = snapshotFinder.find(Core::DeviceFinder::DOWN);
    if (!snapshot) {
        return;
    }

    while (running->load()) {
        if (detached()) {
            break;
        }
        waitOneInterval();
        if (!running->load() || detached()) {
            break;
        }
        Lock lock(*subscriberSourceMutex());
        Core::Device::DevicePtr before = snapshot->clone();
        snapshot->Reenumerate(EventRefreshPredicate());
        for (auto it = subscribers->begin(); it != subscribers->end(); ++it) {
            GenerateEventDeltas(it->subscriber, before, snapshot);
        }
        if (before) {
            before->Reset();
        }
    }
    snapshotRoot->Reset();
}
