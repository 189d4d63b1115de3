#include "common/containers/CompoundList.h"

char const* const COMPOUND_ATTRIBUTE_VALUE_DELIMITER = "*-*";

namespace Common
{
    CompoundList::CompoundList(bool duplicates) : m_duplicates(duplicates) {}

    CompoundList::CompoundList(std::string const& text, bool duplicates) : m_duplicates(duplicates)
    {
        GenerateCompoundListFor(text);
    }

    bool CompoundList::contains(std::string const& text) const
    {
        for (std::string const& item : m_items)
        {
            if (item == text)
                return true;
        }
        return false;
    }

    void CompoundList::Add(std::string const& text)
    {
        if (!m_duplicates && contains(text))
            return;
        m_items.push_back(text);
    }

    void CompoundList::Merge(CompoundList const& other)
    {
        // A copy, so that merging a list into itself ends.
        list<std::string> items = other.m_items;
        for (std::string const& item : items)
            Add(item);
    }

    void CompoundList::Merge(std::string const& text)
    {
        Merge(CompoundList(text, true));
    }

    void CompoundList::Remove(CompoundList const& other)
    {
        list<std::string> items = other.m_items;
        for (std::string const& gone : items)
        {
            for (auto it = m_items.begin(); it != m_items.end();)
            {
                if (*it == gone)
                    it = m_items.erase(it);
                else
                    ++it;
            }
        }
    }

    void CompoundList::Remove(std::string const& text)
    {
        Remove(CompoundList(text, false));
    }

    void CompoundList::Clear()
    {
        m_items.clear();
    }

    unsigned long CompoundList::size() const
    {
        return m_items.size();
    }

    bool CompoundList::operator==(CompoundList const& other) const
    {
        if (size() != other.size())
            return false;
        for (std::string const& item : m_items)
        {
            if (!other.contains(item))
                return false;
        }
        return true;
    }

    std::string CompoundList::toString(std::string separator) const
    {
        if (separator.empty())
            separator = COMPOUND_ATTRIBUTE_VALUE_DELIMITER;
        std::string text;
        bool first = true;
        for (std::string const& item : m_items)
        {
            if (!first)
                text += separator;
            text += item;
            first = false;
        }
        return text;
    }

    void CompoundList::GenerateCompoundListFor(std::string const& text)
    {
        if (text.empty())
            return;
        // Split at each delimiter from the left; what follows the last one is
        // the last item (empty when the text ends with the delimiter). Items
        // ending in "*-" or "*" keep those characters.
        std::string const delimiter = COMPOUND_ATTRIBUTE_VALUE_DELIMITER;
        std::string::size_type position = 0;
        for (std::string::size_type next = text.find(delimiter); next != std::string::npos;
             next = text.find(delimiter, position))
        {
            Add(text.substr(position, next - position));
            position = next + delimiter.size();
        }
        Add(text.substr(position));
    }
}
