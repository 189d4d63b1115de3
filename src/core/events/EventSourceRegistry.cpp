#include "core/events/EventSourceRegistry.h"

#include <list>

#include "common/threads/ScopedMutexLock.h"

namespace {

using Lock = Common::Synchronization::ScopedMutexLock<Common::Synchronization::RecursiveProcessMutex>;

// Entries never move once added.
std::list<_EVENT_SOURCE_CREATOR>& s_eventSourceList()
{
    static std::list<_EVENT_SOURCE_CREATOR> list;
    return list;
}

} // namespace

Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex> brokerMutex()
{
    static Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex> const mutex(
        new Common::Synchronization::RecursiveProcessMutex());
    return mutex;
}

void RegisterEventSource(std::string const& name, Common::shared_ptr<EventSourceCreatorBase> creator)
{
    if (!creator) {
        return;
    }
    Lock lock(*brokerMutex());
    _EVENT_SOURCE_CREATOR* existing = nullptr;
    if (getEventSourceCreator(name, existing, false)) {
        return;
    }
    _EVENT_SOURCE_CREATOR entry;
    entry.name = name;
    entry.creator = creator;
    s_eventSourceList().push_back(entry);
}

bool getEventSourceCreator(std::string const& name, _EVENT_SOURCE_CREATOR*& entry, bool)
{
    for (_EVENT_SOURCE_CREATOR& candidate : s_eventSourceList()) {
        if (candidate.name == name) {
            entry = &candidate;
            return true;
        }
    }
    return false;
}
