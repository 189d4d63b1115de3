#include "core/operations/Capability.h"

#include <cstdio>
#include <typeinfo>
#include <utility>

#include "common/text/CleanText.h"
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
            // An absent value reads as the empty text.
            Capability const& sibling = **it;
            bool const same = sibling.hasAttribute(argument) ? sibling.hasAttributeAndIs(argument, valueText)
                                                             : valueText.empty();
            if (same) {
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

std::string const& Capability::type() const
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
    std::string text;
    appendCapsTree(text, indent);
    return text;
}

void Capability::appendCapsTree(std::string& text, int indent) const
{
    appendTree(text, *this, indent, 0);
}

std::string Capability::getCapsTreeHelper(Capability const& node, int indent, unsigned int depth) const
{
    std::string text;
    appendTree(text, node, indent, depth);
    return text;
}

void Capability::appendTree(std::string& text, Capability const& node, int indent, unsigned int depth) const
{
    unsigned int const level = depth + static_cast<unsigned int>(indent < 0 ? 0 : indent);
    for (auto it = node.children.begin(); it != node.children.end(); ++it) {
        if (*it) {
            appendAttrs(text, **it, level);
        }
        text += '\n';
        appendTree(text, **it, indent, level + 1);
    }
}

std::string Capability::getAttrs(Ptr node, unsigned int depth) const
{
    std::string line;
    if (node) {
        appendAttrs(line, *node, depth);
    }
    return line;
}

void Capability::appendAttrs(std::string& line, Capability const& node, unsigned int depth) const
{
    std::string::size_type const start = line.size();
    bool isDefault = false;
    std::string minimum;
    std::string maximum;
    // Each printed attribute indents by three blanks per unit of depth more
    // than the one before.
    std::string::size_type indentation = 0;
    char const* label = "Unknown";
    bool const isClass = node.type() == Caps::ATTR_NAME_CAPABILITY_CLASS;
    if (isClass) {
        label = "Class";
    } else if (node.type() == Caps::ATTR_NAME_CAPABILITY_INSTANCE) {
        label = "Instance";
    }
    std::string scratch;
    std::string cleaned;
    for (auto it = node.beginAttribute(); it != node.endAttribute(); ++it) {
        std::string const& name = it->first;
        std::string_view const valueText = Common::CleanTextView(it->second.text(scratch), cleaned);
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
        indentation += 3 * static_cast<std::string::size_type>(depth);
        line.append(indentation, ' ');
        line += label;
        line += ": ";
        line += valueText;
        if (isClass) {
            line += ' ';
        }
    }
    if (isDefault) {
        std::string::size_type const blank = line.rfind(' ');
        if (blank == std::string::npos || blank < start) {
            line.resize(start);
            line += "default, not text";
        } else {
            line.insert(blank, 1, '\t');
            line += " (default)";
        }
    }
    if (!minimum.empty() || !maximum.empty()) {
        line += " [MIN: ";
        line += minimum;
        line += " MAX: ";
        line += maximum;
        line += ']';
    }
}

} // namespace Core

namespace Caps = Interface::MIRTMod::Capability;

CapabilityClass::CapabilityClass(Core::AttributeValue attributeName, Core::AttributeValue instanceType,
                                 Core::AttributeValue cardinality, Core::AttributeValue action,
                                 Core::AttributeValue instanceRange)
{
    m_type = Caps::ATTR_NAME_CAPABILITY_CLASS;
    Core::AttributeSource::Receive(Caps::ATTR_NAME_ATTRIBUTE_NAME, std::move(attributeName));
    Core::AttributeSource::Receive(Caps::ATTR_NAME_INSTANCE_TYPE, std::move(instanceType));
    Core::AttributeSource::Receive(Caps::ATTR_NAME_CARDINALITY, std::move(cardinality));
    Core::AttributeSource::Receive(Caps::ATTR_NAME_ACTION, std::move(action));
    Core::AttributeSource::Receive(Caps::ATTR_NAME_INSTANCE_RANGE, std::move(instanceRange));
}

CapabilityInstance::CapabilityInstance(Core::AttributeValue value, bool const& isDefault, bool const& isCurrent)
{
    m_type = Caps::ATTR_NAME_CAPABILITY_INSTANCE;
    Core::AttributeSource::Receive(Caps::ATTR_NAME_CAPABILITY_INSTANCE, std::move(value));
    if (isCurrent) {
        Core::AttributeSource::Receive(Caps::ATTR_NAME_CURRENT_VALUE,
                                       Core::AttributeValue(Caps::ATTR_VALUE_CURRENT_VALUE_TRUE));
    }
    if (isDefault) {
        Core::AttributeSource::Receive(Caps::ATTR_NAME_DEFAULT_VALUE,
                                       Core::AttributeValue(Caps::ATTR_VALUE_DEFAULT_VALUE_TRUE));
    }
}
