#pragma once

#include <cstdint>
#include <cstring>

#include "common/text/lcngordr.h"

// Reads the little-endian u32 dwTotalStructureLength at `offset` of a
// returned buffer of `bufferSize` bytes. False, and `length` untouched, when
// the member does not lie wholly inside the buffer.
inline bool ReadTotalStructureLength(void const* buffer, std::uint64_t bufferSize, std::uint32_t offset,
                                     std::uint32_t& length)
{
    if (buffer == nullptr || offset > bufferSize || bufferSize - offset < sizeof(std::uint32_t))
        return false;
    std::uint32_t value;
    std::memcpy(&value, static_cast<unsigned char const*>(buffer) + offset, sizeof(value));
    length = ConvertLittleEndianToValue(value);
    return true;
}

// The request's data length for a buffer of `byteSize` bytes; a size the
// 32-bit field cannot hold is given as its largest value, which the transfer
// length check then refuses.
inline std::uint32_t RequestDataLength(std::uint64_t byteSize)
{
    return byteSize > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(byteSize);
}
