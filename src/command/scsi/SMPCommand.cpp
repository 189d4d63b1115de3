#include "command/scsi/SMPCommand.h"

bool SMPCommand::operator()(SCSIDevice& device)
{
    m_request.lowLevelStatus = 0;
    bool const result = sendCommand(device);
    return m_request.lowLevelStatus == 0 && result;
}

bool SMPCommand::sendCommand(SCSIDevice& device)
{
    return device.sendSMPCommand(*this) && m_request.lowLevelStatus == 0;
}
