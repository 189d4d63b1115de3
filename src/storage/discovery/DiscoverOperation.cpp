/*
 * Holds the behaviour the discover operations share: their type, the activation filter and the two
 * steps that publish an attribute and pass a finished child to its parent.
 */
#include "storage/discovery/DiscoverOperation.h"

#include "core/attributes/AttributePublisher.h"
#include "storage/filters/FilterOFAStatus.h"

namespace Operations {

DiscoverOperation::DiscoverOperation() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

int DiscoverOperation::eTypeImpl() const
{
    return OPERATION_TYPE_DISCOVER;
}

Core::FilterReturn DiscoverActivationRuleFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    // Discovery goes on while an activation is only pending initiation.
    return FilterOFAStatus(0).applyImpl(device);
}

Common::shared_ptr<Core::Filter> ActivationRuleDiscoverOperation::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverActivationRuleFilter());
}

void publishNonEmpty(Core::AttributeSubscriber& target, char const* name, Core::AttributeValue const& value)
{
    Core::AttributePublisher::Publish(target, Core::Attribute(name, value), false);
}

// Wraps the bare pointer in its first shared pointer, so the child must not already be held by
// one; a second owner would delete it twice. Workers that keep their own shared pointer call
// receive directly.
bool handOverChild(Core::Device& parent, Core::Device* child)
{
    if (child == nullptr) {
        return false;
    }
    return parent.receive(Common::shared_ptr<Core::Device>(child));
}

} // namespace Operations
