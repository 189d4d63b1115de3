#include "storage/operations/MaintenanceFlags.h"

namespace Operations {

namespace {

constexpr std::size_t FLAGS_AT = 8;
constexpr std::size_t FLAGS_WIDTH = 256;
constexpr std::size_t EXTENDED_OFFSET_AT = 264;
constexpr std::uint16_t FIXED_UNITS = 128;

} // namespace

std::uint16_t extendedMaintenanceFlagsOffset(std::uint8_t const* structure, std::size_t length)
{
    if (structure == nullptr || length < EXTENDED_OFFSET_AT + 2) {
        return 0;
    }
    return static_cast<std::uint16_t>(structure[EXTENDED_OFFSET_AT] | (structure[EXTENDED_OFFSET_AT + 1] << 8));
}

std::optional<std::size_t> maintenanceFlagsOffset(std::uint8_t const* structure, std::size_t length,
                                                  std::uint16_t units)
{
    std::size_t offset = FLAGS_AT;
    if (units > FIXED_UNITS) {
        offset = extendedMaintenanceFlagsOffset(structure, length);
        if (offset == 0) {
            return std::nullopt;
        }
    } else if (std::size_t{units} > FLAGS_WIDTH) {
        return std::nullopt;
    }
    if (structure == nullptr || offset + units > length) {
        return std::nullopt;
    }
    return offset;
}

} // namespace Operations
