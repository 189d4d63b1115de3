#pragma once

#include "core/attributes/AttributeSource.h"

namespace Core {

// Receiver of event records (see EventDelta). The record is valid only
// during the call.
class EventSubscriber {
public:
    virtual ~EventSubscriber() = default;

    virtual void ReceiveEvent(AttributeSource& record) = 0;
};

// Marks objects that hand event records to subscribers.
class EventPublisher {
public:
    virtual ~EventPublisher() = default;
};

} // namespace Core
