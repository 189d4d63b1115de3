#pragma once

#include <atomic>

#include "common/containers/List.h"
#include "common/containers/SharedPtr.h"
#include "common/threads/Thread.h"
#include "core/events/EventBroker.h"

class EventPollerThread;

// The watch table of the tree-delta source: one entry per watched device with
// its poller thread and its subscribers. Guarded by subscriberSourceMutex().
class EventSourceManager {
public:
    struct _SUBSCRIBER_AND_PREDICATE {
        Core::EventBroker::SubscriberPtr subscriber;
        Core::EventBroker::FilterPredicatePtr filterPredicate; // handed along, never consulted
    };

    using SubscriberList = Common::list<_SUBSCRIBER_AND_PREDICATE>;
    using RunningFlag = Common::shared_ptr<std::atomic<bool>>;

    struct _DEVICE_AND_SUBSCRIBER {
        EventPollerThread* poller = nullptr;                  // owned by the entry
        Common::Synchronization::Thread* thread = nullptr;    // owned by the entry
        RunningFlag running;                                  // shared with the poller
        Core::EventBroker::DevicePtr device;                  // the watched device
        Common::shared_ptr<SubscriberList> subscribers;       // shared with the poller
    };

    using Entries = Common::list<_DEVICE_AND_SUBSCRIBER>;
    using iterator = Entries::iterator;

    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    bool empty() const { return m_entries.empty(); }
    // Appends a copy of the entry.
    void Add(_DEVICE_AND_SUBSCRIBER const& entry) { m_entries.push_back(entry); }
    // Removes the entry at the position; returns the following position.
    iterator Erase(iterator position) { return m_entries.erase(position); }

private:
    Entries m_entries;
};
