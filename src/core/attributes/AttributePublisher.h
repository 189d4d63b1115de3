#pragma once

#include <string_view>

#include "core/attributes/AttributeSource.h"
#include "core/attributes/AttributeSubscriber.h"

namespace Core {

// Base of every class that produces attributes; holds the publishing function.
class AttributePublisher {
public:
    virtual ~AttributePublisher() = default;

    // Delivers the attribute to the subscriber's Receive. With allowEmpty false
    // (the usual call) an attribute whose value text is empty is dropped, so an
    // older entry of that name keeps its value; with allowEmpty true it is
    // delivered like any other.
    static void Publish(AttributeSubscriber& subscriber, Attribute const& attribute,
                        bool allowEmpty = false);
    // The same, the attribute moved on to the subscriber instead of copied.
    static void Publish(AttributeSubscriber& subscriber, Attribute&& attribute, bool allowEmpty = false);
    // The same into a store, the value moved in under `name`, which is made
    // into a text only for a new entry.
    static void Publish(AttributeSource& source, std::string_view name, AttributeValue&& value,
                        bool allowEmpty = false);
};

} // namespace Core
