#include "command/scsi/SCSIReportSupportedOpCodes.h"

#include "command/scsi/BigEndianFields.h"

namespace SysCommand = Interface::SysMod::Command;

bool SCSIReportSupportedOpCodes::sendCommand(SCSIDevice& device)
{
    PassThrough(true);
    NoCache(true);
    std::uint8_t cdb[12] = {0xA3, 0x0C, static_cast<std::uint8_t>(m_reportingOptions & 0x07), m_operationCode, 0,
                            m_serviceAction};
    BigEndianFields::Put32(cdb + 6, m_length);
    return SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, m_buffer, m_length);
}
