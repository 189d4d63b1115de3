#pragma once

#include <cstdint>

namespace Operations {

// A drive firmware download's WRITE BUFFER defaults: mode 7 (download with
// offsets and save), the deferred download then activation (239, 0xEF),
// and the bytes a command carries.
inline constexpr std::uint64_t DEFAULT_MODE = 7;
inline constexpr std::uint64_t DEFERRED_THEN_ACTIVATE = 239;
inline constexpr std::uint32_t DEFAULT_TRANSFER_SIZE = 32768;

} // namespace Operations
