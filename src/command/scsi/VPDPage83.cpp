#include "command/scsi/VPDPage83.h"

#include "common/text/Conversion.h"

namespace SysCommand = Interface::SysMod::Command;

bool VPDPage83::sendCommand(SCSIDevice& device)
{
    m_identifications.clear();
    std::uint8_t page[PAGE_BYTES] = {};
    std::uint8_t cdb[6] = {0x12, 0x01, 0x83, 0, PAGE_BYTES, 0};
    if (!SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, page, sizeof page))
        return false;
    Parse(page);
    return true;
}

void VPDPage83::Parse(std::uint8_t const* page)
{
    std::uint32_t const pageLength = page[3];
    if (page[1] != 0x83 || pageLength <= 7)
        return;
    std::uint32_t const pageEnd = 4 + pageLength;
    for (std::uint32_t position = 4; position < pageEnd && position + 4 <= PAGE_BYTES;) {
        std::uint8_t const* descriptor = page + position;
        std::uint32_t const length = descriptor[3];
        if (position + 4 + length > PAGE_BYTES)
            break;
        DEVICE_IDENTIFICATION entry;
        entry.codeSet = descriptor[0] & 0x0F;
        entry.protocolIdentifier = descriptor[0] >> 4;
        entry.identifierType = descriptor[1] & 0x0F;
        entry.association = (descriptor[1] >> 4) & 0x03;
        entry.piv = descriptor[1] >> 7;
        entry.identifierLength = descriptor[3];
        entry.identifier.assign(reinterpret_cast<char const*>(descriptor + 4), length);
        entry.identifierText = Conversion::arrayToString(descriptor + 4, length, "");
        m_identifications.push_back(entry);
        position += 4 + length;
    }
}
