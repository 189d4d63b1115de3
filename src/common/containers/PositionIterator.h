#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>

namespace Common::Detail {

// The element that dereferencing a container's end position yields: one
// value-initialised element per container, made on first need. Reading a
// lookup's answer without testing for the end gives a default value instead
// of undefined behaviour. Copies of a container get their own slot.
template <class V>
class EndSlot {
public:
    EndSlot() = default;
    EndSlot(EndSlot const&) {}
    EndSlot(EndSlot&&) noexcept {}
    EndSlot& operator=(EndSlot const&) { return *this; }
    EndSlot& operator=(EndSlot&&) noexcept { return *this; }

    V& get() const
    {
        if (!m_value)
            m_value = std::make_unique<V>();
        return *m_value;
    }

private:
    mutable std::unique_ptr<V> m_value{};
};

// A position in a standard container (a node-based one, or the array of a
// flat map). It compares and moves like the standard iterator it wraps;
// dereferencing the end position yields the container's end slot.
template <class Base, class Value, class Ref, class Ptr>
class PositionIterator {
public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = std::remove_cv_t<Value>;
    using difference_type = std::ptrdiff_t;
    using reference = Ref;
    using pointer = Ptr;

    PositionIterator() = default;
    PositionIterator(Base it, Base end, EndSlot<Value> const* slot) : m_it(it), m_end(end), m_slot(slot) {}

    // A mutable position converts to a read-only one.
    template <class OtherBase, class OtherRef, class OtherPtr>
        requires(std::is_convertible_v<OtherBase, Base> && !std::is_same_v<OtherBase, Base>)
    PositionIterator(PositionIterator<OtherBase, Value, OtherRef, OtherPtr> const& other)
        : m_it(other.base()), m_end(other.endBase()), m_slot(other.slot())
    {
    }

    Ref operator*() const
    {
        if constexpr (std::is_default_constructible_v<Value>) {
            if (m_slot != nullptr && m_it == m_end)
                return m_slot->get();
        }
        return *m_it;
    }
    Ptr operator->() const { return std::addressof(**this); }

    PositionIterator& operator++()
    {
        ++m_it;
        return *this;
    }
    PositionIterator operator++(int)
    {
        PositionIterator old = *this;
        ++m_it;
        return old;
    }
    PositionIterator& operator--()
    {
        --m_it;
        return *this;
    }
    PositionIterator operator--(int)
    {
        PositionIterator old = *this;
        --m_it;
        return old;
    }

    friend bool operator==(PositionIterator const& l, PositionIterator const& r) { return l.m_it == r.m_it; }

    Base base() const { return m_it; }
    Base endBase() const { return m_end; }
    EndSlot<Value> const* slot() const { return m_slot; }

private:
    Base m_it{};
    Base m_end{};
    EndSlot<Value> const* m_slot = nullptr;
};

// The entries of a container and the end slot its positions share, with the
// positions of their standard iterators. The maps of this library keep their
// entries in one, so each makes its positions the same way.
template <class Entries>
class PositionedEntries {
protected:
    using value_type = typename Entries::value_type;
    using iterator = PositionIterator<typename Entries::iterator, value_type, value_type&, value_type*>;
    using const_iterator =
        PositionIterator<typename Entries::const_iterator, value_type, value_type const&, value_type const*>;

    iterator wrap(typename Entries::iterator it) { return iterator(it, m_entries.end(), &m_endSlot); }
    const_iterator wrap(typename Entries::const_iterator it) const
    {
        return const_iterator(it, m_entries.cend(), &m_endSlot);
    }

    Entries m_entries;
    EndSlot<value_type> m_endSlot;
};

} // namespace Common::Detail
