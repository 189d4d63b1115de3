// An ordered list of strings that also travels as one text, its items joined
// by COMPOUND_ATTRIBUTE_VALUE_DELIMITER ("*-*").
#pragma once

#include <string>

#include "common/containers/List.h"

extern char const* const COMPOUND_ATTRIBUTE_VALUE_DELIMITER;

namespace Common
{
    class CompoundList
    {
    public:
        using const_iterator = list<std::string>::const_iterator;

        // An empty list; duplicates says whether an equal item may be added twice.
        explicit CompoundList(bool duplicates);
        // The list parsed from text (see GenerateCompoundListFor), each item
        // added with Add.
        CompoundList(std::string const& text, bool duplicates);

        const_iterator begin() const { return m_items.begin(); }
        const_iterator end() const { return m_items.end(); }

        // True when an item equal to text (byte for byte) is present.
        bool contains(std::string const& text) const;
        // Appends text, unless duplicates are refused and it is present.
        void Add(std::string const& text);
        // Add of each item of other, in its order.
        void Merge(CompoundList const& other);
        void Merge(std::string const& text);
        // Removes every item equal to an item of other.
        void Remove(CompoundList const& other);
        void Remove(std::string const& text);
        void Clear();
        unsigned long size() const;

        // Same number of items, and every item of this list is in the other
        // (order does not matter).
        bool operator==(CompoundList const& other) const;

        // The items joined by separator ("" means the delimiter "*-*").
        std::string toString(std::string separator = std::string()) const;

        // Adds the items of text: the pieces between delimiters; a text ending
        // in the delimiter adds an empty last item; an empty text adds nothing.
        void GenerateCompoundListFor(std::string const& text);

    private:
        list<std::string> m_items;
        bool m_duplicates;
    };
}
