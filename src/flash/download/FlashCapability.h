#pragma once

#include "common/containers/SharedPtr.h"
#include "core/MIRTModVocabulary.h"
#include "core/attributes/AttributeValue.h"
#include "core/operations/Capability.h"

// Building blocks of the flash operations' capability trees: every class
// they describe takes one value (single cardinality, absolute action).
namespace Flash {

using CapabilityPtr = Common::shared_ptr<Core::Capability>;

inline CapabilityPtr NewCapabilityClass(char const* name, char const* instanceType, char const* range)
{
    namespace Caps = Interface::MIRTMod::Capability;
    return CapabilityPtr(new CapabilityClass(
        Core::AttributeValue(name), Core::AttributeValue(instanceType),
        Core::AttributeValue(Caps::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Caps::ATTR_VALUE_ACTION_ABSOLUTE),
        Core::AttributeValue(range)));
}

inline CapabilityPtr NewCapabilityInstance(Core::AttributeValue const& value, bool isDefault = false,
                                           bool isCurrent = false)
{
    return CapabilityPtr(new CapabilityInstance(value, isDefault, isCurrent));
}

// A class of `name` with the one instance `value`.
inline CapabilityPtr NewSingleInstanceClass(char const* name, char const* instanceType, char const* range,
                                            Core::AttributeValue const& value, bool isDefault = false)
{
    CapabilityPtr const capabilityClass = NewCapabilityClass(name, instanceType, range);
    capabilityClass->Subscribe(NewCapabilityInstance(value, isDefault));
    return capabilityClass;
}

} // namespace Flash

namespace Flash {

// A root with one class: the firmware file name `name`, a file, whose one
// instance, the empty text, is the default.
inline CapabilityPtr FirmwareFileCapability(char const* name)
{
    namespace Caps = Interface::MIRTMod::Capability;
    CapabilityPtr const root(new Core::Capability());
    root->Subscribe(NewSingleInstanceClass(name, Caps::ATTR_VALUE_INSTANCE_TYPE_FILE, Caps::ATTR_VALUE_INSTANCE_RANGE_OPEN,
                                           Core::AttributeValue(""), true));
    return root;
}

} // namespace Flash
