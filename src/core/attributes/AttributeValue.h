#pragma once

#include <string>
#include <type_traits>

#include "common/containers/Any.h"
#include "common/containers/Convertible.h"
#include "common/containers/Pair.h"

namespace Core {

class AttributeValue;

// A type the value may hold as given: anything but character texts (copied into a
// standard string) and attribute values themselves (copied as such).
template <class T>
concept HeldKind = !std::is_array_v<T> && !std::is_same_v<T, char const*> &&
                   !std::is_same_v<T, char*> && !std::is_base_of_v<AttributeValue, T>;

// One attribute value: a held value of one of the attribute kinds (texts,
// numbers, nested maps and pairs, lists of values or results, attribute trees).
// Its own toString is the empty text of its Convertible base; the text of the
// value is value.toString(). Readers take the typed content with getAs<T>(),
// which never converts between types.
class AttributeValue : public Common::Convertible {
public:
    // The held value, open to readers.
    Common::Any value;

    // Holds the empty text.
    AttributeValue();

    // Texts given as character pointers are copied into a standard string, so
    // a value never refers to a caller's buffer; a null pointer holds nothing.
    AttributeValue(char const* text);
    AttributeValue(char* text);
    // A text given as a temporary is moved in, not copied.
    AttributeValue(std::string&& text);

    // Holds a copy of any other value (containers deeply, attribute trees shared).
    template <class T>
        requires(HeldKind<T>)
    AttributeValue(T const& held) : value(held)
    {
    }
    // Holds any other value given as a temporary, moved in, not copied.
    template <class T>
        requires(!std::is_lvalue_reference_v<T> && HeldKind<std::remove_cv_t<T>> &&
                 !std::is_same_v<std::remove_cv_t<T>, Common::Any>)
    AttributeValue(T&& held)
    {
        value.take(std::move(held));
    }

    AttributeValue(AttributeValue const&) = default;
    AttributeValue& operator=(AttributeValue const&) = default;
    // Moving hands the held value over without copying it; the source holds nothing.
    AttributeValue(AttributeValue&&) noexcept = default;
    AttributeValue& operator=(AttributeValue&&) noexcept = default;
    ~AttributeValue() override = default;

    AttributeValue& operator=(char const* text);
    AttributeValue& operator=(char* text);

    template <class T>
        requires(HeldKind<T>)
    AttributeValue& operator=(T const& held)
    {
        value = held;
        return *this;
    }

    // The value's text without a copy when it holds a standard string (valid
    // while it holds it and is not moved: a short text lives inside the
    // value), else value.toString() made in `scratch`.
    std::string const& text(std::string& scratch) const;

    // The held content when exactly T is held, otherwise a value-initialised T.
    template <class T>
    T getAs() const
    {
        return value.getAs<T>();
    }
    // The held content itself when exactly T is held, otherwise null.
    template <class T>
    T const* getIf() const
    {
        return value.getIf<T>();
    }
    template <class T>
    T* getIf()
    {
        return value.getIf<T>();
    }

    // Equal when the held values are equal (same kind, equal content).
    bool operator==(AttributeValue const& other) const;
};

// One named attribute: (name, value).
using Attribute = Common::pair<std::string, AttributeValue>;

} // namespace Core
