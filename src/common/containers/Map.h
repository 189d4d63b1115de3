#pragma once

#include <concepts>
#include <cstddef>
#include <map>
#include <type_traits>
#include <utility>

#include "common/containers/Convertible.h"
#include "common/containers/Less.h"
#include "common/containers/Pair.h"
#include "common/containers/PositionIterator.h"

namespace Common {

// Keys in ascending order, one entry per key. Dereferencing a position gives
// the entry with `first` (the key, read-only) and `second` (the value);
// dereferencing the end position gives a default key and value. Positions stay
// valid until their own entry is erased. The text form is the empty text.
template <class K, class V, class Compare = less<K>>
class map : public Convertible, private Detail::PositionedEntries<std::map<K, V, Compare>> {
    using Entries = std::map<K, V, Compare>;
    using Positioned = Detail::PositionedEntries<Entries>;
    using Positioned::m_endSlot;
    using Positioned::m_entries;
    using Positioned::wrap;

public:
    using key_type = K;
    using mapped_type = V;
    using value_type = typename Entries::value_type;
    using size_type = std::size_t;
    using iterator = typename Positioned::iterator;
    using const_iterator = typename Positioned::const_iterator;

    map() = default;
    map(map const&) = default;
    map(map&&) = default;
    map& operator=(map&&) = default;
    ~map() override = default;

    // Makes this map equal to `other`. Entries of keys both maps hold keep
    // their place and key object and take other's value; the others are
    // erased or added. Positions of the kept entries stay valid.
    map& operator=(map const& other)
    {
        if (&other == this)
            return *this;
        auto const& order = m_entries.key_comp();
        auto mine = m_entries.begin();
        for (auto const& entry : other.m_entries) {
            while (mine != m_entries.end() && order(mine->first, entry.first))
                mine = m_entries.erase(mine);
            if (mine != m_entries.end() && !order(entry.first, mine->first)) {
                if (sameKey(mine->first, entry.first)) {
                    mine->second = entry.second;
                    ++mine;
                    continue;
                }
                // Equivalent in the order but another key (an order that
                // ignores case, say): other's key object replaces it.
                mine = m_entries.erase(mine);
            }
            m_entries.emplace_hint(mine, entry);
        }
        m_entries.erase(mine, m_entries.end());
        return *this;
    }

    iterator begin() { return wrap(m_entries.begin()); }
    iterator end() { return wrap(m_entries.end()); }
    const_iterator begin() const { return wrap(m_entries.cbegin()); }
    const_iterator end() const { return wrap(m_entries.cend()); }

    size_type size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    // The entry whose key equals key, or the end position.
    iterator find(K const& key) { return wrap(m_entries.find(key)); }
    const_iterator find(K const& key) const { return wrap(m_entries.find(key)); }
    // The same for a key of another type the order compares with keys (a
    // literal for text keys), without making a key of it.
    template <class Q>
        requires(!std::is_same_v<Q, K> && requires { typename Compare::is_transparent; })
    iterator find(Q const& key)
    {
        return wrap(m_entries.find(Probe(key)));
    }
    template <class Q>
        requires(!std::is_same_v<Q, K> && requires { typename Compare::is_transparent; })
    const_iterator find(Q const& key) const
    {
        return wrap(m_entries.find(Probe(key)));
    }

    // Adds the pair at its sorted place and answers (its entry, true); when
    // the key is present, replaces that entry's value (the entry keeps its
    // place and key object) and answers (that entry, false).
    pair<iterator, bool> insert(pair<K, V> const& entry)
    {
        auto [it, added] = m_entries.insert_or_assign(entry.first, entry.second);
        return pair<iterator, bool>(wrap(it), added);
    }

    // Adds the pair, both moved in, at its sorted place and answers (its
    // entry, true); when the key is present, changes nothing and answers
    // (that entry, false).
    pair<iterator, bool> emplace(K key, V value)
    {
        auto [it, added] = m_entries.try_emplace(std::move(key), std::move(value));
        return pair<iterator, bool>(wrap(it), added);
    }

    // The entry under `key` set to `value`, added when absent (both moved in,
    // no default value made first). Answers the entry and whether it was added.
    pair<iterator, bool> insert_or_assign(K key, V value)
    {
        auto [it, added] = m_entries.insert_or_assign(std::move(key), std::move(value));
        return pair<iterator, bool>(wrap(it), added);
    }

    // The same for a key of another type the order compares with keys (a
    // literal or view for text keys): one search, and the key is made of it
    // only when the entry is added.
    template <class Q>
        requires(!std::is_same_v<Q, K> && requires { typename Compare::is_transparent; } &&
                 std::is_constructible_v<K, Q const&> && std::is_invocable_r_v<bool, Compare const&, Q const&, K const&>)
    pair<iterator, bool> insert_or_assign(Q const& key, V value)
    {
        auto const& probe = Probe(key);
        auto const place = m_entries.lower_bound(probe);
        if (place != m_entries.end() && !m_entries.key_comp()(probe, place->first)) {
            place->second = std::move(value);
            return pair<iterator, bool>(wrap(place), false);
        }
        return pair<iterator, bool>(wrap(m_entries.emplace_hint(place, K(key), std::move(value))), true);
    }

    // As emplace, placed next to `hint` when the key belongs just before it
    // (the end position for a key above all present): then without a search.
    // Answers the key's entry.
    iterator emplace_hint(const_iterator hint, K key, V value)
    {
        return wrap(m_entries.try_emplace(hint.base(), std::move(key), std::move(value)));
    }

    // The value under key; a default value is added first when key is absent.
    V& operator[](K const& key) { return m_entries[key]; }
    // The value under `key`; throws std::out_of_range when absent.
    V const& at(K const& key) const { return m_entries.at(key); }

    // Removes the entry with key; nothing when absent.
    void erase(K const& key) { m_entries.erase(key); }

    // Removes the entry at pos and returns the following position; the end
    // position removes nothing.
    iterator erase(const_iterator pos)
    {
        if (pos.base() == m_entries.cend())
            return end();
        return wrap(m_entries.erase(pos.base()));
    }

    void clear() { m_entries.clear(); }

private:
    static bool sameKey(K const& a, K const& b)
    {
        if constexpr (std::equality_comparable<K>)
            return a == b;
        else
            return false;
    }
};

} // namespace Common
