#pragma once

#include <string>
#include <string_view>

namespace Common {

// Orders keys with the key type's < (texts byte by byte as unsigned values,
// a text before its longer continuations).
template <class K>
struct less {
    bool operator()(K const& a, K const& b) const { return a < b; }
};

// Texts in the same order, also against character texts and views: a map
// keyed by texts is searched with a literal without making a text of it.
template <>
struct less<std::string> {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a < b; }
};

} // namespace Common
