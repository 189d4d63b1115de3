#include "sim/targets/Enclosure.h"

#include "sim/drivers/Bytes.h"

namespace Sim {

ScsiReply Enclosure::Answer(const ScsiCommand& command)
{
    const std::vector<std::uint8_t>& cdb = command.cdb;
    switch (cdb.empty() ? 0xFF : cdb[0]) {
    case 0x00:  // TEST UNIT READY
        return {};
    case 0x12:
        if ((cdb[1] & 0x01) != 0) {
            return m_vpd.empty() ? InvalidField() : AnswerVpdPage(m_vpd, command);
        }
        return DataReply(StandardInquiryData(0x0D, 0x06, "SIMVEND", m_product, m_revision, 96), GetBE(cdb, 3, 2));
    case 0x1C: {  // RECEIVE DIAGNOSTIC RESULTS
        const auto found = m_pages.find(cdb[2]);
        if ((cdb[1] & 0x01) == 0 || found == m_pages.end()) {
            return InvalidField();
        }
        return DataReply(found->second, GetBE(cdb, 3, 2));
    }
    case 0x3C:
        return AnswerReadBuffer(m_readBuffers, command);
    case 0x3B: {
        ScsiReply reply = AnswerWriteBuffer(m_writeBuffer, command);
        if (cdb.size() > 1 && cdb[1] == 0x0F && m_activationHook) {
            m_activationHook();
        }
        return reply;
    }
    case 0x26: {  // vendor setting, read
        const auto found = m_settings.find(cdb[6]);
        if (found == m_settings.end()) {
            return InvalidField();
        }
        return DataReply(found->second, GetBE(cdb, 7, 2));
    }
    case 0x27:  // vendor setting, write
        return {};
    default:
        return ScsiTarget::Answer(command);
    }
}

ScsiReply TapeDrive::Answer(const ScsiCommand& command)
{
    const std::vector<std::uint8_t>& cdb = command.cdb;
    switch (cdb.empty() ? 0xFF : cdb[0]) {
    case 0x00:
        return {};
    case 0x12:
        if ((cdb[1] & 0x01) != 0) {
            return AnswerVpdPage(m_vpd, command);
        }
        return DataReply(StandardInquiryData(0x01, 0x06, m_vendor, m_product, "", 96), GetBE(cdb, 3, 2));
    case 0x5A:
        return AnswerModeSense10(m_modeData, command);
    case 0x3B:
        return AnswerWriteBuffer(m_writeBuffer, command);
    default:
        return ScsiTarget::Answer(command);
    }
}

}  // namespace Sim
