#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace Common {

// Orders keys with the key type's < (texts byte by byte as unsigned values,
// a text before its longer continuations).
template <class K>
struct less {
    bool operator()(K const& a, K const& b) const { return a < b; }
};

// The first `length` bytes of a and b compared as unsigned values: below
// zero when a's come first, zero when equal, above zero when b's do. Eight
// bytes at a time in place, inlined rather than a library call: attribute
// names share long prefixes ("ATTR_NAME_"), and the campaign build
// intercepts every library comparison.
inline int CompareBytes(char const* a, char const* b, std::size_t length)
{
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= length; at += sizeof(std::uint64_t)) {
        std::uint64_t left;
        std::uint64_t right;
        std::memcpy(&left, a + at, sizeof left);
        std::memcpy(&right, b + at, sizeof right);
        if (left != right) {
            if constexpr (std::endian::native == std::endian::little) {
                left = __builtin_bswap64(left);
                right = __builtin_bswap64(right);
            }
            return left < right ? -1 : 1;
        }
    }
    for (; at < length; ++at) {
        if (a[at] != b[at]) {
            return static_cast<unsigned char>(a[at]) < static_cast<unsigned char>(b[at]) ? -1 : 1;
        }
    }
    return 0;
}

// The texts are equal, compared as CompareBytes compares.
inline bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareBytes(a.data(), b.data(), a.size()) == 0;
}

// Texts in the same order, also against character texts and views: a map
// keyed by texts is searched with a literal without making a text of it.
template <>
struct less<std::string> {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const
    {
        int const order = CompareBytes(a.data(), b.data(), std::min(a.size(), b.size()));
        return order != 0 ? order < 0 : a.size() < b.size();
    }
};

// What a search compares keys with: characters given by a pointer (a
// literal) as a view measured once here, not at every comparison of the
// search; any other key as it is.
template <class Q>
decltype(auto) Probe(Q const& key)
{
    if constexpr (std::is_convertible_v<Q const&, char const*>) {
        return std::string_view(key);
    } else {
        return (key);
    }
}

} // namespace Common
