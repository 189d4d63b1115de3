#include "command/controller/SenseDebugLogInfo.h"

#include "common/text/lcngordr.h"

SenseDebugLogInfo::SenseDebugLogInfo(std::uint32_t logSelector, std::uint32_t subCommand, std::uint32_t offset,
                                     unsigned char* data, std::uint32_t dataLength)
    : SenseControllerCommand(ConvertValueToLittleEndian(offset), static_cast<std::uint8_t>(subCommand & 0xFF)),
      m_data(data),
      m_dataLength(dataLength)
{
    m_request.driveIndex = static_cast<std::uint16_t>(logSelector & 0xFF);
}

bool SenseDebugLogInfo::sendCommand(BMICDevice& device)
{
    m_request.transferType = Interface::SysMod::Command::TRANSFER_TYPE_IN;
    m_request.data = m_data;
    m_request.dataLength = m_dataLength;
    return SendRequest(device);
}
