#pragma once

#include <atomic>
#include <cmath>
#include <concepts>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "common/containers/Convertible.h"
#include "common/containers/List.h"
#include "common/containers/Map.h"
#include "common/containers/SharedPtr.h"

namespace Common {

namespace Detail {
std::string signedText(long long value);
std::string unsignedText(unsigned long long value);
std::string realText(double value);
} // namespace Detail

// How Common::Any prints and compares a held T. The rules below cover the
// system's value kinds; a layer may specialise AnyTraits for a type of its
// own to change them.
//
// Text: integers in decimal (an unsigned char as a number, never as a
// character); reals as "%f"; a standard string as itself; a char pointer as
// the text it points to (the empty text when null); any other pointer as its
// address in decimal; a non-empty Common::shared_ptr as the fixed text
// "object" and an empty one as the empty text (never an address, so reports
// are reproducible); a Common::list as its elements' texts joined by one
// blank; a Convertible as its toString(); anything else as the empty text.
//
// Equality: pointers (char pointers included) by address; shared pointers by
// object; reals by value, with every NaN equal to every NaN so that a value
// always equals itself; a Common::list equals another of the same length
// holding equal elements, each matched once, in any order; a Common::map
// equals another with the same keys holding equal values; anything else by
// its ==.
template <class T>
struct AnyTraits {
    static std::string toString(T const& value);
    static bool equal(T const& a, T const& b);
};

namespace Detail {

template <class T>
struct IsList : std::false_type {};
template <class E>
struct IsList<list<E>> : std::true_type {};

template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C>
struct IsMap<map<K, V, C>> : std::true_type {};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<shared_ptr<U>> : std::true_type {};

template <class T>
std::string elementText(T const& value)
{
    if constexpr (std::is_base_of_v<Convertible, T>)
        return value.toString();
    else
        return AnyTraits<T>::toString(value);
}

template <class T>
bool sameValue(T const& a, T const& b)
{
    if constexpr (std::is_floating_point_v<T>)
        return a == b || (std::isnan(a) && std::isnan(b));
    else {
        static_assert(std::equality_comparable<T>, "a value held in Common::Any needs ==");
        return a == b;
    }
}

} // namespace Detail

template <class T>
std::string AnyTraits<T>::toString(T const& value)
{
    if constexpr (std::is_same_v<T, std::string>)
        return value;
    else if constexpr (std::is_same_v<T, char const*> || std::is_same_v<T, char*>)
        return value != nullptr ? std::string(value) : std::string();
    else if constexpr (std::is_same_v<T, bool>)
        return value ? "1" : "0";
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
        return Detail::signedText(value);
    else if constexpr (std::is_integral_v<T>)
        return Detail::unsignedText(value);
    else if constexpr (std::is_floating_point_v<T>)
        return Detail::realText(static_cast<double>(value));
    else if constexpr (std::is_pointer_v<T>)
        return Detail::unsignedText(reinterpret_cast<unsigned long long>(value));
    else if constexpr (Detail::IsSharedPtr<T>::value)
        return value ? "object" : "";
    else if constexpr (Detail::IsList<T>::value) {
        std::string text;
        bool firstElement = true;
        for (auto const& element : value) {
            if (!firstElement)
                text += ' ';
            text += Detail::elementText(element);
            firstElement = false;
        }
        return text;
    } else if constexpr (std::is_base_of_v<Convertible, T>)
        return value.toString();
    else
        return std::string();
}

template <class T>
bool AnyTraits<T>::equal(T const& a, T const& b)
{
    if constexpr (Detail::IsList<T>::value) {
        if (a.size() != b.size())
            return false;
        std::vector<bool> used(b.size(), false);
        for (auto const& wanted : a) {
            std::size_t i = 0;
            bool matched = false;
            for (auto it = b.begin(); it != b.end(); ++it, ++i) {
                if (!used[i] && Detail::sameValue(wanted, *it)) {
                    used[i] = matched = true;
                    break;
                }
            }
            if (!matched)
                return false;
        }
        return true;
    } else if constexpr (Detail::IsMap<T>::value) {
        if (a.size() != b.size())
            return false;
        for (auto const& entry : a) {
            auto found = b.find(entry.first);
            if (found == b.end() || !Detail::sameValue(entry.second, found->second))
                return false;
        }
        return true;
    } else
        return Detail::sameValue(a, b);
}

namespace Detail {

// Room for a value held inside a Common::Any: the value itself when it fits
// (see Any::heldInline), otherwise the address of a heap block (AnyShared).
union AnyStorage {
    alignas(void*) unsigned char bytes[32];
    void* heap;
};

// A value too wide to live inside an Any: one heap block, shared by the
// copies of the Any until one of them is given mutable access (copy on
// write), so that copying a decoded pair or a map costs a count, not a deep
// copy with its allocations.
template <class T>
struct AnyShared {
    template <class... Args>
    explicit AnyShared(Args&&... args) : value(std::forward<Args>(args)...)
    {
    }

    std::atomic<std::size_t> owners{1};
    // Cleared once mutable access was given: a pointer to the value may be
    // kept and written through, so any later copy is a deep one.
    std::atomic<bool> shareable{true};
    T value;
};

// What an Any does with the value it holds, one table per held type. A null
// entry means the plain case: copying and moving copy the storage's bytes
// (a heap address or a trivially copyable value), destroying does nothing.
struct AnyOperations {
    std::type_info const* type;
    // Makes a copy of `from`'s value in the empty `to` (for a heap block, a
    // share of it while it is shareable); may throw, and then leaves `to`
    // empty.
    void (*copy)(AnyStorage const& from, AnyStorage& to);
    // Moves `from`'s value into the empty `to` and ends it in `from`.
    void (*relocate)(AnyStorage& from, AnyStorage& to) noexcept;
    void (*destroy)(AnyStorage& storage) noexcept;
    std::string (*toString)(AnyStorage const& storage);
    // Both hold this type.
    bool (*equal)(AnyStorage const& a, AnyStorage const& b);
};

// A T fits the storage, and moving it cannot fail (so that moving an Any
// never throws).
template <class T>
inline constexpr bool anyInline = sizeof(T) <= sizeof(AnyStorage) && alignof(T) <= alignof(AnyStorage) &&
                                  std::is_nothrow_move_constructible_v<T>;

template <class T>
struct AnyKind {
    static constexpr bool isInline = anyInline<T>;
    // Copying the storage's bytes copies the value.
    static constexpr bool bitwiseCopy = isInline && std::is_trivially_copyable_v<T>;
    // Copying the storage's bytes moves the value (a heap address, or a
    // trivially copyable value).
    static constexpr bool bitwiseMove = !isInline || std::is_trivially_copyable_v<T>;
    static constexpr bool trivialEnd = isInline && std::is_trivially_destructible_v<T>;
    using Block = AnyShared<T>;

    static Block* block(AnyStorage const& storage) { return static_cast<Block*>(storage.heap); }

    static T* address(AnyStorage& storage)
    {
        if constexpr (isInline)
            return std::launder(reinterpret_cast<T*>(storage.bytes));
        else
            return &block(storage)->value;
    }
    static T const* address(AnyStorage const& storage)
    {
        if constexpr (isInline)
            return std::launder(reinterpret_cast<T const*>(storage.bytes));
        else
            return &block(storage)->value;
    }

    // Makes the value in the empty storage from args; may throw, and then
    // nothing was made.
    template <class... Args>
    static void make(AnyStorage& storage, Args&&... args)
    {
        if constexpr (isInline)
            ::new (static_cast<void*>(storage.bytes)) T(std::forward<Args>(args)...);
        else
            storage.heap = new Block(std::forward<Args>(args)...);
    }

    static void copy(AnyStorage const& from, AnyStorage& to)
    {
        if constexpr (!isInline) {
            Block* const shared = block(from);
            if (shared->shareable.load(std::memory_order_relaxed)) {
                shared->owners.fetch_add(1, std::memory_order_relaxed);
                to.heap = shared;
                return;
            }
        }
        make(to, *address(from));
    }
    static void relocate(AnyStorage& from, AnyStorage& to) noexcept
    {
        if constexpr (isInline) {
            T* const source = address(from);
            ::new (static_cast<void*>(to.bytes)) T(std::move(*source));
            source->~T();
        } else
            to.heap = from.heap;
    }
    static void destroy(AnyStorage& storage) noexcept
    {
        if constexpr (isInline)
            address(storage)->~T();
        else if (block(storage)->owners.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete block(storage);
    }
    // Makes the heap block this storage's alone before mutable access (a
    // copy of a shared value; may throw, and then the storage is
    // unchanged), and no longer shareable.
    static void own(AnyStorage& storage)
    {
        if constexpr (!isInline) {
            if (block(storage)->owners.load(std::memory_order_acquire) != 1) {
                Block* const mine = new Block(std::as_const(block(storage)->value));
                destroy(storage);
                storage.heap = mine;
            }
            block(storage)->shareable.store(false, std::memory_order_relaxed);
        }
    }
    static std::string toString(AnyStorage const& storage) { return AnyTraits<T>::toString(*address(storage)); }
    static bool equal(AnyStorage const& a, AnyStorage const& b)
    {
        if constexpr (!isInline) {
            if (a.heap == b.heap)
                return true;
        }
        return AnyTraits<T>::equal(*address(a), *address(b));
    }

    static constexpr AnyOperations operations{
        &typeid(T),
        bitwiseCopy ? nullptr : &copy,
        bitwiseMove ? nullptr : &relocate,
        trivialEnd ? nullptr : &destroy,
        &toString,
        &equal,
    };
};

} // namespace Detail

// Holder of one value of any type, or of nothing. Copying an Any copies the
// held value (a held shared pointer shares its object; a held raw pointer is
// copied as a pointer, never what it points to).
//
// A value whose type fits heldInline lives inside the Any, without an
// allocation; any other lives in a heap block that the copies of the Any
// share until one is given mutable access (the non-const getIf): that Any
// then gets a copy of its own first, and every later copy of it is a deep
// one. So a pointer from getIf stays valid while this Any holds the value
// and is not itself moved or swapped (moving an Any may move an inline
// value to another address) and, for a pointer from the const getIf, while
// no mutable access is given through this Any.
class Any {
public:
    // True when a T is held inside the Any (at least every integer, bool,
    // float, double, pointer, standard string, Common::list and
    // Common::shared_ptr; a long double, aligned wider, is not).
    template <class T>
    static constexpr bool heldInline = Detail::anyInline<T>;

    // Empty.
    Any() = default;

    // Holds a copy of value (an array, such as a string literal, is held as
    // a pointer to its first element).
    template <class T>
        requires(!std::is_same_v<std::decay_t<T>, Any>)
    Any(T const& value)
    {
        make<std::decay_t<T const>>(value);
    }

    Any(Any const& other)
    {
        if (other.m_operations == nullptr)
            return;
        if (other.m_operations->copy != nullptr)
            other.m_operations->copy(other.m_storage, m_storage);
        else
            m_storage = other.m_storage;
        m_operations = other.m_operations;
    }

    // The source is empty afterwards.
    Any(Any&& other) noexcept { steal(other); }

    // Holds a copy of other's value (or nothing); self-assignment keeps the
    // value. A copy that throws leaves this unchanged.
    Any& operator=(Any const& other)
    {
        if (this != &other) {
            Any fresh(other);
            replace(fresh);
        }
        return *this;
    }

    // Takes other's value; other is empty afterwards (unless it is this).
    Any& operator=(Any&& other) noexcept
    {
        if (this != &other) {
            // other may live inside the value held here: take it out first.
            Any fresh(std::move(other));
            replace(fresh);
        }
        return *this;
    }

    // Holds a copy of value; a copy that throws leaves this unchanged.
    template <class T>
        requires(!std::is_same_v<std::decay_t<T>, Any>)
    Any& operator=(T const& value)
    {
        Any fresh(value);
        replace(fresh);
        return *this;
    }

    ~Any() { reset(); }

    // Holds value, moved in: a container's content is taken over, not copied.
    template <class T>
        requires(!std::is_same_v<std::decay_t<T>, Any> && !std::is_lvalue_reference_v<T>)
    void take(T&& value)
    {
        if (m_operations == nullptr) {
            make<std::decay_t<T>>(std::move(value));
            return;
        }
        // value may live inside the value held here.
        Any fresh;
        fresh.make<std::decay_t<T>>(std::move(value));
        replace(fresh);
    }

    bool empty() const { return m_operations == nullptr; }

    // The held type, or void when empty.
    std::type_info const& type() const { return m_operations ? *m_operations->type : typeid(void); }

    // The held value's text; the empty text when empty.
    std::string toString() const { return m_operations ? m_operations->toString(m_storage) : std::string(); }

    // True when both are empty, or both hold the same type with equal values
    // (no conversion between types: unsigned short 5 differs from unsigned int 5).
    bool operator==(Any const& other) const
    {
        if (!m_operations || !other.m_operations)
            return !m_operations && !other.m_operations;
        if (m_operations != other.m_operations && *m_operations->type != *other.m_operations->type)
            return false;
        return m_operations->equal(m_storage, other.m_storage);
    }
    bool operator!=(Any const& other) const { return !(*this == other); }

    // A copy of the held value when exactly T is held; otherwise the
    // value-initialised T (0, null, empty).
    template <class T>
    T getAs() const
    {
        if (T const* const held = getIf<T>())
            return *held;
        return T{};
    }

    // The held value itself when exactly T is held (valid while this holds
    // it and is not moved); otherwise null.
    template <class T>
    T const* getIf() const
    {
        return holds<T>() ? Detail::AnyKind<T>::address(m_storage) : nullptr;
    }
    // Mutable access: a value shared with copies is copied first (which may
    // throw, and then this Any is unchanged).
    template <class T>
    T* getIf()
    {
        if (!holds<T>())
            return nullptr;
        Detail::AnyKind<T>::own(m_storage);
        return Detail::AnyKind<T>::address(m_storage);
    }

private:
    template <class T>
    bool holds() const
    {
        // The same table is the common answer; a type's table made twice
        // (in two shared objects) still names the same type.
        return m_operations == &Detail::AnyKind<T>::operations ||
               (m_operations != nullptr && *m_operations->type == typeid(T));
    }

    // Makes a T from args in this empty Any; may throw, and then this stays empty.
    template <class T, class... Args>
    void make(Args&&... args)
    {
        Detail::AnyKind<T>::make(m_storage, std::forward<Args>(args)...);
        m_operations = &Detail::AnyKind<T>::operations;
    }

    // Moves other's value into this empty Any; other is empty afterwards.
    void steal(Any& other) noexcept
    {
        m_operations = other.m_operations;
        if (m_operations == nullptr)
            return;
        if (m_operations->relocate != nullptr)
            m_operations->relocate(other.m_storage, m_storage);
        else
            m_storage = other.m_storage;
        other.m_operations = nullptr;
    }

    // Drops the value held here and takes fresh's.
    void replace(Any& fresh) noexcept
    {
        reset();
        steal(fresh);
    }

    void reset() noexcept
    {
        if (m_operations == nullptr)
            return;
        if (m_operations->destroy != nullptr)
            m_operations->destroy(m_storage);
        m_operations = nullptr;
    }

    Detail::AnyStorage m_storage{};
    Detail::AnyOperations const* m_operations = nullptr;
};

} // namespace Common
