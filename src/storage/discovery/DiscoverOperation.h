#pragma once

#include "common/containers/SharedPtr.h"
#include "core/attributes/AttributeSubscriber.h"
#include "core/attributes/AttributeValue.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/Filter.h"
#include "core/tree/Device.h"

// What the discover operations share: their shape, the availability rule
// that most of them follow, and the steps by which a worker hands what it
// built to the device it visits.
//
// A worker builds each child with its schema class's constructor, publishes
// every attribute on the new object (publishNonEmpty: an empty text is
// never published), then hands it over (handOverChild). The parent keeps an
// equal child it already holds (the core refreshes it from the new object
// and drops attributes that its earlier discovery delivered and this one
// does not) or adds the new one. Children that a pass no longer hands over
// are removed by the re-enumeration itself; a worker never removes
// children.

namespace Operations {

// A discover operation: type discover, performed in the top-down pass of a
// re-enumeration (type modifier 7), never in the bottom-up pass. It keeps
// nothing between two performs; one object serves every device of a type.
class DiscoverOperation : public Core::DeviceOperation {
public:
    ~DiscoverOperation() override = default;

    // OPERATION_TYPE_DISCOVER (2).
    int eTypeImpl() const override;

protected:
    DiscoverOperation();
};

// The activation rule: the operation is refused while the controller that
// owns the device (the device itself when it is an array controller, else
// the nearest array controller above it, else the nearest failed array
// controller) reports an online firmware activation in progress, with
// ATTR_NAME_UNAVAILABLE_REASON "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE"
// and the activation comment. An activation only pending initiation, a
// controller without an activation status and a device without a
// controller are admitted, with no attributes.
class DiscoverActivationRuleFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

// A discover operation available under the activation rule.
class ActivationRuleDiscoverOperation : public DiscoverOperation {
public:
    ~ActivationRuleDiscoverOperation() override = default;

    // A new DiscoverActivationRuleFilter on every call.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Publishes the attribute on `target` unless its value's text is empty (an
// earlier value of the name then stands).
void publishNonEmpty(Core::AttributeSubscriber& target, char const* name, Core::AttributeValue const& value);

// Hands `child` (made with new, all its attributes published) to `parent`,
// which takes it over: from then on the parent owns it, or nobody does and
// it is gone when the parent kept an equal child instead. True when the
// child was added. A null child hands nothing.
bool handOverChild(Core::Device& parent, Core::Device* child);

} // namespace Operations
