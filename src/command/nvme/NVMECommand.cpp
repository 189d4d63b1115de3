#include "command/nvme/NVMECommand.h"

#include <cstring>

bool NVMECommand::operator()(NVMEDevice& device)
{
    m_request.lowLevelStatus = 0;
    m_request.nvmeStatus = 0;
    m_request.timeout = m_timeout;
    bool const result = sendCommand(device);
    if (result)
        PostProcessCommand();
    return result;
}

bool NVMECommand::sendCommand(NVMEDevice& device)
{
    return device.sendNVMECommand(*this);
}

void NVMECommand::SetOpcode(std::uint8_t opcode)
{
    m_request.adminCommand[OPCODE] = (m_request.adminCommand[OPCODE] & ~0xFFu) | opcode;
}

void NVMECommand::SetData(std::uint8_t* data, std::uint32_t length)
{
    m_request.data = data;
    m_request.dataLength = length;
    // The 64-bit address field of the driver's record, in host layout.
    std::uint64_t const address = reinterpret_cast<std::uintptr_t>(data);
    std::memcpy(&m_request.adminCommand[DATA_ADDRESS], &address, sizeof address);
    m_request.adminCommand[DATA_LENGTH] = length;
}
