#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace Operations {

// Where a sensed maintenance structure (Sense Maintenance, 17h) of `length`
// bytes keeps its per-drive flag array (one byte per drive number) for a
// controller of `units` drive numbers: at offset 8 for at most 128 units,
// else at the offset held in wOffsetToExtendedMaintenanceFlags (bytes
// 264-265, little-endian). Nothing when the array does not lie inside the
// structure (an extended offset of 0, or offset + units past `length`), so
// no caller reads or writes beyond what the controller returned.
std::optional<std::size_t> maintenanceFlagsOffset(std::uint8_t const* structure, std::size_t length,
                                                  std::uint16_t units);

// The extended offset the structure holds (bytes 264-265); 0 when the
// structure is too short to hold it.
std::uint16_t extendedMaintenanceFlagsOffset(std::uint8_t const* structure, std::size_t length);

} // namespace Operations
