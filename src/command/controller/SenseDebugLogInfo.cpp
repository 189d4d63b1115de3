#include "command/controller/SenseDebugLogInfo.h"

#include "common/text/lcngordr.h"

bool SenseDebugLogInfo::sendCommand(BMICDevice& device)
{
    m_request.opcode = DebugLogParametersTrait::Opcode;
    m_request.driveIndex = static_cast<std::uint16_t>((m_logSelector & 0xFF) | ((m_subCommand & 0xFF) << 8));
    m_request.cdbParameter = ConvertValueToLittleEndian(m_offset);
    m_request.transferType = Interface::SysMod::Command::TRANSFER_TYPE_IN;
    m_request.data = m_data;
    m_request.dataLength = m_dataLength;
    return SendRequest(device);
}
