#include "command/block/LogicalIOCommand.h"

namespace SysCommand = Interface::SysMod::Command;

LogicalIOCommand::LogicalIOCommand(bool write, unsigned char* data, unsigned int length, unsigned short blockSize,
                                   unsigned long long lba)
{
    m_request.transferType = write ? SysCommand::TRANSFER_TYPE_OUT : SysCommand::TRANSFER_TYPE_IN;
    m_request.logicalBlockAddress = lba;
    m_request.data = data;
    m_request.dataLength = length;
    m_request.blockSize = blockSize;
    m_request.lowLevelStatus = 0;
}

bool LogicalIOCommand::operator()(LogicalIODevice& device)
{
    m_request.lowLevelStatus = 0;
    bool const result = sendCommand(device);
    return m_request.lowLevelStatus == 0 && result;
}

bool LogicalIOCommand::sendCommand(LogicalIODevice& device)
{
    return device.sendLogicalIOCommand(*this) && m_request.lowLevelStatus == 0;
}
