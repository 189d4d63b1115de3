#pragma once

// Big-endian fields of CDBs, SCSI pages and vendor buffers, read and written
// byte by byte (the fields need not be aligned), and in-place conversion of a
// big-endian field of a caller's record to host order.

#include <cstdint>
#include <cstring>

#include "common/text/lcngordr.h"

namespace BigEndianFields {

inline void Put16(std::uint8_t* field, std::uint32_t value)
{
    field[0] = static_cast<std::uint8_t>(value >> 8);
    field[1] = static_cast<std::uint8_t>(value);
}

inline void Put24(std::uint8_t* field, std::uint32_t value)
{
    field[0] = static_cast<std::uint8_t>(value >> 16);
    field[1] = static_cast<std::uint8_t>(value >> 8);
    field[2] = static_cast<std::uint8_t>(value);
}

inline void Put32(std::uint8_t* field, std::uint32_t value)
{
    Put16(field, value >> 16);
    Put16(field + 2, value);
}

inline void Put64(std::uint8_t* field, std::uint64_t value)
{
    Put32(field, static_cast<std::uint32_t>(value >> 32));
    Put32(field + 4, static_cast<std::uint32_t>(value));
}

inline std::uint16_t Get16(std::uint8_t const* field)
{
    return static_cast<std::uint16_t>((field[0] << 8) | field[1]);
}

inline std::uint32_t Get32(std::uint8_t const* field)
{
    return (static_cast<std::uint32_t>(Get16(field)) << 16) | Get16(field + 2);
}

// Converts the big-endian field of sizeof(T) bytes at `field` to host order
// in place.
template <class T>
void ToHostOrder(void* field)
{
    T value;
    std::memcpy(&value, field, sizeof(T));
    value = ConvertBigEndianToValue(value);
    std::memcpy(field, &value, sizeof(T));
}

// The reverse: a host-order field to big-endian in place.
template <class T>
void ToBigEndian(void* field)
{
    T value;
    std::memcpy(&value, field, sizeof(T));
    value = ConvertValueToBigEndian(value);
    std::memcpy(field, &value, sizeof(T));
}

}  // namespace BigEndianFields
