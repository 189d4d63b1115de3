/*
 * Splits a controller's raw data area into a trimmed serial number and a list of decoded events.
 * DecodeDataArea bounds each read by the available size, copies records out of the ring one at a
 * time and hands each to DecodeEvent for its texts.
 */
#include "sdl/readers/EventLogDataArea.h"

#include <algorithm>
#include <cstring>

#include "common/text/Strings.h"
#include "common/text/lcngordr.h"
#include "sdl/readers/EventDecoding.h"

namespace TVKSDL_PRIVATE {

namespace {

std::uint16_t readU16(unsigned char const* data, std::uint64_t offset)
{
    std::uint16_t value = 0;
    ConvertBigEndianByteArrayToValue(data + offset, 0, value);
    return value;
}

} // namespace

bool DecodeDataArea(unsigned char const* data, std::uint64_t& size, Common::list<SingleLogEvent>& events,
                    std::string& serialNumber)
{
    std::uint64_t const available = data == nullptr ? 0 : size;
    std::string serial;
    if (available > RIS_SERIAL_NUMBER_OFFSET) {
        // The check above keeps this subtraction from wrapping; an area of 0x1064 bytes yields
        // four characters.
        std::uint64_t const length = std::min(RIS_SERIAL_NUMBER_LENGTH, available - RIS_SERIAL_NUMBER_OFFSET);
        serial.assign(reinterpret_cast<char const*>(data + RIS_SERIAL_NUMBER_OFFSET), length);
    }
    serialNumber = Common::Trim(serial);

    // The count and the first index both lie below the ring offset, so this one test covers both
    // reads.
    if (available < RIS_EVENT_RING_OFFSET)
        return true;
    std::uint16_t const count = readU16(data, RIS_EVENT_COUNT_OFFSET);
    std::uint16_t const first = readU16(data, RIS_FIRST_INDEX_OFFSET);
    std::uint16_t position = first < count && first < RIS_EVENT_RING_SIZE ? first : 0;
    for (std::uint16_t walked = 0; walked < count; ++walked) {
        std::uint64_t const offset = RIS_EVENT_RING_OFFSET + std::uint64_t{sizeof(kalvern_event_log)} * position;
        if (offset + sizeof(kalvern_event_log) > available)
            break;
        kalvern_event_log record{};
        // Copying avoids any alignment demand on the caller's buffer.
        std::memcpy(&record, data + offset, sizeof record);
        SingleLogEvent event;
        event.number = walked;
        DecodeEvent(record, event.timestamp, event.className, event.subclassName, event.summary, event.detail);
        events.push_back(event);
        // With first index 127 and count 128, the walk visits 127, then 0 to 126.
        if (++position == RIS_EVENT_RING_SIZE)
            position = 0;
    }
    return true;
}

} // namespace TVKSDL_PRIVATE
