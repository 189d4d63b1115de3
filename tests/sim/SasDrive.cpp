/*
 * Simulates a SAS drive on top of ScsiDisk, adding configurable inquiry, mode, log and buffer data
 * and an ATA pass-through. Refused opcodes are checked first, then the cases here, and what
 * remains goes to ScsiDisk::Answer. ATA results travel back as registers inside sense data, so
 * even a successful ATA command can end in a check condition.
 */
#include "sim/SasDrive.h"

#include <algorithm>

#include "sim/Bytes.h"
#include "sim/SanitizeDrive.h"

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
    // Checked before the dispatch, so a refusal also overrides opcodes that have configured data.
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
        // The field holds four bytes. A last block address beyond them is reported as FFFFFFFF,
        // the standard sign to use READ CAPACITY (16).
        PutBE(data.data(), 0, std::min<std::uint64_t>(Blocks() - 1, 0xFFFFFFFFu), 4);
        PutBE(data.data(), 4, m_blockLength, 4);
        ScsiReply reply;
        reply.data = std::move(data);
        return reply;
    }
    case 0x9E: {  // READ CAPACITY (16)
        std::vector<std::uint8_t> data(32, 0);
        // This is the last block address, not the count: 1000 blocks give 999.
        PutBE(data.data(), 0, Blocks() - 1, 8);
        PutBE(data.data(), 8, m_blockLength, 4);
        return DataReply(std::move(data), GetBE(cdb, 10, 4));
    }
    case 0x5A:  // MODE SENSE (10)
        if (m_modeData.empty()) {
            return InvalidField();
        }
        return DataReply(m_modeData, GetBE(cdb, 7, 2));
    case 0x4D: {  // LOG SENSE
        // The low six bits are the page code and the upper two the page control, so 4Dh selects
        // page 0Dh.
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
    if (cdb[2] == 0x00) {
        // Four header bytes plus the entry for page 00 itself. With pages 80 and 83 added the size
        // is 7, so the length in byte 3 becomes 3.
        std::vector<std::uint8_t> page = {0x00, 0x00, 0x00, 0x00, 0x00};
        for (const auto& [code, bytes] : m_vpd) {
            page.push_back(code);
        }
        page[3] = static_cast<std::uint8_t>(page.size() - 4);
        return DataReply(std::move(page), allocation);
    }
    const auto found = m_vpd.find(cdb[2]);
    // A page configured with no bytes is still listed in page 00 but refused when read.
    if (found == m_vpd.end() || found->second.empty()) {
        return InvalidField();
    }
    return DataReply(found->second, allocation);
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
        // The offset counts 512-byte blocks, low byte in cdb[10] and high byte in cdb[12]: 40h and
        // 01h give 320 blocks, or byte 163840.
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
    // Configured identify data wins over an entry for the same command in m_ata; when it is empty,
    // that entry is used.
    if (ataCommand == ATA_IDENTIFY && !m_identify.empty()) {
        registers = good;
        data = m_identify;
    } else if (const auto found = m_ata.find(ataCommand); found != m_ata.end()) {
        registers = found->second.first;
        data = found->second.second;
    } else {
        registers[0] = 0x04;   // ABRT
        registers[10] = 0x51;  // DRDY, ERR
    }
    ScsiReply reply = AtaReturn(registers);
    // Only the data is taken from DataReply, so the check condition and the register sense set
    // above survive beside it.
    reply.data = DataReply(std::move(data), command.transferLength).data;
    return reply;
}

}  // namespace Sim
