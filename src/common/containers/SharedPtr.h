#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace Common {

// Reference-counted owner of one object. Every handle copied from another
// shares its count; the count is atomic, so handles of one object may be
// copied and released from several threads. The last handle deletes the
// object (through the static type it was created with, so a handle to a base
// class still destroys the most-derived object). An empty handle holds no
// object and is usable: it compares equal to every other empty handle.
// Handles compare by object address only.
template <class T>
class shared_ptr {
public:
    using element_type = T;

    shared_ptr() = default;
    shared_ptr(std::nullptr_t) {}

    // Takes ownership of an object made with `new`; a null pointer gives an
    // empty handle.
    template <class U>
        requires std::is_convertible_v<U*, T*>
    explicit shared_ptr(U* object) : m_ptr(object)
    {
    }

    // Takes ownership of object, which `release(object)` frees when the last
    // handle goes (for buffers allocated as byte arrays, for instance).
    template <class U, class Release>
        requires std::is_convertible_v<U*, T*>
    shared_ptr(U* object, Release release) : m_ptr(object, std::move(release))
    {
    }

    // A handle to a derived object becomes a handle to its base, sharing the count.
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    shared_ptr(shared_ptr<U> const& other) : m_ptr(other.stdPtr())
    {
    }

    // Shares ownership with a standard shared pointer.
    explicit shared_ptr(std::shared_ptr<T> other) : m_ptr(std::move(other)) {}

    // Assigning a handle of the same object (itself included) changes nothing.
    shared_ptr(shared_ptr const&) = default;
    shared_ptr(shared_ptr&&) noexcept = default;
    shared_ptr& operator=(shared_ptr const&) = default;
    shared_ptr& operator=(shared_ptr&&) noexcept = default;
    ~shared_ptr() = default;

    // Drops this handle's share; the object goes when it was the last one.
    // The handle is empty afterwards.
    void reset() { m_ptr.reset(); }

    T* get() const { return m_ptr.get(); }
    T& operator*() const { return *m_ptr; }
    T* operator->() const { return m_ptr.get(); }
    explicit operator bool() const { return m_ptr != nullptr; }

    // Number of handles sharing the object; 0 for an empty handle.
    long use_count() const { return m_ptr.use_count(); }

    // The standard shared pointer underneath (same object and count).
    std::shared_ptr<T> const& stdPtr() const { return m_ptr; }

private:
    std::shared_ptr<T> m_ptr;
};

template <class T, class U>
bool operator==(shared_ptr<T> const& l, shared_ptr<U> const& r)
{
    return l.get() == r.get();
}

template <class T>
bool operator==(shared_ptr<T> const& l, std::nullptr_t)
{
    return l.get() == nullptr;
}

// Orders handles by object address (for use as sorted keys).
template <class T, class U>
bool operator<(shared_ptr<T> const& l, shared_ptr<U> const& r)
{
    using P = std::common_type_t<T*, U*>;
    return std::less<P>()(l.get(), r.get());
}

// A handle of the same object as T, or an empty handle when the object is
// not a T.
template <class T, class U>
shared_ptr<T> dynamic_pointer_cast(shared_ptr<U> const& p)
{
    return shared_ptr<T>(std::dynamic_pointer_cast<T>(p.stdPtr()));
}

template <class T, class U>
shared_ptr<T> static_pointer_cast(shared_ptr<U> const& p)
{
    return shared_ptr<T>(std::static_pointer_cast<T>(p.stdPtr()));
}

// A new T built from args, in a new handle.
template <class T, class... Args>
shared_ptr<T> make_shared(Args&&... args)
{
    return shared_ptr<T>(std::make_shared<T>(std::forward<Args>(args)...));
}

} // namespace Common

// The front end's name for the same pointer type.
namespace TVKCOMMON {
using Common::dynamic_pointer_cast;
using Common::make_shared;
using Common::shared_ptr;
using Common::static_pointer_cast;
} // namespace TVKCOMMON
