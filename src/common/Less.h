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

// Texts in the same order, also against character texts and views: a map
// keyed by texts is searched with a literal without making a text of it.
// Compared eight bytes at a time in place: attribute names share long
// prefixes ("ATTR_NAME_"), and the comparison is inlined rather than a
// library call.
template <>
struct less<std::string> {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const
    {
        const std::size_t common = std::min(a.size(), b.size());
        std::size_t at = 0;
        for (; at + sizeof(std::uint64_t) <= common; at += sizeof(std::uint64_t)) {
            std::uint64_t left;
            std::uint64_t right;
            std::memcpy(&left, a.data() + at, sizeof left);
            std::memcpy(&right, b.data() + at, sizeof right);
            if (left != right) {
                if constexpr (std::endian::native == std::endian::little) {
                    return __builtin_bswap64(left) < __builtin_bswap64(right);
                } else {
                    return left < right;
                }
            }
        }
        for (; at < common; ++at) {
            if (a[at] != b[at]) {
                return static_cast<unsigned char>(a[at]) < static_cast<unsigned char>(b[at]);
            }
        }
        return a.size() < b.size();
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
