#include "command/iterators/VolumeIdentification.h"

#include <algorithm>
#include <cstring>

namespace SysCommand = Interface::SysMod::Command;

namespace {

constexpr std::uint32_t PAGE_BYTES = 157;

}  // namespace

bool VolumeIdentification::sendCommand(SCSIDevice& device)
{
    std::uint8_t page[PAGE_BYTES] = {};
    std::uint8_t cdb[6] = {0x12, 0x01, 0x83, 0, PAGE_BYTES, 0};
    if (SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, page, sizeof page) && page[1] == 0x83 && page[3] >= 28)
        Parse(page, sizeof page);
    auto const* naa = m_identifier.bNAAIdentifier;
    return std::any_of(naa, naa + sizeof m_identifier.bNAAIdentifier, [](std::uint8_t b) { return b != 0; });
}

void VolumeIdentification::Parse(std::uint8_t const* page, std::uint32_t size)
{
    std::uint32_t const end = std::min<std::uint32_t>(4 + page[3], size);
    for (std::uint32_t position = 4; position + 4 <= end;) {
        std::uint8_t const* descriptor = page + position;
        std::uint32_t const length = descriptor[3];
        if (position + 4 + length > end)
            break;
        std::uint8_t const type = descriptor[1] & 0x0F;
        if (type == 3 && length == 16 && (descriptor[4] >> 4) == 6)
            std::memcpy(m_identifier.bNAAIdentifier, descriptor + 4, 16);
        else if (type == 0 && length == 4)
            std::memcpy(m_identifier.bVendorIdentifier, descriptor + 4, 4);
        position += 4 + length;
    }
}
