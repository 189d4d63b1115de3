#include "command/firmware/NVMEFirmwareCommit.h"

namespace SysCommand = Interface::SysMod::Command;

bool NVMEFirmwareCommit::sendCommand(NVMEDevice& device)
{
    m_request.transferType = SysCommand::TRANSFER_TYPE_NONE;
    SetOpcode(OPCODE_FIRMWARE_COMMIT);
    m_request.timeout = m_commitTimeout;
    std::uint32_t const low = (m_slot & 0x07u) | ((static_cast<std::uint32_t>(m_action) & 0x03u) << 3);
    m_request.adminCommand[CDW10] = (m_request.adminCommand[CDW10] & ~0x1Fu) | low;
    return NVMECommand::sendCommand(device);
}
