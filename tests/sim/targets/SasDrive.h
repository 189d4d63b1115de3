#pragma once

// A drive that answers what the device command objects send, on top of the
// disk's INQUIRY, READ/WRITE and READ CAPACITY (10) (of a block length of
// its own): vital product data
// pages (00h built from the pages set), READ CAPACITY (16), MODE SENSE
// (10), LOG SENSE, REQUEST SENSE, READ BUFFER and WRITE BUFFER, and ATA
// PASS-THROUGH (16) as a SATA drive behind a translating layer does: the
// ATA registers come back in descriptor-format sense (ATA status return
// descriptor) with CHECK CONDITION. Pages and answers are set by the test;
// a drive given its description (Describe) answers what is not set from
// it, as a real drive of that description does (a described log page from
// the parameter pointer on); what is asked for and neither set nor
// described ends in CHECK CONDITION, ILLEGAL REQUEST.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/targets/DriveData.h"
#include "sim/targets/ScsiTarget.h"

namespace Sim {

// The eleven ATA result registers: error, count 15:8, 7:0, LBA low 15:8,
// 7:0, LBA mid 15:8, 7:0, LBA high 15:8, 7:0, device, status.
using AtaRegisters = std::array<std::uint8_t, 11>;

// How a translating layer returns ATA registers: CHECK CONDITION with
// descriptor sense (RECOVERED ERROR, ATA PASS-THROUGH INFORMATION
// AVAILABLE) holding the ATA status return descriptor.
ScsiReply AtaReturn(const AtaRegisters& registers);

class SasDrive : public ScsiDisk {
public:
    explicit SasDrive(std::string vendor = "SIMVEND", std::string product = "SIM SAS DRIVE",
                      std::uint64_t blocks = 0x100000);

    // What the drive is: INQUIRY, its VPD pages, MODE SENSE (10), LOG
    // SENSE, READ CAPACITY, IDENTIFY DEVICE, READ LOG EXT and SMART READ
    // DATA of a SATA drive answer from it where nothing is set; the
    // operation codes it lacks are refused (INVALID COMMAND OPERATION CODE).
    void Describe(DriveFacts facts);
    const DriveFacts* Facts() const { return m_facts.get(); }

    // A VPD page whole (header included). An empty page is listed in page
    // 00h but refused (CHECK CONDITION, ILLEGAL REQUEST).
    void SetVpdPage(std::uint8_t page, std::vector<std::uint8_t> bytes) { m_vpd[page] = std::move(bytes); }
    // The standard INQUIRY data whole, in place of the disk's own.
    void SetStandardInquiry(std::vector<std::uint8_t> bytes) { m_standardInquiry = std::move(bytes); }
    // The logical block length READ CAPACITY (10) and (16) report (512
    // unless set). READ CAPACITY (10) reports FFFFFFFFh for a disk whose
    // last address does not fit 32 bits.
    void SetBlockLength(std::uint32_t length) { m_blockLength = length; }
    // Commands of this operation code are refused (CHECK CONDITION, ILLEGAL
    // REQUEST) from now on.
    void Refuse(std::uint8_t operationCode) { m_refused.push_back(operationCode); }
    // Commands of this operation code, or INQUIRY of this VPD page, fail
    // from now on (CHECK CONDITION, HARDWARE ERROR): their answer never
    // comes, as the drive does not refuse them.
    void Fail(std::uint8_t operationCode) { m_failed.push_back(operationCode); }
    void FailVpdPage(std::uint8_t page) { m_failedPages.push_back(page); }
    // READ LOG EXT of that log address and page fails so from now on.
    void FailAtaLog(std::uint8_t address, std::uint16_t page) { m_failedAtaLogs.push_back({address, page}); }
    // The whole mode parameter data MODE SENSE (10) answers.
    void SetModeData(std::vector<std::uint8_t> bytes) { m_modeData = std::move(bytes); }
    // A log page by page code (bits 5-0 of CDB byte 2), whatever the page
    // control.
    void SetLogPage(std::uint8_t page, std::vector<std::uint8_t> bytes) { m_logPages[page] = std::move(bytes); }
    // What a LOG SENSE of the page answers from that parameter pointer (CDB
    // bytes 5-6), ahead of the whole page.
    void SetLogPageFrom(std::uint8_t page, std::uint16_t parameterPointer, std::vector<std::uint8_t> bytes)
    {
        m_logParameters[{page, parameterPointer}] = std::move(bytes);
    }
    // What READ LOG EXT of that log address and page answers (good status),
    // ahead of an answer set for the command; an address and page not set
    // fall to that answer, or are aborted.
    void SetAtaLog(std::uint8_t address, std::uint16_t page, std::vector<std::uint8_t> bytes)
    {
        m_ataLogs[{address, page}] = std::move(bytes);
    }
    // A buffer READ BUFFER answers for this mode and buffer ID.
    void SetReadBuffer(std::uint8_t mode, std::uint8_t bufferId, std::vector<std::uint8_t> bytes)
    {
        m_readBuffers[{mode, bufferId}] = std::move(bytes);
    }
    // The registers and data an ATA command answers with; a command not set
    // is aborted (error ABRT, status ERR). IDENTIFY DEVICE answers the
    // identify data set, DOWNLOAD MICROCODE is recorded and answered good.
    void SetAtaAnswer(std::uint8_t command, AtaRegisters registers, std::vector<std::uint8_t> data = {})
    {
        m_ata[command] = {registers, std::move(data)};
    }
    void SetIdentifyData(std::vector<std::uint8_t> data) { m_identify = std::move(data); }

    // WRITE BUFFER pieces and DOWNLOAD MICROCODE pieces (the subcommand as
    // mode, offsets and lengths in bytes).
    const FirmwareImage& WriteBuffer() const { return m_writeBuffer; }
    const FirmwareImage& Microcode() const { return m_microcode; }

protected:
    static constexpr std::uint8_t ATA_READ_LOG_EXT = 0x2F;

    ScsiReply Answer(const ScsiCommand& command) override;

private:
    ScsiReply AnswerInquiry(const ScsiCommand& command);
    ScsiReply AnswerAta(const ScsiCommand& command);
    ScsiReply AnswerLogSense(const ScsiCommand& command);

    std::shared_ptr<const DriveFacts> m_facts;
    VpdPages m_vpd;
    std::vector<std::uint8_t> m_standardInquiry;
    std::uint32_t m_blockLength = 512;
    std::vector<std::uint8_t> m_refused;
    std::vector<std::uint8_t> m_failed;
    std::vector<std::uint8_t> m_failedPages;
    std::vector<std::pair<std::uint8_t, std::uint16_t>> m_failedAtaLogs;
    std::vector<std::uint8_t> m_modeData;
    std::map<std::uint8_t, std::vector<std::uint8_t>> m_logPages;
    std::map<std::pair<std::uint8_t, std::uint16_t>, std::vector<std::uint8_t>> m_logParameters;
    std::map<std::pair<std::uint8_t, std::uint16_t>, std::vector<std::uint8_t>> m_ataLogs;
    ReadBuffers m_readBuffers;
    std::map<std::uint8_t, std::pair<AtaRegisters, std::vector<std::uint8_t>>> m_ata;
    std::vector<std::uint8_t> m_identify;
    FirmwareImage m_writeBuffer;
    FirmwareImage m_microcode;
};

}  // namespace Sim
