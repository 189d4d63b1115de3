/*
 * Computes CRC-32 through zlib's crc32_z, whose size_t length spares splitting long input into
 * pieces.
 */
#include "common/archive/Crc32.h"

#include <zlib.h>

namespace Common {

std::uint32_t crc32(std::string_view bytes, std::uint32_t start)
{
    return static_cast<std::uint32_t>(
        ::crc32_z(start, reinterpret_cast<Bytef const*>(bytes.data()), static_cast<z_size_t>(bytes.size())));
}

} // namespace Common
