#pragma once

#include <cstddef>
#include <deque>
#include <iterator>
#include <type_traits>

#include "common/containers/PositionIterator.h"

namespace Common {

template <class T>
class vector;

// Position in a Common::vector by index. It stays usable as long as its
// vector lives, whatever is added. Dereferencing an index at or past the end
// of a mutable vector first grows the vector to that index with default
// elements; ++ never moves past the end. An iterator bound to no vector
// equals no iterator.
template <class T, class Ref = T&, class Ptr = T*>
class VectorIterator {
    static constexpr bool ReadOnly = std::is_const_v<std::remove_reference_t<Ref>>;
    using Owner = std::conditional_t<ReadOnly, vector<T> const, vector<T>>;

public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using reference = Ref;
    using pointer = Ptr;

    VectorIterator() = default;
    VectorIterator(Owner* owner, std::size_t index) : m_pVector(owner), m_index(index) {}

    template <class OtherRef, class OtherPtr>
        requires(ReadOnly && !std::is_same_v<OtherRef, Ref>)
    VectorIterator(VectorIterator<T, OtherRef, OtherPtr> const& other)
        : m_pVector(other.owner()), m_index(other.index())
    {
    }

    Ref operator*() const { return (*m_pVector)[m_index]; }
    Ptr operator->() const { return std::addressof(**this); }

    VectorIterator& operator++()
    {
        if (m_pVector != nullptr && m_index < m_pVector->size())
            ++m_index;
        return *this;
    }
    VectorIterator operator++(int)
    {
        VectorIterator old = *this;
        ++*this;
        return old;
    }

    friend bool operator==(VectorIterator const& l, VectorIterator const& r)
    {
        return l.m_pVector != nullptr && l.m_pVector == r.m_pVector && l.m_index == r.m_index;
    }

    Owner* owner() const { return m_pVector; }
    std::size_t index() const { return m_index; }

private:
    Owner* m_pVector = nullptr;
    std::size_t m_index = 0;
};

// Indexed sequence. Indices run from 0 to size()-1 without gaps: writing
// through an index at or past the end first fills the gap with default
// elements, and push_back appends after the highest index, so no element is
// ever overwritten by a later push_back. References to elements stay valid
// while elements are added.
template <class T>
class vector {
public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = VectorIterator<T, T&, T*>;
    using const_iterator = VectorIterator<T, T const&, T const*>;

    virtual ~vector() = default;
    vector() = default;
    vector(vector const&) = default;
    vector(vector&&) = default;
    vector& operator=(vector const&) = default;
    vector& operator=(vector&&) = default;

    size_type size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }

    // Appends a copy at index size().
    void push_back(T const& value) { m_items.push_back(value); }

    // The element at index; the vector first grows to index + 1 elements
    // with default values when index is at or past the end.
    T& operator[](size_type index)
    {
        if (index >= m_items.size())
            m_items.resize(index + 1);
        return m_items[index];
    }

    // The element at index; a default T when index is at or past the end
    // (the vector is not changed).
    T const& operator[](size_type index) const
    {
        if (index >= m_items.size())
            return m_endSlot.get();
        return m_items[index];
    }

    void clear() { m_items.clear(); }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, m_items.size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_items.size()); }

private:
    std::deque<T> m_items{};
    Detail::EndSlot<T> m_endSlot;
};

} // namespace Common
