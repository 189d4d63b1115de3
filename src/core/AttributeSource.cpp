#include "core/AttributeSource.h"

#include <typeinfo>
#include <utility>

#include "common/List.h"

namespace Core {

AttributeSource::AttributeSource(AttributeSource&& other) noexcept : attributes(std::move(other.attributes))
{
    other.attributes.clear();
}

AttributeSource& AttributeSource::operator=(AttributeSource&& other) noexcept
{
    if (&other != this) {
        attributes = std::move(other.attributes);
        other.attributes.clear();
    }
    return *this;
}

void AttributeSource::Receive(Attribute const& attribute)
{
    // Inserts or replaces without a default value made and dropped first.
    attributes.insert(attribute);
}

void AttributeSource::Receive(Attribute&& attribute)
{
    attributes.insert_or_assign(std::move(attribute.first), std::move(attribute.second));
}

void AttributeSource::Receive(AttributeSource const& other)
{
    if (&other == this) {
        return;
    }
    for (auto it = other.beginAttribute(); it != other.endAttribute(); ++it) {
        AttributeSubscriber& self = *this;
        self.Receive(Attribute(it->first, it->second));
    }
}

void AttributeSource::Receive(std::string_view name, AttributeValue&& value)
{
    attributes.insert_or_assign(name, std::move(value));
}

void AttributeSource::Clear(std::string_view name)
{
    attributes.erase(attributes.find(name));
}

void AttributeSource::Clear()
{
    attributes.clear();
}

AttributeSource::AttributeIterator AttributeSource::beginAttribute() const
{
    return attributes.begin();
}

AttributeSource::AttributeIterator AttributeSource::endAttribute() const
{
    return attributes.end();
}

bool AttributeSource::hasAttribute(std::string_view name) const
{
    return attributes.find(name) != attributes.end();
}

std::string AttributeSource::getValueFor(std::string_view name) const
{
    auto it = attributes.find(name);
    return it == attributes.end() ? std::string() : it->second.value.toString();
}

AttributeValue AttributeSource::getPublicValueFor(std::string_view name) const
{
    auto it = attributes.find(name);
    return it == attributes.end() ? AttributeValue() : it->second;
}

bool AttributeSource::hasAttributeAndIs(std::string_view name, std::string_view text) const
{
    auto it = attributes.find(name);
    if (it == attributes.end()) {
        return false;
    }
    // A text is compared where it is held, without a copy.
    std::string scratch;
    return it->second.text(scratch) == text;
}

bool AttributeSource::hasAttributeAndEndsWith(std::string_view name, char const* suffix) const
{
    auto it = attributes.find(name);
    if (it == attributes.end()) {
        return false;
    }
    std::string scratch;
    std::string const& text = it->second.text(scratch);
    std::string::size_type const cut = name.size() + 1;
    return text.size() >= cut && text.compare(cut, std::string::npos, suffix) == 0;
}

bool AttributeSource::hasAttributeAndIsTrue(std::string_view name) const
{
    return hasAttributeAndEndsWith(name, "_TRUE");
}

bool AttributeSource::hasAttributeAndIsFalse(std::string_view name) const
{
    return hasAttributeAndEndsWith(name, "_FALSE");
}

bool AttributeSource::hasAttributeAndHasValue(std::string_view name, std::string_view text) const
{
    auto it = attributes.find(name);
    if (it == attributes.end()) {
        return false;
    }
    // The list and its texts are read where they are held, not copied.
    Common::list<AttributeValue> const* const values = it->second.getIf<Common::list<AttributeValue>>();
    if (values == nullptr) {
        return false;
    }
    for (auto element = values->begin(); element != values->end(); ++element) {
        std::string const* const held = element->getIf<std::string>();
        if (held != nullptr && *held == text) {
            return true;
        }
    }
    return false;
}

} // namespace Core

