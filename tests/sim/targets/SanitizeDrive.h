#pragma once

// A drive that answers what the direct sanitize readers and erase starters
// send, on top of SasDrive (whose VPD pages carry page D0h when set):
// - REPORT SUPPORTED OPERATION CODES (A3h/0Ch) for one command with service
//   action: the support value and CDB usage data set for SANITIZE's
//   service actions; any other question, or none set, is refused as an
//   invalid command operation code;
// - REQUEST SENSE: the sense data set (default: no sense);
// - SANITIZE (48h): answered good;
// - ATA PASS-THROUGH READ LOG EXT (2Fh): the page set for a log address
//   and page, else aborted;
// - ATA PASS-THROUGH SANITIZE DEVICE (B4h): the registers set for its
//   status form (features 0000h) in the sense layout chosen; any other
//   form (an erase, or the status with its clear bit) is aborted.
// Everything it receives is recorded (ScsiTarget::Commands).

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "sim/targets/SasDrive.h"

namespace Sim {

// How the ATA registers of a SANITIZE STATUS EXT come back.
enum class AtaSenseLayout {
    DESCRIPTOR,  // the ATA status return descriptor
    FIXED,       // fixed format as SAT places them (flags byte at 8)
    FIXED_LATE,  // fixed format four bytes late, as Linux 6.1 writes it
};

class SanitizeDrive : public SasDrive {
public:
    using SasDrive::SasDrive;

    // The answer for SANITIZE with `serviceAction`: support value (byte 1
    // bits 0-2) and CDB usage byte 1 (bit 5 the AUSE bit).
    void SetSanitizeOpcode(std::uint8_t serviceAction, std::uint8_t support, std::uint8_t usageByte1 = 0x1F)
    {
        m_opcodes[serviceAction] = {support, usageByte1};
    }
    void SetRequestSense(std::vector<std::uint8_t> sense) { m_requestSense = std::move(sense); }
    void SetAtaLog(std::uint8_t address, std::uint8_t page, std::vector<std::uint8_t> bytes)
    {
        m_logs[{address, page}] = std::move(bytes);
    }
    void SetSanitizeStatus(AtaRegisters registers, AtaSenseLayout layout)
    {
        m_status = registers;
        m_layout = layout;
        m_statusSet = true;
    }

protected:
    ScsiReply Answer(const ScsiCommand& command) override;

private:
    ScsiReply AnswerOpcodes(const ScsiCommand& command);
    ScsiReply AnswerAtaLog(const ScsiCommand& command);
    ScsiReply AnswerSanitizeStatus(const ScsiCommand& command);

    std::map<std::uint8_t, std::pair<std::uint8_t, std::uint8_t>> m_opcodes;
    std::vector<std::uint8_t> m_requestSense;
    std::map<std::pair<std::uint8_t, std::uint8_t>, std::vector<std::uint8_t>> m_logs;
    AtaRegisters m_status{};
    AtaSenseLayout m_layout = AtaSenseLayout::DESCRIPTOR;
    bool m_statusSet = false;
};

// The ATA registers (error, count 15:8, 7:0, LBA low 15:8, 7:0, mid 15:8,
// 7:0, high 15:8, 7:0, device, status) in sense data of that layout. Fixed
// layouts hold the low bytes and the flags byte (extend, and count upper
// non-zero when count 15:8 is) in 18 bytes, as Linux hands them over: the
// late layout loses LBA mid and high there.
std::vector<std::uint8_t> AtaRegisterSense(const AtaRegisters& registers, AtaSenseLayout layout);

// A vendor page D0h of 60 bytes: byte 3 = 38h, the three times at 28, 30
// and 32 (big-endian), the method bits at 42 (bit 1 overwrite, 2 block
// erase, 3 crypto scramble), and the unrestricted bits at 46, 47, 48.
struct VendorPage {
    std::uint8_t methods = 0;
    std::uint16_t overwriteTime = 0;
    std::uint16_t blockEraseTime = 0;
    std::uint16_t cryptoTime = 0;
    bool overwriteUnrestricted = false;
    bool blockEraseUnrestricted = false;
    bool cryptoUnrestricted = false;
    std::uint8_t pageLength = 0x38;
};
std::vector<std::uint8_t> VendorPageD0(const VendorPage& page);

}  // namespace Sim
