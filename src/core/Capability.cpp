#include "core/Capability.h"

#include <cstdio>
#include <typeinfo>

#include "common/CleanText.h"
#include "core/MIRTModVocabulary.h"

namespace Core {

namespace Caps = Interface::MIRTMod::Capability;

Capability::Capability() : m_type(Caps::ATTR_NAME_CAPABILITY) {}

void Capability::Subscribe(Ptr child)
{
    if (!child) {
        return;
    }
    if (m_type == Caps::ATTR_NAME_CAPABILITY_CLASS && child->type() == Caps::ATTR_NAME_CAPABILITY_INSTANCE) {
        std::string const argument = getValueFor(Caps::ATTR_NAME_ATTRIBUTE_NAME);
        std::string const valueText = child->getValueFor(Caps::ATTR_NAME_CAPABILITY_INSTANCE);
        AttributeSubscriber& instance = *child;
        instance.Receive(Attribute(argument, AttributeValue(valueText)));
        instance.Clear(Caps::ATTR_NAME_CAPABILITY_INSTANCE);
        for (auto it = children.begin(); it != children.end();) {
            if ((*it)->getValueFor(argument) == valueText) {
                it = children.erase(it);
            } else {
                ++it;
            }
        }
    }
    children.push_back(child);
}

void Capability::Unsubscribe(Ptr child)
{
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (*it == child) {
            children.erase(it);
            return;
        }
    }
}

std::string Capability::type() const
{
    return m_type;
}

unsigned int Capability::size() const
{
    return static_cast<unsigned int>(children.size());
}

Capability::ChildIterator Capability::beginChild() const
{
    return children.begin();
}

Capability::ChildIterator Capability::endChild() const
{
    return children.end();
}

bool Capability::reject(std::string const& name) const
{
    static char const* const rejected[] = {
        Caps::ATTR_NAME_ACTION,
        Caps::ATTR_NAME_CURRENT_VALUE,
        Caps::ATTR_NAME_DEFAULT_VALUE,
        Caps::ATTR_NAME_MAXIMUM_VALUE,
        Caps::ATTR_NAME_MINIMUM_VALUE,
        Caps::ATTR_NAME_CARDINALITY,
        Caps::ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT,
        Caps::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM,
        Caps::ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM,
        Caps::ATTR_NAME_INSTANCE_TYPE,
        Caps::ATTR_NAME_INSTANCE_RANGE,
    };
    for (char const* candidate : rejected) {
        if (name == candidate) {
            return true;
        }
    }
    return false;
}

std::string Capability::getDefaultInstanceChild(std::string const& name) const
{
    for (auto it = children.begin(); it != children.end(); ++it) {
        if ((*it)->hasAttribute(name) && (*it)->hasAttributeAndIsTrue(Caps::ATTR_NAME_DEFAULT_VALUE)) {
            return (*it)->getValueFor(name);
        }
    }
    return std::string();
}

bool Capability::hasInstanceAttribute(std::string const& text) const
{
    return static_cast<bool>(findInstanceAttribute(text));
}

Capability::Ptr Capability::findInstanceAttribute(std::string const& text) const
{
    AttributeValue const wanted(text);
    for (auto it = children.begin(); it != children.end(); ++it) {
        for (auto a = (*it)->beginAttribute(); a != (*it)->endAttribute(); ++a) {
            if (a->second == wanted) {
                return *it;
            }
        }
    }
    return Ptr();
}

Capability::Ptr Capability::findChildCapabilityClass(std::string const& name, bool debug) const
{
    if (debug) {
        std::printf("Caps:\n%s\n\n", getCapsTree(0).c_str());
    }
    Ptr found;
    for (auto it = children.begin(); it != children.end(); ++it) {
        if ((*it)->hasAttributeAndIs(Caps::ATTR_NAME_ATTRIBUTE_NAME, name)) {
            found = *it;
        }
    }
    return found;
}

Capability::Ptr Capability::findClassWithThisInstanceValue(std::string const& name, std::string const& value,
                                                           bool debug) const
{
    if (debug) {
        std::printf("Caps:\n%s\n\n", getCapsTree(0).c_str());
    }
    Ptr const capabilityClass = findChildCapabilityClass(name, false);
    return capabilityClass ? capabilityClass->findInstanceAttribute(value) : Ptr();
}

Capability::Ptr Capability::clone() const
{
    Ptr copy(new Capability());
    static_cast<AttributeSource&>(*copy) = static_cast<AttributeSource const&>(*this);
    copy->m_type = m_type;
    for (auto it = children.begin(); it != children.end(); ++it) {
        copy->children.push_back((*it)->clone());
    }
    return copy;
}

std::string Capability::getCapsTree(int indent) const
{
    return getCapsTreeHelper(*this, indent, 0);
}

std::string Capability::getCapsTreeHelper(Capability const& node, int indent, unsigned int depth) const
{
    unsigned int const level = depth + static_cast<unsigned int>(indent < 0 ? 0 : indent);
    std::string text;
    for (auto it = node.children.begin(); it != node.children.end(); ++it) {
        text += getAttrs(*it, level);
        text += "\n";
        text += getCapsTreeHelper(**it, indent, level + 1);
    }
    return text;
}

std::string Capability::getAttrs(Ptr node, unsigned int depth) const
{
    if (!node) {
        return std::string();
    }
    std::string line;
    std::string indentation;
    bool isDefault = false;
    std::string minimum;
    std::string maximum;
    for (auto it = node->beginAttribute(); it != node->endAttribute(); ++it) {
        std::string const& name = it->first;
        std::string valueText = Common::CleanText(it->second.value.toString());
        if (name == Caps::ATTR_NAME_DEFAULT_VALUE && valueText == Caps::ATTR_VALUE_DEFAULT_VALUE_TRUE) {
            isDefault = true;
        }
        if (reject(name)) {
            if (name == Caps::ATTR_NAME_MINIMUM_VALUE) {
                minimum = valueText;
            } else if (name == Caps::ATTR_NAME_MAXIMUM_VALUE) {
                maximum = valueText;
            }
            continue;
        }
        indentation.append(3 * static_cast<std::string::size_type>(depth), ' ');
        char const* label = "Unknown";
        if (node->type() == Caps::ATTR_NAME_CAPABILITY_CLASS) {
            label = "Class";
            valueText += " ";
        } else if (node->type() == Caps::ATTR_NAME_CAPABILITY_INSTANCE) {
            label = "Instance";
        }
        line += indentation;
        line += label;
        line += ": ";
        line += valueText;
    }
    if (isDefault) {
        std::string::size_type const blank = line.rfind(' ');
        if (blank == std::string::npos) {
            line = "default, not text";
        } else {
            line.insert(blank, 1, '\t');
            line += " (default)";
        }
    }
    if (!minimum.empty() || !maximum.empty()) {
        line += " [MIN: " + minimum + " MAX: " + maximum + "]";
    }
    return line;
}

} // namespace Core

namespace Caps = Interface::MIRTMod::Capability;

CapabilityClass::CapabilityClass(Core::AttributeValue const& attributeName,
                                 Core::AttributeValue const& instanceType,
                                 Core::AttributeValue const& cardinality, Core::AttributeValue const& action,
                                 Core::AttributeValue const& instanceRange)
{
    m_type = Caps::ATTR_NAME_CAPABILITY_CLASS;
    Core::AttributeSource::Receive(Core::Attribute(Caps::ATTR_NAME_ATTRIBUTE_NAME, attributeName));
    Core::AttributeSource::Receive(Core::Attribute(Caps::ATTR_NAME_INSTANCE_TYPE, instanceType));
    Core::AttributeSource::Receive(Core::Attribute(Caps::ATTR_NAME_CARDINALITY, cardinality));
    Core::AttributeSource::Receive(Core::Attribute(Caps::ATTR_NAME_ACTION, action));
    Core::AttributeSource::Receive(Core::Attribute(Caps::ATTR_NAME_INSTANCE_RANGE, instanceRange));
}

CapabilityInstance::CapabilityInstance(Core::AttributeValue const& value, bool const& isDefault,
                                       bool const& isCurrent)
{
    m_type = Caps::ATTR_NAME_CAPABILITY_INSTANCE;
    Core::AttributeSource::Receive(Core::Attribute(Caps::ATTR_NAME_CAPABILITY_INSTANCE, value));
    if (isCurrent) {
        Core::AttributeSource::Receive(
            Core::Attribute(Caps::ATTR_NAME_CURRENT_VALUE, Core::AttributeValue(Caps::ATTR_VALUE_CURRENT_VALUE_TRUE)));
    }
    if (isDefault) {
        Core::AttributeSource::Receive(
            Core::Attribute(Caps::ATTR_NAME_DEFAULT_VALUE, Core::AttributeValue(Caps::ATTR_VALUE_DEFAULT_VALUE_TRUE)));
    }
}
