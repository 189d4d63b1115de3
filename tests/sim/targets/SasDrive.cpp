#include "sim/targets/SasDrive.h"

#include <algorithm>

#include "sim/drivers/Bytes.h"
#include "sim/targets/SanitizeDrive.h"

namespace Sim {

namespace {

constexpr std::uint8_t ATA_STATUS_GOOD = 0x50;
constexpr std::uint8_t ATA_IDENTIFY = 0xEC;
constexpr std::uint8_t ATA_DOWNLOAD_MICROCODE = 0x92;

}  // namespace

ScsiReply AtaReturn(const AtaRegisters& registers)
{
    return CheckCondition(AtaRegisterSense(registers, AtaSenseLayout::DESCRIPTOR));
}

SasDrive::SasDrive(std::string vendor, std::string product, std::uint64_t blocks)
    : ScsiDisk(std::move(vendor), std::move(product), blocks)
{
}

ScsiReply SasDrive::Answer(const ScsiCommand& command)
{
    const std::vector<std::uint8_t>& cdb = command.cdb;
    if (!cdb.empty() && std::find(m_refused.begin(), m_refused.end(), cdb[0]) != m_refused.end()) {
        return InvalidField();
    }
    switch (cdb.empty() ? 0xFF : cdb[0]) {
    case 0x03:  // REQUEST SENSE: no sense
        return DataReply(FixedSense(0, 0, 0), cdb.size() > 4 ? cdb[4] : 0);
    case 0x12:
        return AnswerInquiry(command);
    case 0x25: {  // READ CAPACITY (10)
        std::vector<std::uint8_t> data(8, 0);
        PutBE(data.data(), 0, std::min<std::uint64_t>(Blocks() - 1, 0xFFFFFFFFu), 4);
        PutBE(data.data(), 4, m_blockLength, 4);
        ScsiReply reply;
        reply.data = std::move(data);
        return reply;
    }
    case 0x9E: {  // READ CAPACITY (16)
        std::vector<std::uint8_t> data(32, 0);
        PutBE(data.data(), 0, Blocks() - 1, 8);
        PutBE(data.data(), 8, m_blockLength, 4);
        return DataReply(std::move(data), GetBE(cdb, 10, 4));
    }
    case 0x5A:
        return AnswerModeSense10(m_modeData, command);
    case 0x4D: {  // LOG SENSE
        const auto from = m_logParameters.find({static_cast<std::uint8_t>(cdb[2] & 0x3F),
                                                static_cast<std::uint16_t>(GetBE(cdb, 5, 2))});
        if (from != m_logParameters.end()) {
            return DataReply(from->second, GetBE(cdb, 7, 2));
        }
        const auto found = m_logPages.find(cdb[2] & 0x3F);
        if (found == m_logPages.end()) {
            return InvalidField();
        }
        return DataReply(found->second, GetBE(cdb, 7, 2));
    }
    case 0x3C:
        return AnswerReadBuffer(m_readBuffers, command);
    case 0x3B:
        return AnswerWriteBuffer(m_writeBuffer, command);
    case 0x85:
        return AnswerAta(command);
    default:
        return ScsiDisk::Answer(command);
    }
}

ScsiReply SasDrive::AnswerInquiry(const ScsiCommand& command)
{
    const std::vector<std::uint8_t>& cdb = command.cdb;
    const std::size_t allocation = GetBE(cdb, 3, 2);
    if ((cdb[1] & 0x01) == 0) {
        return m_standardInquiry.empty() ? ScsiDisk::Answer(command) : DataReply(m_standardInquiry, allocation);
    }
    return AnswerVpdPage(m_vpd, command);
}

ScsiReply SasDrive::AnswerAta(const ScsiCommand& command)
{
    const std::vector<std::uint8_t>& cdb = command.cdb;
    if (cdb.size() != 16) {
        return InvalidField();
    }
    const std::uint8_t ataCommand = cdb[14];
    AtaRegisters good{};
    good[10] = ATA_STATUS_GOOD;
    if (ataCommand == ATA_DOWNLOAD_MICROCODE) {
        const std::uint32_t blockOffset = cdb[10] | (cdb[12] << 8);
        m_microcode.Write(cdb[4], 0, blockOffset * 512, command.dataOut);
        ScsiReply reply;
        if ((cdb[2] & 0x20) != 0) {  // CK_COND
            reply = AtaReturn(good);
        }
        return reply;
    }
    std::vector<std::uint8_t> data;
    AtaRegisters registers{};
    const auto log = m_ataLogs.find({cdb[8], static_cast<std::uint16_t>(cdb[10] | (cdb[9] << 8))});
    if (ataCommand == ATA_IDENTIFY && !m_identify.empty()) {
        registers = good;
        data = m_identify;
    } else if (ataCommand == ATA_READ_LOG_EXT && log != m_ataLogs.end()) {
        registers = good;
        data = log->second;
    } else if (const auto found = m_ata.find(ataCommand); found != m_ata.end()) {
        registers = found->second.first;
        data = found->second.second;
    } else {
        registers[0] = 0x04;   // ABRT
        registers[10] = 0x51;  // DRDY, ERR
    }
    ScsiReply reply = AtaReturn(registers);
    reply.data = DataReply(std::move(data), command.transferLength).data;
    return reply;
}

}  // namespace Sim
