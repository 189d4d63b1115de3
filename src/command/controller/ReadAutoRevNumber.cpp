#include "command/controller/ReadAutoRevNumber.h"

#include <algorithm>
#include <cstring>

namespace SysCommand = Interface::SysMod::Command;

bool ReadAutoRevNumber::sendCommand(SCSIDevice& device)
{
    std::uint8_t image[256] = {};
    for (std::uint32_t offset = 0; offset < sizeof image; offset += 4) {
        std::uint8_t request[512] = {0x90, 0x02, 0xAC, static_cast<std::uint8_t>(offset)};
        std::uint8_t writeCdb[6] = {0x0A, 0xE0, 0x00, 0x90, 0x08, 0x00};
        if (!SendCdb(device, writeCdb, sizeof writeCdb, SysCommand::TRANSFER_TYPE_OUT, request, sizeof request))
            return false;
        std::uint8_t answer[8] = {0x90, 0x02, 0xAC, static_cast<std::uint8_t>(offset)};
        std::uint8_t readCdb[6] = {0x08, 0x00, 0x00, 0x90, 0x08, 0x00};
        if (!SendCdb(device, readCdb, sizeof readCdb, SysCommand::TRANSFER_TYPE_IN, answer, sizeof answer))
            return false;
        std::memcpy(image + offset, answer + 3, 4);
    }
    auto const* found = std::find(image, image + sizeof image, std::uint8_t{0x73});
    if (found + 3 >= image + sizeof image)
        return false;
    m_revision.bRevision = found[3];
    return true;
}
