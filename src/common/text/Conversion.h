// Number, hexadecimal, address and date conversions. None reports an error
// except xtoi and ipToNumber: every other function defines a result for every
// input, and numbers that do not fit wrap to the width of their type.
// Character classes and case are those of the C locale, whatever the
// process's locale is.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "common/containers/SharedPtr.h"

namespace Conversion
{
    // C-locale character classes.
    constexpr bool isSpace(char c)
    {
        return c == ' ' || (c >= '\t' && c <= '\r');
    }
    constexpr bool isDigit(char c)
    {
        return c >= '0' && c <= '9';
    }
    // The value 0..15 of a hexadecimal digit, -1 for any other character.
    constexpr int hexDigitValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
    constexpr char toLowerC(char c)
    {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    constexpr char toUpperC(char c)
    {
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }

    // Decimal text to T. Integers: leading white space skipped, one optional
    // '+' or '-', then digits up to the first other character, accumulated in
    // the width of T (wrapping, no overflow test) and negated in that width
    // after '-'; no digits gives 0. float/double: the C library's strtod
    // reading (0 when the text is not a number).
    template <class T>
    void toNumber(T& value, std::string const& text)
    {
        if constexpr (std::is_floating_point_v<T>)
        {
            value = static_cast<T>(std::strtod(text.c_str(), nullptr));
        }
        else
        {
            static_assert(std::is_integral_v<T>, "toNumber reads integers and floating-point numbers");
            using U = std::make_unsigned_t<T>;
            std::string::size_type i = 0;
            while (i < text.size() && isSpace(text[i]))
                ++i;
            bool negative = false;
            if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            {
                negative = text[i] == '-';
                ++i;
            }
            U result = 0;
            for (; i < text.size() && isDigit(text[i]); ++i)
            {
                result = static_cast<U>(static_cast<U>(result * 10u) + static_cast<U>(text[i] - '0'));
            }
            if (negative)
                result = static_cast<U>(U(0) - result);
            value = static_cast<T>(result);
        }
    }

    template <class T>
    T toNumber(std::string const& text)
    {
        T value{};
        toNumber(value, text);
        return value;
    }

    // The value as unsigned decimal ("%u").
    std::string toString(unsigned char const& value);
    std::string toString(unsigned int const& value);

    // A debugging identity of a shared pointer: "%llx:%lx" of the held
    // object's address and its current reference count.
    template <class T>
    std::string toString(Common::shared_ptr<T> const& pointer)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%llx:%lx",
                      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pointer.get())),
                      static_cast<unsigned long>(pointer.use_count()));
        return text;
    }

    // The bytes of the value, most significant first, each as two upper-case
    // hexadecimal digits: 2 x sizeof(T) digits, no prefix.
    template <class T>
    std::string hexToString(T const& value)
    {
        static_assert(std::is_integral_v<T>, "hexToString formats integers");
        using U = std::make_unsigned_t<T>;
        static char const digits[] = "0123456789ABCDEF";
        U bits = static_cast<U>(value);
        std::string text(2 * sizeof(T), '0');
        for (std::string::size_type i = text.size(); i > 0; --i)
        {
            text[i - 1] = digits[bits & 0xFu];
            bits = static_cast<U>(bits >> 4);
        }
        return text;
    }

    // hexToString of each element, the separator between elements; a null
    // pointer or a count of 0 gives "".
    template <class T>
    std::string arrayToString(T const* data, unsigned long count, std::string const& separator)
    {
        std::string text;
        if (data == nullptr)
            return text;
        // The whole text in one allocation.
        if (count != 0)
            text.reserve(count * (2 * sizeof(T) + separator.size()));
        for (unsigned long i = 0; i < count; ++i)
        {
            if (i != 0)
                text += separator;
            text += hexToString(data[i]);
        }
        return text;
    }

    // The trailing hexadecimal digits of the text (after an optional "0x" or
    // "x" prefix), at most 2 x sizeof(T) of them, read from the end up to the
    // first non-digit. A trailing non-digit gives 0; leading excess digits are
    // ignored.
    template <class T>
    T hexStringToInt(std::string const& text)
    {
        static_assert(std::is_unsigned_v<T>, "hexStringToInt reads unsigned values");
        std::string::size_type begin = 0;
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
            begin = 2;
        else if (text.size() > 1 && (text[0] == 'x' || text[0] == 'X'))
            begin = 1;
        T value = 0;
        unsigned shift = 0;
        for (std::string::size_type i = text.size(); i > begin && shift < 8 * sizeof(T); --i, shift += 4)
        {
            int digit = hexDigitValue(text[i - 1]);
            if (digit < 0)
                break;
            value = static_cast<T>(value | (static_cast<T>(digit) << shift));
        }
        return value;
    }

    // Both are hexStringToInt<unsigned char>.
    unsigned char hexStringToByte(std::string const& text);
    unsigned char hexStringToByte2(std::string const& text);

    // Byte i of data = hexStringToByte of characters 2i and 2i+1, for i below
    // both capacity and length/2. A null data pointer writes nothing; bytes
    // past those converted are left untouched.
    template <class T>
    void stringToArray(std::string const& text, T* data, unsigned long capacity)
    {
        static_assert(sizeof(T) == 1, "stringToArray fills byte arrays");
        if (data == nullptr)
            return;
        for (unsigned long i = 0; i < capacity && i < text.size() / 2; ++i)
        {
            data[i] = static_cast<T>(hexStringToByte(text.substr(2 * i, 2)));
        }
    }

    // A string of bytes, one per pair of hexadecimal characters from the start;
    // an odd last character forms a byte of its own.
    std::string stringToArray(std::string const& text);

    // Reads up to 8 hexadecimal digits (no prefix) of the text up to its first
    // NUL into value. Returns 0 on success; 1 for an empty text and 2 for more
    // than 8 characters (value untouched); 4 at the first non-digit met from the
    // right (value then holds the digits to its right).
    int xtoi(std::string const& text, unsigned int& value);

    // The bytes among the first count that are '0'..'9' or '.', in order.
    // A null pointer gives "".
    std::string hexToVersion(unsigned char const* data, unsigned short count);

    // Reads "%u.%u.%u.%u" (as the C scanner reads it) and stores the low byte
    // of each number into address[0..3], 0 for a number not read. True only when
    // four numbers were read and each is at most 255. A null address stores
    // nothing and returns false.
    bool ipToNumber(unsigned char* address, std::string const& text);

    // "%d.%d.%d.%d" of bytes 0..3 (a null pointer gives "").
    std::string toIpV4String(unsigned char const* address);
    // The same on the value's bytes, least significant first.
    std::string toIpV4String(unsigned int address);

    // Six bytes as "XX:XX:XX:XX:XX:XX", upper case (a null pointer gives "").
    std::string MacToString(unsigned char const* mac);

    // Year (big-endian bytes 0-1), month (byte 2), day (byte 3) as
    // "year-MM-DD": the year unpadded, month and day with a leading 0 below 10.
    // Values are not range-tested. A null pointer gives "".
    std::string dateToString(unsigned char const* date);
    // The same from year x 65536 + month x 256 + day.
    std::string dateToString(unsigned int date);

    // Rounds to the nearest multiple of 5 (remainder 1-2 down, 3-4 up);
    // 253 and 254 give 255, nothing wraps.
    unsigned char clampPercentage(unsigned char const& value);

    // The index of the first entry in [first, last) equal to text (exact,
    // case-sensitive); the number of entries when none is equal.
    unsigned long stringToIndex(char const** first, char const** last, char const* text);

    // Least common multiple; an operand of 0 counts as 1. Returns 0 when the
    // least common multiple does not fit in T.
    template <class T>
    T LCM(T const& a, T const& b)
    {
        static_assert(std::is_unsigned_v<T>, "LCM works on unsigned values");
        unsigned long long x = a == 0 ? 1 : a;
        unsigned long long y = b == 0 ? 1 : b;
        unsigned long long p = x, q = y;
        while (q != 0)
        {
            unsigned long long r = p % q;
            p = q;
            q = r;
        }
        unsigned long long result = 0;
        if (__builtin_mul_overflow(x / p, y, &result) || result > static_cast<T>(~T(0)))
            return 0;
        return static_cast<T>(result);
    }
}
