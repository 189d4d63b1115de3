#include "core/attributes/AttributeSource.h"

#include <typeinfo>
#include <utility>

#include "common/containers/List.h"
#include "common/text/Concat.h"

namespace Core {

namespace {

// `mine` takes a copy of `theirs`; a text over a text is written into the
// buffer `mine` holds (no allocation when it fits).
void assignValue(AttributeValue& mine, AttributeValue const& theirs)
{
    std::string* const held = mine.getIf<std::string>();
    std::string const* const text = theirs.getIf<std::string>();
    if (held != nullptr && text != nullptr) {
        *held = *text;
    } else {
        mine = theirs;
    }
}

} // namespace

AttributeSource::AttributeSource(AttributeSource&& other) noexcept
    : attributes(std::move(other.attributes)), m_revision(other.m_revision)
{
    other.attributes.clear();
    ++other.m_revision;
}

AttributeSource& AttributeSource::operator=(AttributeSource&& other) noexcept
{
    if (&other != this) {
        attributes = std::move(other.attributes);
        other.attributes.clear();
        ++m_revision;
        ++other.m_revision;
    }
    return *this;
}

AttributeSource& AttributeSource::operator=(AttributeSource const& other)
{
    if (&other == this) {
        return *this;
    }
    ++m_revision;
    // One ordered walk of both stores, as the map's own assignment does, but
    // a text over a text is assigned into the buffer the entry holds.
    auto mine = attributes.begin();
    for (auto theirs = other.attributes.begin(); theirs != other.attributes.end(); ++theirs) {
        while (mine != attributes.end() && mine->first < theirs->first) {
            mine = attributes.erase(mine);
        }
        if (mine != attributes.end() && mine->first == theirs->first) {
            assignValue(mine->second, theirs->second);
            ++mine;
            continue;
        }
        mine = attributes.emplace_hint(mine, theirs->first, theirs->second);
        ++mine;
    }
    while (mine != attributes.end()) {
        mine = attributes.erase(mine);
    }
    return *this;
}

void AttributeSource::Receive(Attribute const& attribute)
{
    // Inserts or replaces without a default value made and dropped first.
    ++m_revision;
    attributes.insert(attribute);
}

void AttributeSource::Receive(Attribute&& attribute)
{
    ++m_revision;
    attributes.insert_or_assign(std::move(attribute.first), std::move(attribute.second));
}

void AttributeSource::Receive(AttributeSource const& other)
{
    if (&other == this) {
        return;
    }
    ++m_revision;
    // As Receive of each entry: a name is copied only when it is new here,
    // and a text over a text goes into the buffer held.
    for (auto it = other.attributes.begin(); it != other.attributes.end(); ++it) {
        auto const found = attributes.find(it->first);
        if (found != attributes.end()) {
            assignValue(found->second, it->second);
        } else {
            attributes.emplace(it->first, it->second);
        }
    }
}

void AttributeSource::Receive(std::string_view name, AttributeValue&& value)
{
    ++m_revision;
    attributes.insert_or_assign(name, std::move(value));
}

void AttributeSource::ReceiveText(std::string_view name, std::initializer_list<std::string_view> pieces)
{
    ++m_revision;
    auto const found = attributes.find(name);
    if (found != attributes.end()) {
        if (std::string* const held = found->second.getIf<std::string>()) {
            held->clear();
            Common::Append(*held, pieces);
            return;
        }
    }
    AttributeValue text(Common::Concat(pieces));
    if (found != attributes.end()) {
        found->second = std::move(text);
    } else {
        attributes.insert_or_assign(name, std::move(text));
    }
}

void AttributeSource::Clear(std::string_view name)
{
    ++m_revision;
    attributes.erase(attributes.find(name));
}

void AttributeSource::Clear()
{
    ++m_revision;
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

std::string const& AttributeSource::getTextFor(std::string_view name, std::string& scratch) const
{
    auto it = attributes.find(name);
    if (it == attributes.end()) {
        scratch.clear();
        return scratch;
    }
    return it->second.text(scratch);
}

bool AttributeSource::hasSameValueFor(std::string_view name, AttributeSource const& other) const
{
    std::string mine;
    std::string theirs;
    return getTextFor(name, mine) == other.getTextFor(name, theirs);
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

