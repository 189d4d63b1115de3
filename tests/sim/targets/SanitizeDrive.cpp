/*
 * Picks out the commands that sanitize code sends, answers them from the values set, and leaves
 * the rest to SasDrive. ATA results travel as sense data: AtaRegisterSense packs the eleven
 * registers into one of three layouts, and the status and log answers here as well as SasDrive's
 * ATA replies are built with it. VendorPageD0 only builds page bytes, which a test can then set on
 * a drive.
 */
#include "sim/targets/SanitizeDrive.h"

#include <algorithm>

#include "sim/drivers/Bytes.h"

namespace Sim {

namespace {

constexpr std::uint8_t ATA_SANITIZE_DEVICE = 0xB4;

ScsiReply InvalidOpcode()
{
    return CheckCondition(FixedSense(0x05, 0x20, 0x00));
}

ScsiReply Aborted()
{
    AtaRegisters registers{};
    registers[0] = 0x04;   // ABRT
    registers[10] = 0x51;  // DRDY, ERR
    return CheckCondition(AtaRegisterSense(registers, AtaSenseLayout::DESCRIPTOR));
}

}  // namespace

std::vector<std::uint8_t> AtaRegisterSense(const AtaRegisters& registers, AtaSenseLayout layout)
{
    if (layout == AtaSenseLayout::DESCRIPTOR) {
        std::vector<std::uint8_t> sense(22, 0);
        sense[0] = 0x72;
        sense[1] = 0x01;
        sense[3] = 0x1D;
        // The 14 bytes that follow are one ATA status return descriptor; with the 8 header bytes
        // they make the 22 of the buffer, and the eleven registers fill its end, 11 to 21.
        sense[7] = 14;
        sense[8] = 0x09;
        sense[9] = 0x0C;
        sense[10] = 0x01;  // EXTEND
        std::copy(registers.begin(), registers.end(), sense.begin() + 11);
        return sense;
    }
    // Bit 7 is extend, bit 6 says count 15:8 is non-zero, and bit 5 says the same of the upper LBA
    // bytes, which fixed format has no room for.
    const std::uint8_t flags = static_cast<std::uint8_t>(0x80 | (registers[1] != 0 ? 0x40 : 0) |
                                                         (registers[3] | registers[5] | registers[7] ? 0x20 : 0));
    // Linux hands over the 18 bytes the additional length announces, which
    // leaves the late layout without LBA mid and high.
    std::vector<std::uint8_t> sense(20, 0);
    sense[0] = 0x70;
    // The ERR bit of the status picks the sense key: 51h gives ABORTED COMMAND, 50h gives
    // RECOVERED ERROR.
    sense[2] = (registers[10] & 0x01) != 0 ? 0x0B : 0x01;
    sense[7] = 10;
    const std::size_t at = layout == AtaSenseLayout::FIXED ? 3 : 8;
    sense[at] = registers[0];
    sense[at + 1] = registers[10];
    sense[at + 2] = registers[9];
    sense[at + 3] = registers[2];
    // In the late layout the flags land at 16 and LBA low at 17, so LBA mid and high at 18 and 19
    // are what the final resize cuts off.
    const std::size_t rest = layout == AtaSenseLayout::FIXED ? 8 : 16;
    sense[rest] = flags;
    sense[rest + 1] = registers[4];
    sense[rest + 2] = registers[6];
    sense[rest + 3] = registers[8];
    if (layout == AtaSenseLayout::FIXED) {
        sense[12] = 0x00;
        sense[13] = 0x1D;
    }
    sense.resize(18);
    return sense;
}

std::vector<std::uint8_t> VendorPageD0(const VendorPage& page)
{
    std::vector<std::uint8_t> bytes(60, 0);
    bytes[1] = 0xD0;
    // 38h is 56, the 60 bytes less the 4-byte header. Another pageLength changes this byte alone;
    // the page stays 60 bytes long.
    bytes[3] = page.pageLength;
    PutBE(bytes.data(), 28, page.overwriteTime, 2);
    PutBE(bytes.data(), 30, page.blockEraseTime, 2);
    PutBE(bytes.data(), 32, page.cryptoTime, 2);
    bytes[42] = page.methods;
    bytes[46] = page.overwriteUnrestricted ? 1 : 0;
    bytes[47] = page.blockEraseUnrestricted ? 1 : 0;
    bytes[48] = page.cryptoUnrestricted ? 1 : 0;
    return bytes;
}

// What is matched here never reaches SasDrive, so its refused and failed opcodes, and the ATA logs
// set there, have no effect on these commands.
ScsiReply SanitizeDrive::Answer(const ScsiCommand& command)
{
    const std::vector<std::uint8_t>& cdb = command.cdb;
    const std::uint8_t opcode = cdb.empty() ? 0xFF : cdb[0];
    if (opcode == 0xA3 && cdb.size() >= 12 && (cdb[1] & 0x1F) == 0x0C) {
        return AnswerOpcodes(command);
    }
    // With no sense data set, the command falls through to SasDrive, which answers no sense.
    if (opcode == 0x03 && !m_requestSense.empty()) {
        return DataReply(m_requestSense, cdb.size() > 4 ? cdb[4] : 0);
    }
    if (opcode == 0x48) {
        return ScsiReply{};
    }
    if (opcode == 0x85 && cdb.size() == 16 && cdb[14] == ATA_READ_LOG_EXT) {
        return AnswerAtaLog(command);
    }
    if (opcode == 0x85 && cdb.size() == 16 && cdb[14] == ATA_SANITIZE_DEVICE) {
        return AnswerSanitizeStatus(command);
    }
    return SasDrive::Answer(command);
}

ScsiReply SanitizeDrive::AnswerOpcodes(const ScsiCommand& command)
{
    const std::vector<std::uint8_t>& cdb = command.cdb;
    const auto found = m_opcodes.find(cdb[5]);
    // Reporting option 2 asks about one opcode with a service action, here 48h with the action in
    // cdb[5]. An empty map refuses the question altogether, while an action missing from a filled
    // map is answered as not supported.
    if ((cdb[2] & 0x07) != 2 || cdb[3] != 0x48 || m_opcodes.empty()) {
        return InvalidOpcode();
    }
    std::vector<std::uint8_t> data(14, 0);
    data[1] = found == m_opcodes.end() ? 0x01 : found->second.first;  // not supported unless set
    PutBE(data.data(), 2, 10, 2);
    data[4] = 0x48;
    data[5] = found == m_opcodes.end() ? 0 : found->second.second;
    return DataReply(std::move(data), GetBE(cdb, 6, 4));
}

ScsiReply SanitizeDrive::AnswerAtaLog(const ScsiCommand& command)
{
    const std::vector<std::uint8_t>& cdb = command.cdb;
    const auto found = m_logs.find({cdb[8], cdb[10]});
    if (found == m_logs.end()) {
        return Aborted();
    }
    AtaRegisters good{};
    // Status 50h has no error bit: the log is read well, yet the reply is a CHECK CONDITION that
    // carries the registers and the data together.
    good[10] = 0x50;
    ScsiReply reply = CheckCondition(AtaRegisterSense(good, AtaSenseLayout::DESCRIPTOR));
    reply.data = DataReply(found->second, command.transferLength).data;
    return reply;
}

ScsiReply SanitizeDrive::AnswerSanitizeStatus(const ScsiCommand& command)
{
    const std::vector<std::uint8_t>& cdb = command.cdb;
    // Bytes 3 and 4 are the features register, and bit 0 of byte 6 is the clear bit in the count.
    const bool statusForm = cdb[3] == 0 && cdb[4] == 0 && (cdb[6] & 0x01) == 0;
    if (!statusForm || !m_statusSet) {
        return Aborted();
    }
    return CheckCondition(AtaRegisterSense(m_status, m_layout));
}

}  // namespace Sim
