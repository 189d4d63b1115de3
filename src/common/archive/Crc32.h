#pragma once

#include <cstdint>
#include <string_view>

namespace Common {

// The standard CRC-32 (zlib's crc32) of the bytes, every byte counted,
// embedded zeros included; `start` continues an earlier checksum, so
// crc32(b, crc32(a)) is the checksum of a followed by b.
std::uint32_t crc32(std::string_view bytes, std::uint32_t start = 0);

} // namespace Common
