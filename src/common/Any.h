#pragma once

#include <cmath>
#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "common/Convertible.h"
#include "common/List.h"
#include "common/Map.h"
#include "common/SharedPtr.h"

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

// Holder of one value of any type, or of nothing. Copying an Any copies the
// held value (a held shared pointer shares its object; a held raw pointer is
// copied as a pointer, never what it points to).
class Any {
public:
    // The held value's kind behind the virtual interface.
    class ValueInterface {
    public:
        virtual ~ValueInterface() = default;
        virtual std::type_info const& type() const = 0;
        // A new holder with a copy of the value; the caller owns it.
        virtual ValueInterface* clone() const = 0;
        virtual std::string toString() const = 0;
        // False when other holds another type.
        virtual bool operator==(ValueInterface const& other) const = 0;
    };

    template <class T>
    class Value : public ValueInterface {
    public:
        explicit Value(T const& value) : m_value(value) {}
        explicit Value(T&& value) : m_value(std::move(value)) {}
        std::type_info const& type() const override { return typeid(T); }
        ValueInterface* clone() const override { return new Value(m_value); }
        std::string toString() const override { return AnyTraits<T>::toString(m_value); }
        bool operator==(ValueInterface const& other) const override
        {
            auto const* same = dynamic_cast<Value const*>(&other);
            return same != nullptr && AnyTraits<T>::equal(m_value, same->m_value);
        }
        T const& value() const { return m_value; }
        T& value() { return m_value; }

    private:
        T m_value;
    };

    // Empty.
    Any() = default;

    // Holds a copy of value (an array, such as a string literal, is held as
    // a pointer to its first element).
    template <class T>
        requires(!std::is_same_v<std::decay_t<T>, Any>)
    Any(T const& value) : m_holder(new Value<std::decay_t<T const>>(value))
    {
    }

    Any(Any const& other) : m_holder(other.m_holder ? other.m_holder->clone() : nullptr) {}
    Any(Any&& other) noexcept = default;

    // Holds a copy of other's value (or nothing); self-assignment keeps the value.
    Any& operator=(Any const& other)
    {
        std::unique_ptr<ValueInterface> fresh(other.m_holder ? other.m_holder->clone() : nullptr);
        m_holder = std::move(fresh);
        return *this;
    }
    Any& operator=(Any&& other) noexcept = default;

    template <class T>
        requires(!std::is_same_v<std::decay_t<T>, Any>)
    Any& operator=(T const& value)
    {
        std::unique_ptr<ValueInterface> fresh(new Value<std::decay_t<T const>>(value));
        m_holder = std::move(fresh);
        return *this;
    }

    ~Any() = default;

    // Holds value, moved in: a container's content is taken over, not copied.
    template <class T>
        requires(!std::is_same_v<std::decay_t<T>, Any> && !std::is_lvalue_reference_v<T>)
    void take(T&& value)
    {
        m_holder = std::make_unique<Value<std::decay_t<T>>>(std::move(value));
    }

    bool empty() const { return m_holder == nullptr; }

    // The held type, or void when empty.
    std::type_info const& type() const { return m_holder ? m_holder->type() : typeid(void); }

    // The held value's text; the empty text when empty.
    std::string toString() const { return m_holder ? m_holder->toString() : std::string(); }

    // True when both are empty, or both hold the same type with equal values
    // (no conversion between types: unsigned short 5 differs from unsigned int 5).
    bool operator==(Any const& other) const
    {
        if (!m_holder || !other.m_holder)
            return !m_holder && !other.m_holder;
        if (m_holder->type() != other.m_holder->type())
            return false;
        return *m_holder == *other.m_holder;
    }
    bool operator!=(Any const& other) const { return !(*this == other); }

    // A copy of the held value when exactly T is held; otherwise the
    // value-initialised T (0, null, empty).
    template <class T>
    T getAs() const
    {
        if (m_holder && m_holder->type() == typeid(T))
            return static_cast<Value<T> const&>(*m_holder).value();
        return T{};
    }

    // The held value itself when exactly T is held (valid while this holds
    // it); otherwise null.
    template <class T>
    T const* getIf() const
    {
        if (m_holder && m_holder->type() == typeid(T))
            return &static_cast<Value<T> const&>(*m_holder).value();
        return nullptr;
    }
    template <class T>
    T* getIf()
    {
        if (m_holder && m_holder->type() == typeid(T))
            return &static_cast<Value<T>&>(*m_holder).value();
        return nullptr;
    }

private:
    std::unique_ptr<ValueInterface> m_holder;
};

} // namespace Common
