#pragma once

#include <cstddef>
#include <list>
#include <type_traits>
#include <utility>

#include "common/containers/PositionIterator.h"

namespace Common {

// Iterator of Common::list: T& / T* for the mutable form, T const& /
// T const* for the read-only one. It stays valid until its own element is
// erased; dereferencing the end position yields a default T.
template <class T, class Ref = T&, class Ptr = T*>
using ListIterator = Detail::PositionIterator<
    std::conditional_t<std::is_const_v<std::remove_reference_t<Ref>>, typename std::list<T>::const_iterator,
                       typename std::list<T>::iterator>,
    T, Ref, Ptr>;

// Sequence in insertion order. Inserting never moves existing elements;
// erasing invalidates only positions of the erased element.
template <class T>
class list {
public:
    using value_type = T;
    using size_type = std::size_t;
    using reference = T&;
    using const_reference = T const&;
    using iterator = ListIterator<T, T&, T*>;
    using const_iterator = ListIterator<T, T const&, T const*>;

    iterator begin() { return wrap(m_items.begin()); }
    iterator end() { return wrap(m_items.end()); }
    const_iterator begin() const { return wrap(m_items.cbegin()); }
    const_iterator end() const { return wrap(m_items.cend()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    bool empty() const { return m_items.empty(); }
    size_type size() const { return m_items.size(); }

    // Appends a copy at the end.
    void push_back(T const& value) { m_items.push_back(value); }
    // Appends the value itself, moved in (a temporary is not copied).
    void push_back(T&& value) { m_items.push_back(std::move(value)); }

    // Inserts a copy before pos; returns the new element's position.
    iterator insert(const_iterator pos, T const& value) { return wrap(m_items.insert(pos.base(), value)); }

    // Removes the element at pos and returns the position that followed it.
    // Given the end position it removes nothing and returns the end position.
    iterator erase(const_iterator pos)
    {
        if (pos.base() == m_items.cend())
            return end();
        return wrap(m_items.erase(pos.base()));
    }

    void clear() { m_items.clear(); }

private:
    iterator wrap(typename std::list<T>::iterator it) { return iterator(it, m_items.end(), &m_endSlot); }
    const_iterator wrap(typename std::list<T>::const_iterator it) const
    {
        return const_iterator(it, m_items.cend(), &m_endSlot);
    }

    std::list<T> m_items{};
    Detail::EndSlot<T> m_endSlot;
};

} // namespace Common
