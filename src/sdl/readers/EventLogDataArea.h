#pragma once

#include <cstdint>
#include <string>

#include "common/containers/List.h"

namespace TVKSDL_PRIVATE {

// The layout of a controller's RIS data area (offsets from its first byte;
// every number big-endian).
inline constexpr std::uint64_t RIS_SERIAL_NUMBER_OFFSET = 0x1060; // 16 characters
inline constexpr std::uint64_t RIS_SERIAL_NUMBER_LENGTH = 16;
inline constexpr std::uint64_t RIS_EVENT_COUNT_OFFSET = 0x2020;   // u16
inline constexpr std::uint64_t RIS_FIRST_INDEX_OFFSET = 0x2022;   // u16
inline constexpr std::uint64_t RIS_EVENT_RING_OFFSET = 0x2024;    // RIS_EVENT_RING_SIZE records
inline constexpr std::uint16_t RIS_EVENT_RING_SIZE = 128;

// One controller event record of the ring, 44 bytes, every field
// big-endian as stored.
struct kalvern_event_log {
    std::uint16_t event_class;
    std::uint16_t event_subclass;
    std::uint16_t event_detail;
    std::uint16_t reserved;
    std::uint32_t param[5];
    std::uint32_t event_date; // year in bits 31-16, month 15-8, day 7-0
    std::uint32_t event_time; // seconds after midnight
    std::uint8_t reserved2[8];
};
static_assert(sizeof(kalvern_event_log) == 44, "an event record is 44 bytes");

// One decoded event: its 0-based place in the walk and its five texts.
struct SingleLogEvent {
    std::int32_t number = 0;
    std::string timestamp;
    std::string className;
    std::string subclassName;
    std::string summary;
    std::string detail;
};

// Reads the data area of `size` bytes at `data`: `serialNumber` becomes the
// serial-number field trimmed of blanks and NUL bytes, and the event ring is
// walked from its first index (from position 0 when the first index is not
// below the event count or lies outside the ring), position wrapping at the
// ring's end, one event appended to `events` for each of the count records
// visited, numbered from 0 (a count above the ring size walks the ring
// again). Nothing outside the `size` bytes is read: a serial-number field
// cut by the end of the area keeps the part inside, an area too short for
// the count and first index has no events, and the walk ends at the first
// record that does not fit. Always true.
bool DecodeDataArea(unsigned char const* data, std::uint64_t& size, Common::list<SingleLogEvent>& events,
                    std::string& serialNumber);

} // namespace TVKSDL_PRIVATE
