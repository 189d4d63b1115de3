#include "command/scsi/SenseData.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kHeaderLength = 8;

}  // namespace

SenseFields DecodeSenseData(std::uint8_t const* sense, std::uint32_t length)
{
    SenseFields fields;
    if (sense == nullptr || length < 1)
        return fields;
    // The data says how many bytes it holds once its header came back.
    std::uint32_t available = length;
    if (length > 7)
        available = std::min<std::uint32_t>(length, kHeaderLength + sense[7]);
    auto byteAt = [&](std::uint32_t position) -> std::uint8_t {
        return position < available ? sense[position] : 0;
    };

    switch (sense[0] & 0x7F) {
    case 0x70:
    case 0x71:
        fields.senseKey = byteAt(2) & 0x0F;
        fields.asc = byteAt(12);
        fields.ascq = byteAt(13);
        fields.senseKeySpecific = byteAt(15);
        fields.senseKeySpecificInfo[0] = byteAt(16);
        fields.senseKeySpecificInfo[1] = byteAt(17);
        break;
    case 0x72:
    case 0x73:
        fields.senseKey = byteAt(1) & 0x0F;
        fields.asc = byteAt(2);
        fields.ascq = byteAt(3);
        // The sense-key-specific descriptor, when it comes first.
        if (byteAt(7) != 0 && byteAt(8) == 0x02 && byteAt(9) == 0x06) {
            fields.senseKeySpecific = byteAt(12);
            fields.senseKeySpecificInfo[0] = byteAt(13);
            fields.senseKeySpecificInfo[1] = byteAt(14);
        }
        break;
    default:
        break;
    }
    return fields;
}
