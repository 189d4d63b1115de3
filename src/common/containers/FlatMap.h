#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/containers/Less.h"
#include "common/containers/Pair.h"
#include "common/containers/PositionIterator.h"

namespace Common {

// A map for few entries, kept as one sorted array: keys in ascending order,
// one entry per key, with the same operations and answers as Common::map
// (emplace keeps a present entry, insert and insert_or_assign replace its
// value; dereferencing the end position gives a default key and value).
// Unlike Common::map, an insertion or erasure moves the entries behind it, so
// no position survives one, and an entry's key is not to be changed through
// a position (the array is kept in order by it); look-ups are binary searches
// and an entry costs no allocation of its own. It is small enough to sit
// inside a Common::Any.
// Its text form, as Common::map's, is the empty text; two are equal when they
// hold the same keys with equal values.
template <class K, class V, class Compare = less<K>>
class flat_map : private Detail::PositionedEntries<std::vector<std::pair<K, V>>> {
    using Entries = std::vector<std::pair<K, V>>;
    using Positioned = Detail::PositionedEntries<Entries>;
    using Positioned::m_endSlot;
    using Positioned::m_entries;
    using Positioned::wrap;

    // A key of another type the order compares with keys, without making a
    // key of it (a literal or view for text keys).
    template <class Q>
    static constexpr bool lookupKey = !std::is_same_v<std::remove_cvref_t<Q>, K> &&
                                      requires { typename Compare::is_transparent; } &&
                                      std::is_invocable_r_v<bool, Compare const&, K const&, Q const&>;

public:
    using key_type = K;
    using mapped_type = V;
    using value_type = typename Entries::value_type;
    using size_type = std::size_t;
    using iterator = typename Positioned::iterator;
    using const_iterator = typename Positioned::const_iterator;

    iterator begin() { return wrap(m_entries.begin()); }
    iterator end() { return wrap(m_entries.end()); }
    const_iterator begin() const { return wrap(m_entries.cbegin()); }
    const_iterator end() const { return wrap(m_entries.cend()); }

    size_type size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    // Room for `count` entries, so that a builder that knows how many it adds
    // makes one allocation.
    void reserve(size_type count) { m_entries.reserve(count); }

    // The entry whose key equals key, or the end position.
    iterator find(K const& key) { return findAmong(*this, key); }
    const_iterator find(K const& key) const { return findAmong(*this, key); }
    template <class Q>
        requires(lookupKey<Q>)
    iterator find(Q const& key)
    {
        return findAmong(*this, key);
    }
    template <class Q>
        requires(lookupKey<Q>)
    const_iterator find(Q const& key) const
    {
        return findAmong(*this, key);
    }

    // Adds the pair at its sorted place and answers (its entry, true); when
    // the key is present, replaces that entry's value and answers (that
    // entry, false).
    pair<iterator, bool> insert(pair<K, V> const& entry) { return place(entry.first, entry.second, true); }

    // Adds the pair, both moved in, at its sorted place and answers (its
    // entry, true); when the key is present, changes nothing and answers
    // (that entry, false). A lookup key is made a key only when added.
    pair<iterator, bool> emplace(K key, V value) { return place(std::move(key), std::move(value), false); }
    template <class Q>
        requires(lookupKey<Q> && std::is_constructible_v<K, Q const&>)
    pair<iterator, bool> emplace(Q const& key, V value)
    {
        return place(key, std::move(value), false);
    }

    // The entry under `key` set to `value`, added when absent (both moved
    // in). Answers the entry and whether it was added.
    pair<iterator, bool> insert_or_assign(K key, V value) { return place(std::move(key), std::move(value), true); }
    template <class Q>
        requires(lookupKey<Q> && std::is_constructible_v<K, Q const&>)
    pair<iterator, bool> insert_or_assign(Q const& key, V value)
    {
        return place(key, std::move(value), true);
    }

    // As emplace, placed just before `hint` without a search when the key
    // belongs there (the end position for a key above all present). Answers
    // the key's entry.
    iterator emplace_hint(const_iterator hint, K key, V value) { return placeAt(hint, std::move(key), std::move(value)); }
    template <class Q>
        requires(lookupKey<Q> && std::is_constructible_v<K, Q const&>)
    iterator emplace_hint(const_iterator hint, Q const& key, V value)
    {
        return placeAt(hint, key, std::move(value));
    }

    // The value under key; a default value is added first when key is absent.
    V& operator[](K const& key) { return place(key, V(), false).first->second; }
    template <class Q>
        requires(lookupKey<Q> && std::is_constructible_v<K, Q const&>)
    V& operator[](Q const& key)
    {
        return place(key, V(), false).first->second;
    }

    // The value under `key`; throws std::out_of_range when absent.
    V const& at(K const& key) const
    {
        auto const found = find(key);
        if (found == end())
            throw std::out_of_range("flat_map::at");
        return found->second;
    }

    // Removes the entry with key; nothing when absent.
    void erase(K const& key)
    {
        auto const place = lowerBound(key);
        if (matches(place, key))
            m_entries.erase(place);
    }

    // Removes the entry at pos and returns the following position; the end
    // position removes nothing.
    iterator erase(const_iterator pos)
    {
        if (pos.base() == m_entries.cend())
            return end();
        return wrap(m_entries.erase(pos.base()));
    }

    void clear() { m_entries.clear(); }

    // The keys are sorted and unique, so equal maps hold equal entries in the
    // same places.
    friend bool operator==(flat_map const& a, flat_map const& b)
    {
        return std::equal(a.m_entries.begin(), a.m_entries.end(), b.m_entries.begin(), b.m_entries.end(),
                          [](value_type const& x, value_type const& y) {
                              return sameKey(x.first, y.first) && x.second == y.second;
                          });
    }

private:
    // The first array of a map that grows from empty holds this many
    // entries, so that a node of a few attributes does not reallocate at
    // every one.
    static constexpr size_type FIRST_CAPACITY = 4;

    static bool sameKey(K const& a, K const& b)
    {
        Compare const order{};
        return !order(a, b) && !order(b, a);
    }

    template <class Self, class Q>
    static auto findAmong(Self& self, Q const& key)
    {
        auto const& probe = Probe(key);
        auto const place = self.lowerBound(probe);
        return self.matches(place, probe) ? self.wrap(place) : self.end();
    }

    template <class Q>
    typename Entries::iterator lowerBound(Q const& key)
    {
        return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                [](value_type const& entry, Q const& wanted) { return Compare{}(entry.first, wanted); });
    }
    template <class Q>
    typename Entries::const_iterator lowerBound(Q const& key) const
    {
        return std::lower_bound(m_entries.cbegin(), m_entries.cend(), key,
                                [](value_type const& entry, Q const& wanted) { return Compare{}(entry.first, wanted); });
    }

    // `place` (a lower bound of key) holds key.
    template <class It, class Q>
    bool matches(It place, Q const& key) const
    {
        return place != m_entries.end() && !Compare{}(key, place->first);
    }

    // Key orders after the entry before `at` and before the one at `at`.
    template <class Q>
    bool belongsBefore(typename Entries::iterator at, Q const& key) const
    {
        Compare const order{};
        return (at == m_entries.begin() || order(std::prev(at)->first, key)) &&
               (at == m_entries.end() || order(key, at->first));
    }

    // The entry of `key` (made a key only when added), its value replaced
    // when `assign`; answers it and whether it was added.
    template <class Key>
    pair<iterator, bool> place(Key&& key, V value, bool assign)
    {
        auto const& probe = Probe(key);
        auto const at = lowerBound(probe);
        if (matches(at, probe)) {
            if (assign)
                at->second = std::move(value);
            return pair<iterator, bool>(wrap(at), false);
        }
        return pair<iterator, bool>(add(at, K(std::forward<Key>(key)), std::move(value)), true);
    }

    template <class Key>
    iterator placeAt(const_iterator hint, Key&& key, V value)
    {
        auto const at = m_entries.begin() + (hint.base() - m_entries.cbegin());
        if (belongsBefore(at, Probe(key)))
            return add(at, K(std::forward<Key>(key)), std::move(value));
        return place(std::forward<Key>(key), std::move(value), false).first;
    }

    iterator add(typename Entries::iterator at, K key, V value)
    {
        if (m_entries.size() == m_entries.capacity() && m_entries.capacity() < FIRST_CAPACITY) {
            auto const index = at - m_entries.begin();
            m_entries.reserve(FIRST_CAPACITY);
            at = m_entries.begin() + index;
        }
        return wrap(m_entries.emplace(at, std::move(key), std::move(value)));
    }
};

} // namespace Common
