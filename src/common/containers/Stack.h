#pragma once

#include "common/containers/Convertible.h"
#include "common/containers/List.h"

namespace Common {

// Queue of elements that leave in the order they were pushed (first in,
// first out): the drive lists handed out to mirror groups depend on it.
template <class T>
class stack : public Convertible {
public:
    // Adds the element behind the others.
    void push(T const& value) { m_items.push_back(value); }

    // The element pushed earliest; a default T when the stack is empty.
    T const& top() const { return *m_items.begin(); }

    // Removes the element pushed earliest; nothing when empty.
    void pop() { m_items.erase(m_items.begin()); }

    bool empty() const { return m_items.empty(); }

private:
    list<T> m_items;
};

} // namespace Common
