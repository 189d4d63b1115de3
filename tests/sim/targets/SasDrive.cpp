/*
 * Answers a SAS or SATA drive's commands from two sources: bytes a test set for one page or
 * command, and answers derived from the DriveFacts handed to Describe. Set bytes generally win
 * over described ones, and the lists of supported pages merge both. Answer first applies the
 * refused, failed and lacking opcodes, then dispatches to the inquiry, log, buffer and ATA
 * handlers. ATA results go back as registers in descriptor sense, and opcodes without a case go to
 * ScsiDisk.
 */
#include "sim/targets/SasDrive.h"

#include <algorithm>

#include "sim/drivers/Bytes.h"
#include "sim/targets/SanitizeDrive.h"

namespace Sim {

namespace {

constexpr std::uint8_t ATA_STATUS_GOOD = 0x50;
constexpr std::uint8_t ATA_IDENTIFY = 0xEC;
constexpr std::uint8_t ATA_DOWNLOAD_MICROCODE = 0x92;
constexpr std::uint8_t ATA_SMART = 0xB0;
constexpr std::uint8_t SMART_READ_DATA = 0xD0;
constexpr std::uint8_t SMART_RETURN_STATUS = 0xDA;

// The page codes a page 00h lists, from byte 4 on.
void AddListed(std::vector<std::uint8_t>& codes, const std::vector<std::uint8_t>& page)
{
    for (std::size_t at = 4; at < page.size(); ++at) {
        codes.push_back(page[at]);
    }
}

// A log page from the parameter pointer on, as LOG SENSE answers it: the
// parameters whose code is at least the pointer (the supported pages list
// and the vendor workload page, which are no parameter lists, whole).
std::vector<std::uint8_t> FromParameter(std::vector<std::uint8_t> page, std::uint16_t pointer)
{
    // Reads the first byte unchecked, so the page must not be empty; AnswerLogSense tests that
    // before it calls.
    const std::uint8_t code = page[0] & 0x3F;
    if (pointer == 0 || code == 0x00 || code == 0x36) {
        return page;
    }
    std::vector<std::uint8_t> kept(page.begin(), page.begin() + 4);
    // Each parameter is a 4-byte header, whose last byte is the length, and its value. With
    // parameters 0001h and 0005h of 4 value bytes each, pointer 0003h keeps the second alone: 12
    // bytes in all.
    for (std::size_t at = 4; at + 4 <= page.size();) {
        const std::size_t next = at + 4 + page[at + 3];
        if (GetBE(page, at, 2) >= pointer) {
            kept.insert(kept.end(), page.begin() + static_cast<std::ptrdiff_t>(at),
                        page.begin() + static_cast<std::ptrdiff_t>(std::min(next, page.size())));
        }
        at = next;
    }
    // The page length must match what was kept, 8 in that example, or a reader would run past the
    // end.
    PutBE(kept.data(), 2, kept.size() - 4, 2);
    return kept;
}

std::vector<std::uint8_t> SortedList(std::vector<std::uint8_t> codes)
{
    // unique drops only neighbours that are equal, so the sort has to come first. Duplicates arise
    // when a page is both described and set.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

}  // namespace

// Hands registers back as a CHECK CONDITION even when the command went well; the status register
// inside tells success from failure.
ScsiReply AtaReturn(const AtaRegisters& registers)
{
    return CheckCondition(AtaRegisterSense(registers, AtaSenseLayout::DESCRIPTOR));
}

SasDrive::SasDrive(std::string vendor, std::string product, std::uint64_t blocks)
    : ScsiDisk(std::move(vendor), std::move(product), blocks)
{
}

// Once this has run, m_facts is non-null and the handlers fall back on described answers. The
// block length is taken before facts is moved from.
void SasDrive::Describe(DriveFacts facts)
{
    m_blockLength = facts.blockLength;
    m_facts = std::make_shared<const DriveFacts>(std::move(facts));
}

ScsiReply SasDrive::Answer(const ScsiCommand& command)
{
    const std::vector<std::uint8_t>& cdb = command.cdb;
    // These checks run before any data is looked up, so they override pages and buffers that are
    // set. An opcode in several lists is refused first, then failed, then reported as lacking.
    if (!cdb.empty() && std::find(m_refused.begin(), m_refused.end(), cdb[0]) != m_refused.end()) {
        return InvalidField();
    }
    // A failed page counts only for INQUIRY with the EVPD bit, so standard INQUIRY still answers
    // while a VPD page fails with a hardware error.
    const bool pageFailing = cdb.size() > 2 && cdb[0] == 0x12 && (cdb[1] & 0x01) != 0 &&
                             std::find(m_failedPages.begin(), m_failedPages.end(), cdb[2]) != m_failedPages.end();
    if (pageFailing || (!cdb.empty() && std::find(m_failed.begin(), m_failed.end(), cdb[0]) != m_failed.end())) {
        return CheckCondition(FixedSense(0x04, 0x44, 0x00));
    }
    if (!cdb.empty() && m_facts && std::find(m_facts->lacks.begin(), m_facts->lacks.end(), cdb[0]) != m_facts->lacks.end()) {
        return CheckCondition(FixedSense(0x05, 0x20, 0x00));
    }
    switch (cdb.empty() ? 0xFF : cdb[0]) {
    case 0x03:  // REQUEST SENSE: no sense
        return DataReply(FixedSense(0, 0, 0), cdb.size() > 4 ? cdb[4] : 0);
    case 0x12:
        return AnswerInquiry(command);
    case 0x25: {  // READ CAPACITY (10)
        std::vector<std::uint8_t> data(8, 0);
        // The field holds the last block address, not the count, and stops at FFFFFFFFh, which
        // sends the host to READ CAPACITY (16). A drive of 1000 blocks answers 999.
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
        // Mode data that was set takes precedence over the facts. Bit 3 of byte 1 is DBD, so block
        // descriptors are asked for when it is clear.
        if (m_modeData.empty() && m_facts && cdb.size() >= 9) {
            std::vector<std::uint8_t> data = DescribedModeData(*m_facts, cdb[2] & 0x3F, (cdb[1] & 0x08) == 0);
            return data.empty() ? InvalidField() : DataReply(std::move(data), GetBE(cdb, 7, 2));
        }
        return AnswerModeSense10(m_modeData, command);
    case 0x4D:
        return AnswerLogSense(command);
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

ScsiReply SasDrive::AnswerLogSense(const ScsiCommand& command)
{
    const std::vector<std::uint8_t>& cdb = command.cdb;
    if (cdb.size() < 9) {
        return InvalidField();
    }
    // The top two bits of the byte are the page control and play no part in the choice of page.
    const std::uint8_t page = cdb[2] & 0x3F;
    const std::size_t allocation = GetBE(cdb, 7, 2);
    // An answer set for exactly this page and parameter pointer comes before everything else, even
    // the merged list of page 00h.
    const auto from = m_logParameters.find({page, static_cast<std::uint16_t>(GetBE(cdb, 5, 2))});
    if (from != m_logParameters.end()) {
        return DataReply(from->second, allocation);
    }
    const auto found = m_logPages.find(page);
    if (m_facts && page == 0x00) {
        // The pages described and the pages set, in ascending order.
        std::vector<std::uint8_t> codes;
        AddListed(codes, DescribedLogPage(*m_facts, 0x00));
        for (const auto& [code, bytes] : m_logPages) {
            codes.push_back(code);
        }
        // A page 00h that was set does not replace the list here: the codes it names are added, so
        // a test can announce pages that have no data.
        if (found != m_logPages.end()) {
            AddListed(codes, found->second);
        }
        std::vector<std::uint8_t> list = {0x00, 0x00, 0x00, 0x00};
        for (const std::uint8_t code : SortedList(std::move(codes))) {
            list.push_back(code);
        }
        // Bytes 2 and 3 count the codes without the header: three codes make a list of 7 bytes
        // with length 3.
        PutBE(list.data(), 2, list.size() - 4, 2);
        return DataReply(std::move(list), allocation);
    }
    // A set page goes out whatever the parameter pointer says; only described pages are cut down
    // by FromParameter.
    if (found != m_logPages.end()) {
        return DataReply(found->second, allocation);
    }
    if (m_facts) {
        std::vector<std::uint8_t> described = DescribedLogPage(*m_facts, page);
        if (!described.empty()) {
            return DataReply(FromParameter(std::move(described), static_cast<std::uint16_t>(GetBE(cdb, 5, 2))),
                             allocation);
        }
    }
    return InvalidField();
}

ScsiReply SasDrive::AnswerInquiry(const ScsiCommand& command)
{
    const std::vector<std::uint8_t>& cdb = command.cdb;
    const std::size_t allocation = GetBE(cdb, 3, 2);
    // Without EVPD the order is the standard data set, then the data described, then ScsiDisk's
    // own.
    if ((cdb[1] & 0x01) == 0) {
        if (!m_standardInquiry.empty()) {
            return DataReply(m_standardInquiry, allocation);
        }
        return m_facts ? DataReply(StandardInquiryData(*m_facts), allocation) : ScsiDisk::Answer(command);
    }
    if (!m_facts || cdb.size() < 5) {
        return AnswerVpdPage(m_vpd, command);
    }
    const auto set = m_vpd.find(cdb[2]);
    if (cdb[2] == 0x00) {
        std::vector<std::uint8_t> codes;
        AddListed(codes, DescribedVpdPage(*m_facts, 0x00));
        // Unlike the log page list, a VPD page 00h that was set adds just its own code; the codes
        // in its bytes are not read.
        for (const auto& [code, bytes] : m_vpd) {
            codes.push_back(code);
        }
        std::vector<std::uint8_t> list = {0x00, 0x00, 0x00, 0x00};
        for (const std::uint8_t code : SortedList(std::move(codes))) {
            list.push_back(code);
        }
        list[3] = static_cast<std::uint8_t>(list.size() - 4);
        return DataReply(std::move(list), allocation);
    }
    // A set page replaces the described one, and a page found in neither source is refused below.
    if (set != m_vpd.end()) {
        return AnswerVpdPage(m_vpd, command);
    }
    std::vector<std::uint8_t> page = DescribedVpdPage(*m_facts, cdb[2]);
    return page.empty() ? InvalidField() : DataReply(std::move(page), allocation);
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
        // The offset is counted in 512-byte blocks, low byte in cdb[10] and high byte in cdb[12]:
        // 80h and 01h give 0180h, 384 blocks or 196608 bytes. The subcommand in cdb[4] is recorded
        // as the piece's mode.
        const std::uint32_t blockOffset = cdb[10] | (cdb[12] << 8);
        m_microcode.Write(cdb[4], 0, blockOffset * 512, command.dataOut);
        ScsiReply reply;
        // Without CK_COND the reply stays a plain good status and no registers come back.
        if ((cdb[2] & 0x20) != 0) {  // CK_COND
            reply = AtaReturn(good);
        }
        return reply;
    }
    // Log address with a 16-bit page number: cdb[9] = 01h and cdb[10] = 02h name page 0102h.
    const std::pair<std::uint8_t, std::uint16_t> logPage{cdb[8], static_cast<std::uint16_t>(cdb[10] | (cdb[9] << 8))};
    // Tested before the lookup, so a log that is set or described can still be made to fail. It
    // fails with a medium error in fixed sense, not with ATA registers.
    if (ataCommand == ATA_READ_LOG_EXT &&
        std::find(m_failedAtaLogs.begin(), m_failedAtaLogs.end(), logPage) != m_failedAtaLogs.end()) {
        return CheckCondition(FixedSense(0x03, 0x11, 0x00));
    }
    std::vector<std::uint8_t> data;
    AtaRegisters registers{};
    const auto log = m_ataLogs.find(logPage);
    std::vector<std::uint8_t> described;
    // An entry in m_ata turns off the described answers for its whole command: one for SMART
    // covers the data and the status subcommand alike.
    if (m_facts && m_facts->sata && m_ata.find(ataCommand) == m_ata.end()) {
        if (ataCommand == ATA_IDENTIFY && m_identify.empty()) {
            described = DescribedIdentifyData(*m_facts);
        } else if (ataCommand == ATA_READ_LOG_EXT && log == m_ataLogs.end()) {
            described = DescribedAtaLog(*m_facts, cdb[8], static_cast<std::uint16_t>(cdb[10] | (cdb[9] << 8)));
        } else if (ataCommand == ATA_SMART && cdb[4] == SMART_READ_DATA) {
            described = DescribedSmartData(*m_facts);
        } else if (ataCommand == ATA_SMART && cdb[4] == SMART_RETURN_STATUS) {
            AtaRegisters healthy = good;
            healthy[6] = 0x4F;  // LBA mid and high of a drive whose threshold is not exceeded
            healthy[8] = 0xC2;
            return AtaReturn(healthy);
        }
    }
    // The order decides which source wins: identify data or a log that was set, then described
    // data, then the m_ata entry. Set identify data therefore beats an m_ata entry for the same
    // command.
    if (ataCommand == ATA_IDENTIFY && !m_identify.empty()) {
        registers = good;
        data = m_identify;
    } else if (ataCommand == ATA_READ_LOG_EXT && log != m_ataLogs.end()) {
        registers = good;
        data = log->second;
    } else if (!described.empty()) {
        registers = good;
        data = std::move(described);
    } else if (const auto found = m_ata.find(ataCommand); found != m_ata.end()) {
        registers = found->second.first;
        data = found->second.second;
    } else {
        // Nothing set or described matches, so the drive aborts the command as a real one does
        // with a command it doesn't know.
        registers[0] = 0x04;   // ABRT
        registers[10] = 0x51;  // DRDY, ERR
    }
    // The registers and the data come from two helpers and are joined here, so a successful read
    // also arrives as a CHECK CONDITION with its data attached.
    ScsiReply reply = AtaReturn(registers);
    reply.data = DataReply(std::move(data), command.transferLength).data;
    return reply;
}

}  // namespace Sim
