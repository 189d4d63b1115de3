#pragma once

#include <string>
#include <string_view>

#include "core/attributes/AttributeValue.h"

namespace Core {

// Receiver of attributes: a store or anything that records (name, value) pairs.
class AttributeSubscriber {
public:
    virtual ~AttributeSubscriber() = default;

    // Records one attribute (replacing an older value of the same name).
    virtual void Receive(Attribute const& attribute) = 0;
    // The same, with the name and value moved in instead of copied (the
    // attribute given is left moved-from).
    virtual void Receive(Attribute&& attribute) = 0;

    // Forgets the attribute of that name; nothing when it is absent.
    virtual void Clear(std::string_view name) = 0;
};

} // namespace Core
