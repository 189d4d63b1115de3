#include "command/scsi/ModeSense.h"

#include <algorithm>
#include <vector>

#include "command/scsi/BigEndianFields.h"

namespace SysCommand = Interface::SysMod::Command;

bool SCSIModeSense::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[10] = {0x5A, 0x08, m_pageByte, m_subpage};
    BigEndianFields::Put16(cdb + 7, m_length);
    return SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, m_buffer, m_length);
}

bool ModeSense10::sendCommand(SCSIDevice& device)
{
    m_header.clear();
    m_pages.clear();
    m_holdsNoPage = false;
    std::vector<std::uint8_t> data(BUFFER_BYTES, 0);
    std::uint8_t cdb[10] = {0x5A, 0, 0x3F};
    BigEndianFields::Put16(cdb + 7, BUFFER_BYTES);
    if (!SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, data.data(), BUFFER_BYTES))
        return false;
    return Parse(data.data());
}

bool ModeSense10::Parse(std::uint8_t const* data)
{
    std::uint32_t const modeDataLength = BigEndianFields::Get16(data);
    std::uint32_t const blockDescriptorLength = BigEndianFields::Get16(data + 6);
    // The mode data length counts the bytes after its own field; never read
    // beyond the buffer, whatever it claims.
    std::uint32_t const end = std::min(modeDataLength + 2, BUFFER_BYTES);
    std::uint32_t const headerLength = blockDescriptorLength + 8;
    if ((modeDataLength == 0 && blockDescriptorLength == 0) || end <= headerLength) {
        m_holdsNoPage = true;
        m_header.assign(reinterpret_cast<char const*>(data), std::min(headerLength, std::max(end, 8u)));
        return false;
    }
    m_header.assign(reinterpret_cast<char const*>(data), headerLength);
    for (std::uint32_t position = headerLength; position + 2 <= end;) {
        std::uint32_t const size = data[position + 1] + 2u;
        if (position + size > end)
            break;
        m_pages[data[position] & 0x3F] = std::string(reinterpret_cast<char const*>(data + position), size);
        position += size;
    }
    return true;
}
