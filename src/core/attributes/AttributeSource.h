#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/containers/Map.h"
#include "core/attributes/AttributeSubscriber.h"

namespace Core {

// A set of named attributes, at most one per name, kept in ascending byte order
// of the names. Devices, operation results, capability nodes and filter answers
// are attribute sources. Not synchronised: its owner's lock guards it.
class AttributeSource : public AttributeSubscriber {
public:
    using AttributeMap = Common::map<std::string, AttributeValue>;
    using AttributeIterator = AttributeMap::const_iterator;

    AttributeSource() = default;
    AttributeSource(AttributeSource const&) = default;
    // Makes this store equal to `other`. Entries of names both hold keep
    // their place; a text replacing a text is copied into the buffer already
    // held (no allocation when it fits), every other value is copied.
    AttributeSource& operator=(AttributeSource const& other);
    // Moving hands the entries over without copying them; the source is left
    // without entries.
    AttributeSource(AttributeSource&& other) noexcept;
    AttributeSource& operator=(AttributeSource&& other) noexcept;
    ~AttributeSource() override = default;

    // Stores a copy of the attribute; an entry of the same name is replaced in
    // place. Empty values are stored like any other.
    void Receive(Attribute const& attribute) override;
    // The same, the name and value moved in: one map insertion, no copy.
    void Receive(Attribute&& attribute) override;
    // Stores `value` (moved in) under `name`, as Receive does: one search,
    // and the name is copied into a text only when the entry is new.
    void Receive(std::string_view name, AttributeValue&& value);

    // Stores the text under `name`, made of `pieces` in order: an entry
    // holding a text is rewritten in place (its buffer reused), any other
    // value is replaced by the text; a new name is added.
    void ReceiveText(std::string_view name, std::initializer_list<std::string_view> pieces);

    // Merges another store: each of its entries, in order, is stored as
    // Receive stores it (replacing same names); entries only this store has
    // stay.
    void Receive(AttributeSource const& other);

    // Removes the entry of that name; nothing when it is absent.
    void Clear(std::string_view name) override;

    // Removes every entry.
    void Clear();

    // The look-ups below take names and texts as views: a literal is looked
    // up without being made into a text first.

    // The entries in ascending name order; each is a (name, value) pair.
    AttributeIterator beginAttribute() const;
    AttributeIterator endAttribute() const;

    // True when an entry of that name exists.
    bool hasAttribute(std::string_view name) const;

    // The value text of the entry; "" when absent (ask hasAttribute to tell an
    // absent entry from an empty text).
    std::string getValueFor(std::string_view name) const;

    // The same text without a copy when the entry holds a standard string
    // (valid while the entry is neither changed nor removed), else made in
    // `scratch` (emptied when the entry is absent).
    std::string const& getTextFor(std::string_view name, std::string& scratch) const;

    // The entry's text equals other's entry's text of the same name (an
    // absent entry counting as the empty text), compared without copies.
    bool hasSameValueFor(std::string_view name, AttributeSource const& other) const;

    // A copy of the entry's value with its kind; a value holding the empty
    // text when absent.
    AttributeValue getPublicValueFor(std::string_view name) const;

    // The entry exists and its value text equals text exactly.
    bool hasAttributeAndIs(std::string_view name, std::string_view text) const;

    // A number that changes with every change of the entries (every call
    // that may change them counts as one, copies and moves into or out of
    // this store included): reading the same number twice means no entry
    // changed in between. A copy starts with its source's number.
    std::uint64_t revision() const { return m_revision; }

    // Flag tests for a name "ATTR_NAME_<stem>" whose values are
    // "ATTR_VALUE_<stem>_TRUE" / "_FALSE": true when the entry exists and what
    // follows its first (name length + 1) characters is exactly "_TRUE"
    // (respectively "_FALSE"). Absent or too short values give false.
    bool hasAttributeAndIsTrue(std::string_view name) const;
    bool hasAttributeAndIsFalse(std::string_view name) const;

    // The entry holds a list of values of which one element is a standard
    // string equal to text.
    bool hasAttributeAndHasValue(std::string_view name, std::string_view text) const;

private:
    bool hasAttributeAndEndsWith(std::string_view name, char const* suffix) const;

    AttributeMap attributes{};
    std::uint64_t m_revision = 0;
};

} // namespace Core
