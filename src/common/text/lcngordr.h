// Byte order between the host and devices. Big-endian means most significant
// byte first. Each template is correct on a host of either order.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The value with its bytes in reverse order; identity for one-byte types.
template <class T>
T ChangeOrder(T value)
{
    static_assert(std::is_trivially_copyable_v<T>, "ChangeOrder reverses plain values");
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T) / 2; ++i)
    {
        unsigned char b = bytes[i];
        bytes[i] = bytes[sizeof(T) - 1 - i];
        bytes[sizeof(T) - 1 - i] = b;
    }
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// Host order to big-endian and back.
template <class T>
T ConvertValueToBigEndian(T value)
{
    if constexpr (std::endian::native == std::endian::little)
        return ChangeOrder(value);
    else
        return value;
}

template <class T>
T ConvertBigEndianToValue(T value)
{
    return ConvertValueToBigEndian(value);
}

// Host order to little-endian and back.
template <class T>
T ConvertValueToLittleEndian(T value)
{
    if constexpr (std::endian::native == std::endian::big)
        return ChangeOrder(value);
    else
        return value;
}

template <class T>
T ConvertLittleEndianToValue(T value)
{
    return ConvertValueToLittleEndian(value);
}

// Stores value as sizeof(T) bytes, most significant first, at bytes (which must
// hold them). The int argument is not used. A null pointer stores nothing.
template <class T>
void ConvertValueToBigEndianByteArray(unsigned char* bytes, int, T value)
{
    if (bytes == nullptr)
        return;
    T ordered = ConvertValueToBigEndian(value);
    std::memcpy(bytes, &ordered, sizeof(T));
}

// Reads sizeof(T) bytes, most significant first, from bytes into value. The int
// argument is not used. A null pointer leaves value unchanged.
template <class T>
void ConvertBigEndianByteArrayToValue(unsigned char const* bytes, int, T& value)
{
    if (bytes == nullptr)
        return;
    T ordered;
    std::memcpy(&ordered, bytes, sizeof(T));
    value = ConvertBigEndianToValue(ordered);
}

// The unsigned value the `width` bytes at `bytes` hold (at most 8), least
// significant byte first, and most significant byte first.
inline std::uint64_t ReadLittleEndianBytes(unsigned char const* bytes, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;)
        value = value << 8 | bytes[i];
    return value;
}

inline std::uint64_t ReadBigEndianBytes(unsigned char const* bytes, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = value << 8 | bytes[i];
    return value;
}
