#include "command/firmware/SCSIATADownloadMicrocode.h"

namespace SysCommand = Interface::SysMod::Command;

SCSIATADownloadMicrocode::SCSIATADownloadMicrocode(std::uint8_t subcommand, std::uint8_t* data,
                                                   std::uint32_t const& length)
{
    m_cdb[0] = 0x85;
    m_cdb[1] = 0x0A;  // protocol 5, PIO data-out
    m_cdb[2] = 0x06;  // length in the count field, in blocks, to the device
    m_cdb[4] = subcommand;
    m_cdb[14] = 0x92;
    m_request.cdb = m_cdb;
    m_request.cdbLength = sizeof m_cdb;
    m_request.transferType = SysCommand::TRANSFER_TYPE_OUT;
    setIOBuffer(data, length, 0);
}

void SCSIATADownloadMicrocode::setIOBuffer(std::uint8_t* data, std::uint32_t const& length, std::uint32_t offset)
{
    m_request.data = data;
    m_request.dataLength = length;
    std::uint32_t const blocks = length / BLOCK_BYTES;
    std::uint32_t const blockOffset = offset / BLOCK_BYTES;
    m_cdb[6] = static_cast<std::uint8_t>(blocks);
    m_cdb[8] = static_cast<std::uint8_t>(blocks >> 8);
    m_cdb[10] = static_cast<std::uint8_t>(blockOffset);
    m_cdb[12] = static_cast<std::uint8_t>(blockOffset >> 8);
    m_fits = blocks <= MAX_BLOCKS && blockOffset <= MAX_BLOCKS;
}

bool SCSIATADownloadMicrocode::sendCommand(SCSIDevice& device)
{
    if (!m_fits)
        return RefuseRequest();
    m_request.cdb = m_cdb;
    m_request.cdbLength = sizeof m_cdb;
    m_request.transferType = SysCommand::TRANSFER_TYPE_OUT;
    return SendRequest(device);
}
