#pragma once
// Type proxies: converters between the bytes of one controller-structure
// member and text. A proxy is named after the member type text that the
// structure registry stores ("BYTE", "WORD []", "char", "RESERVED", ...).
// Numbers render as "0x" and upper-case hexadecimal digits, most significant
// byte first, array elements joined by one blank.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

// A named converter. Proxies are immutable after construction, so one proxy
// may render for several threads at once.
class TypeProxy {
public:
    explicit TypeProxy(std::string name) : m_name(std::move(name)) {}
    virtual ~TypeProxy() = default;

    // Replaces text with the rendering of the size bytes at data. Never fails;
    // size 0 gives empty text.
    virtual void Read(void const* data, unsigned long const& size, std::string& text) const = 0;
    // Stores text into the size bytes at data. Accepts any text.
    virtual void Write(void* data, unsigned long const& size, std::string const& text) const = 0;

    // The member type text this proxy serves.
    std::string const& name() const { return m_name; }

private:
    std::string m_name{};
};

namespace TypeProxyDetail {
// Renders size / width elements of width bytes at data; mostSignificantFirst
// prints each element's digits from its most significant byte (the element is
// read in host order).
std::string renderNumbers(void const* data, unsigned long size, std::size_t width,
                          bool mostSignificantFirst);
// Parses blank-separated hexadecimal items into consecutive elements of width
// bytes, stored in host order; see NumberArrayTypeProxy::Write.
void parseNumbers(void* data, unsigned long size, std::size_t width, std::string const& text);
}  // namespace TypeProxyDetail

// size / sizeof(T) elements of T as hexadecimal numbers; bytes past the last
// whole element are not shown. ChangeOrder true prints most significant first.
template <typename T, bool ChangeOrder>
class NumberArrayTypeProxy : public TypeProxy {
    static_assert(std::is_integral_v<T>, "number proxies render integers");

public:
    explicit NumberArrayTypeProxy(std::string name) : TypeProxy(std::move(name)) {}

    void Read(void const* data, unsigned long const& size, std::string& text) const override {
        text = TypeProxyDetail::renderNumbers(data, size, sizeof(T), ChangeOrder);
    }
    // Items are separated by blanks; an optional "0x"/"0X" prefix is dropped and
    // the hexadecimal digits give the element's value (excess leading digits
    // are cut, a non-digit ends the item). One item per element, in order;
    // elements without an item and items beyond the last element are left alone.
    void Write(void* data, unsigned long const& size, std::string const& text) const override {
        TypeProxyDetail::parseNumbers(data, size, sizeof(T), text);
    }
};

// A single number; renders exactly as the array form.
template <typename T, bool ChangeOrder>
class NumberTypeProxy : public NumberArrayTypeProxy<T, ChangeOrder> {
public:
    explicit NumberTypeProxy(std::string name)
        : NumberArrayTypeProxy<T, ChangeOrder>(std::move(name)) {}
};

// The member's bytes as characters, all of them, NUL bytes included.
class StringTypeProxy : public TypeProxy {
public:
    explicit StringTypeProxy(std::string name) : TypeProxy(std::move(name)) {}
    void Read(void const* data, unsigned long const& size, std::string& text) const override;
    // Copies at most size - 1 characters and a terminating NUL; a longer text is cut.
    void Write(void* data, unsigned long const& size, std::string const& text) const override;
};

// Reserved bytes: always empty text.
class NullTypeProxy : public TypeProxy {
public:
    explicit NullTypeProxy(std::string name) : TypeProxy(std::move(name)) {}
    void Read(void const* data, unsigned long const& size, std::string& text) const override;
    // Zeroes all size bytes.
    void Write(void* data, unsigned long const& size, std::string const& text) const override;
};

// The raw rendering for member types without a proxy: every byte as "0x" and
// two digits. Always named "[unknown]".
class HexTypeProxy : public NumberArrayTypeProxy<unsigned char, true> {
public:
    HexTypeProxy() : NumberArrayTypeProxy<unsigned char, true>("[unknown]") {}
};

// The number rendering of size bytes at values, as the registry renders a
// member of element type T: size / sizeof(T) elements, most significant
// digit first, joined by one blank; empty when there is no whole element.
template <typename T>
std::string toNumberTypeProxyWithSize(T const* values, unsigned long const& size) {
    std::string text;
    NumberTypeProxy<T, true>(std::string()).Read(values, size, text);
    return text;
}

// One value of T as "0x" and 2 * sizeof(T) upper-case hexadecimal digits.
template <typename T>
std::string toNumberTypeProxy(T const& value) {
    unsigned long const size = sizeof(T);
    return toNumberTypeProxyWithSize<T>(&value, size);
}
