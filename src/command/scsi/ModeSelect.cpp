#include "command/scsi/ModeSelect.h"

#include "command/scsi/BigEndianFields.h"

namespace SysCommand = Interface::SysMod::Command;

bool ModeSelect6::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[6] = {0x15, 0, 0, 0, m_length, 0};
    // The request's data pointer is writable; the list is only sent.
    return SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_OUT, const_cast<std::uint8_t*>(m_parameters), m_length);
}

bool SCSIModeSelect::sendCommand(SCSIDevice& device)
{
    if (m_length > 0xFFFF)
        return RefuseRequest();
    std::uint8_t cdb[10] = {0x55, static_cast<std::uint8_t>(((m_pf & 1) << 4) | (m_sp & 1))};
    BigEndianFields::Put16(cdb + 7, m_length);
    return SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_OUT, m_parameters, m_length);
}
