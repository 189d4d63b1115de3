#include "command/scsi/SCSIRequestSense.h"

namespace SysCommand = Interface::SysMod::Command;

bool SCSIRequestSense::sendCommand(SCSIDevice& device)
{
    PassThrough(true);
    NoCache(true);
    std::uint8_t cdb[6] = {0x03, 0, 0, 0, static_cast<std::uint8_t>(m_length), 0};
    return SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, m_buffer, m_length);
}
