#pragma once

// What the drive information readers share: text fields of a command's
// answer, and the capacity attributes they publish alike.

#include <cstdint>
#include <string>

#include "core/tree/Device.h"

namespace Operations::DriveReader {

// `length` bytes of `data` from `offset`, cut at the first NUL byte among
// them (blanks and other bytes kept).
std::string fieldText(std::uint8_t const* data, std::size_t offset, std::size_t length);

// count x blockLength / 1024, exact wherever the result fits 64 bits.
std::uint64_t kilobytes(std::uint64_t count, std::uint32_t blockLength);

// Publishes ATTR_NAME_TOTAL_BLOCKS (decimal), ATTR_NAME_TOTAL_KB (an
// unsigned 64-bit number) and ATTR_NAME_BLOCK_SIZE (decimal) on the drive.
void publishCapacity(Core::Device& drive, std::uint64_t count, std::uint32_t blockLength);

// The interface value with "_4K" appended for a 4096-byte block.
std::string withBlockLength(std::string const& interface, std::uint32_t blockLength);

// Publishes the attribute on the drive unless the text is empty.
void publish(Core::Device& drive, char const* name, std::string const& value);

} // namespace Operations::DriveReader
