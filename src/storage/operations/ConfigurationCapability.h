#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/Capability.h"

// The capability trees of the configuration operations on the root and on
// controllers share one form: one class node per argument (a text argument
// with an absolute action and a closed range of values) and below it one
// instance node per accepted value with its default and current marks. A
// class hung below an instance applies only when that value is chosen.
namespace Operations::ConfigurationCapability {

// Appends the class of argument `name` to `parent` and returns it.
inline Common::shared_ptr<Core::Capability> addArgument(Core::Capability& parent, std::string const& name,
                                                        bool multiple = false)
{
    namespace Caps = Interface::MIRTMod::Capability;
    Common::shared_ptr<Core::Capability> argument(
        new CapabilityClass(Core::AttributeValue(name), Core::AttributeValue(Caps::ATTR_VALUE_INSTANCE_TYPE_STRING),
                            Core::AttributeValue(multiple ? Caps::ATTR_VALUE_CARDINALITY_MULTIPLE
                                                          : Caps::ATTR_VALUE_CARDINALITY_SINGLE),
                            Core::AttributeValue(Caps::ATTR_VALUE_ACTION_ABSOLUTE),
                            Core::AttributeValue(Caps::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
    parent.Subscribe(argument);
    return argument;
}

// Appends the accepted value `value` to the argument class and returns its
// instance node.
inline Common::shared_ptr<Core::Capability> addValue(Core::Capability& argument, std::string const& value,
                                                     bool isDefault, bool isCurrent)
{
    Common::shared_ptr<Core::Capability> instance(
        new CapabilityInstance(Core::AttributeValue(value), isDefault, isCurrent));
    argument.Subscribe(instance);
    return instance;
}

} // namespace Operations::ConfigurationCapability
