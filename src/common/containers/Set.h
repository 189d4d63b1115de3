#pragma once

#include <cstddef>
#include <set>

#include "common/containers/Less.h"
#include "common/containers/Pair.h"
#include "common/containers/PositionIterator.h"

namespace Common {

// Position in a Common::set; dereferencing gives the element (read-only).
template <class T, class Ref = T const&, class Ptr = T const*>
using SetIterator = Detail::PositionIterator<typename std::set<T, less<T>>::const_iterator, T const, Ref, Ptr>;

// Unique elements in ascending order.
template <class T>
class set {
    using Elements = std::set<T, less<T>>;

public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = SetIterator<T>;
    using const_iterator = SetIterator<T>;

    virtual ~set() = default;
    set() = default;
    set(set const&) = default;
    set(set&&) = default;
    set& operator=(set const&) = default;
    set& operator=(set&&) = default;

    // Adds the element and answers (its position, true); when an equal
    // element is present, it stays as it was and the answer is (its
    // position, false).
    pair<iterator, bool> insert(T const& value)
    {
        auto [it, added] = m_elements.insert(value);
        return pair<iterator, bool>(wrap(it), added);
    }

    // The equal element's position, or the end position.
    iterator find(T const& value) const { return wrap(m_elements.find(value)); }

    iterator begin() const { return wrap(m_elements.cbegin()); }
    iterator end() const { return wrap(m_elements.cend()); }

    size_type size() const { return m_elements.size(); }
    bool empty() const { return m_elements.empty(); }

    // Removes the equal element; nothing when absent.
    void erase(T const& value) { m_elements.erase(value); }
    void clear() { m_elements.clear(); }

private:
    iterator wrap(typename Elements::const_iterator it) const { return iterator(it, m_elements.cend(), &m_endSlot); }

    Elements m_elements{};
    Detail::EndSlot<T const> m_endSlot;
};

} // namespace Common
