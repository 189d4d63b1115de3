#pragma once

#include <cstdint>
#include <string>

#include "common/containers/SharedPtr.h"
#include "common/threads/RecursiveProcessMutex.h"
#include "core/events/EventSource.h"

// The process-wide registry of event sources by name. A broker creates a
// registered source when it first needs it and destroys it when the last
// broker naming it goes.

// Makes new sources of one class.
class EventSourceCreatorBase {
public:
    virtual ~EventSourceCreatorBase() = default;

    // A new source; the caller owns it.
    virtual Core::EventSource* createPtr() = 0;
};

template <class Source>
class EventSourceCreator : public EventSourceCreatorBase {
public:
    Core::EventSource* createPtr() override { return new Source(); }
};

// One registered source.
struct _EVENT_SOURCE_CREATOR {
    std::string name;
    Common::shared_ptr<EventSourceCreatorBase> creator;
    Core::EventSource* instance = nullptr; // owned; null while no broker names it
    std::int64_t useCount = 0;             // live brokers that name the source
};

// The recursive lock of the registry and of every broker, created once.
Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex> brokerMutex();

// Registers a creator under the name; the first registration of a name stays
// (a later one, or an empty creator, is ignored).
void RegisterEventSource(std::string const& name, Common::shared_ptr<EventSourceCreatorBase> creator);

// Points `entry` at the registration of that exact name and answers true, or
// answers false and leaves `entry` unchanged. Callers hold brokerMutex().
// The entry stays valid for the whole process.
bool getEventSourceCreator(std::string const& name, _EVENT_SOURCE_CREATOR*& entry, bool unused);
