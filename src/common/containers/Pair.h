#pragma once

#include <utility>

#include "common/containers/Convertible.h"

namespace Common {

// Two public members held by value. Its text form is the empty text of its
// Convertible base. Two pairs are equal when both members are equal.
template <class A, class B>
class pair : public Convertible {
public:
    A first;
    B second;

    // Both members value-initialised (numbers 0, pointers null).
    pair() : first(), second() {}
    pair(A const& a, B const& b) : first(a), second(b) {}
    // Members moved in, not copied.
    pair(A&& a, B&& b) : first(std::move(a)), second(std::move(b)) {}

    // From a standard pair (as the sorted containers' positions yield).
    template <class A2, class B2>
    pair(std::pair<A2, B2> const& other) : first(other.first), second(other.second) {}

    pair(pair const&) = default;
    pair(pair&&) = default;
    pair& operator=(pair const&) = default;
    pair& operator=(pair&&) = default;
    ~pair() override = default;

    friend bool operator==(pair const& l, pair const& r)
    {
        return l.first == r.first && l.second == r.second;
    }
};

template <class A, class B, class C, class D>
bool operator==(pair<A, B> const& l, std::pair<C, D> const& r)
{
    return l.first == r.first && l.second == r.second;
}

} // namespace Common
