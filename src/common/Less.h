#pragma once

namespace Common {

// Orders keys with the key type's < (texts byte by byte as unsigned values,
// a text before its longer continuations).
template <class K>
struct less {
    bool operator()(K const& a, K const& b) const { return a < b; }
};

} // namespace Common
