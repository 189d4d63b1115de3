#include "command/scsi/SCSILogSelect.h"

#include "command/scsi/BigEndianFields.h"

namespace SysCommand = Interface::SysMod::Command;

bool SCSILogSelect::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[10] = {0x4C, static_cast<std::uint8_t>(((m_pcr & 1) << 1) | (m_sp & 1)),
                            static_cast<std::uint8_t>(((m_pageControl & 3) << 6) | (m_pageCode & 0x3F)), m_subpage};
    if (m_pageCode == 0 && m_subpage == 0) {
        if (m_length > 0xFFFF)
            return RefuseRequest();
        BigEndianFields::Put16(cdb + 7, m_length);
    }
    return SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_OUT, m_parameters, m_length);
}
