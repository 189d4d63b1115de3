#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "common/text/SafeString.h"

namespace Core {
namespace SysMod {

// Copies min(count, destinationSize) bytes from `source` into `destination`
// through the safe C library and returns how many were copied. Nothing is
// copied (and 0 returned) when a pointer is null or either size is 0, so a
// count reported by a driver can never carry a copy past the buffer that
// receives it.
inline std::size_t BoundedCopy(void* destination, std::size_t destinationSize, const void* source,
                               std::size_t count)
{
    const std::size_t length = std::min(count, destinationSize);
    if (destination == nullptr || source == nullptr || length == 0) {
        return 0;
    }
    return _ZU_memcpy(destination, destinationSize, source, length, __FILE__, __LINE__) == 0 ? length : 0;
}

}  // namespace SysMod
}  // namespace Core
