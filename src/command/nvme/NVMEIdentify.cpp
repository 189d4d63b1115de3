#include "command/nvme/NVMEIdentify.h"

#include <cstring>

namespace SysCommand = Interface::SysMod::Command;

NVMEIdentify::NVMEIdentify(std::uint32_t namespaceId, std::uint8_t cns)
{
    std::memset(m_data.get(), 0x55, DATA_BYTES);
    m_request.transferType = SysCommand::TRANSFER_TYPE_IN;
    SetOpcode(OPCODE_IDENTIFY);
    m_request.adminCommand[NAMESPACE_ID] = namespaceId;
    m_request.adminCommand[CDW10] = cns;
}

bool NVMEIdentify::sendCommand(NVMEDevice& device)
{
    SetData(m_data.get(), DATA_BYTES);
    return NVMECommand::sendCommand(device);
}
