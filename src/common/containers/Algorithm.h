#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

namespace Common {

// Exchanges the two values.
template <class T>
void swap(T& a, T& b)
{
    T tmp(std::move(a));
    a = std::move(b);
    b = std::move(tmp);
}

// Sorts [first, last) in place by exchanging values (never positions), with
// an exact order for equal elements that reports depend on: passes of
// n-1, n-2, ..., 1 neighbour comparisons, each starting at first; a pair is
// exchanged whenever predicate(earlier, later) is false, so equal neighbours
// are exchanged too (three equal elements a, b, c end as c, b, a). A pass
// that exchanges nothing ends the sort: every later pass would ask the
// predicate of the same pairs again and exchange nothing either (the
// predicate answers by the two values alone), so an ordered range costs
// one pass.
template <class Iterator, class Predicate>
void sort(Iterator first, Iterator last, Predicate predicate)
{
    if (first == last)
        return;
    std::uint32_t n = 0;
    for (Iterator it = first; it != last; ++it)
        ++n;
    if (n < 2)
        return;
    for (bool exchanged = true; exchanged && n > 1; --n) {
        exchanged = false;
        Iterator c = first;
        Iterator d = first;
        ++d;
        for (std::uint32_t j = 1; j < n; ++j, ++c, ++d) {
            if (!predicate(*c, *d)) {
                Common::swap(*c, *d);
                exchanged = true;
            }
        }
    }
}

// First position in [first, last) whose element == value, else last.
template <class Iterator, class T>
Iterator find(Iterator first, Iterator last, T const& value)
{
    for (; first != last; ++first) {
        if (*first == value)
            return first;
    }
    return last;
}

// First position in [first, last) for which predicate is true, else last.
template <class Iterator, class Predicate>
Iterator find_if(Iterator first, Iterator last, Predicate predicate)
{
    for (; first != last; ++first) {
        if (predicate(*first))
            return first;
    }
    return last;
}

// Writes fn(element) for each element of [first, last) to consecutive output
// positions; returns the output position after the last one written.
// Characters reach an int-taking function as unsigned char values, so the
// C library's toupper/tolower get a valid argument for every byte.
template <class InIterator, class OutIterator, class Function>
OutIterator transform(InIterator first, InIterator last, OutIterator out, Function fn)
{
    using In = std::remove_cvref_t<decltype(*first)>;
    for (; first != last; ++first, ++out) {
        if constexpr (std::is_same_v<In, char> && std::is_invocable_v<Function, int>)
            *out = static_cast<char>(fn(static_cast<int>(static_cast<unsigned char>(*first))));
        else
            *out = fn(*first);
    }
    return out;
}

// a when a < b, else b (the second on a tie).
template <class T>
T const& min(T const& a, T const& b)
{
    return (a < b) ? a : b;
}

// Orders with T's <.
template <class T>
struct LessThanPredicate {
    bool operator()(T const& a, T const& b) const { return a < b; }
};

} // namespace Common
