/*
 * Answers SCSI commands for a simulated enclosure and a simulated tape drive, choosing the reply
 * by the first CDB byte. The enclosure looks up its diagnostic pages, read buffers and settings in
 * tables and refuses a key that is absent with an invalid-field reply. Both devices pass WRITE
 * BUFFER data to their own write-buffer object. Other opcodes fall through to ScsiTarget::Answer,
 * which rejects them.
 */
#include "sim/Enclosure.h"

#include "sim/SasDrive.h"

namespace Sim {

namespace {

// Stops at the end of the bytes, so a short CDB gives a value from the bytes present, or 0 if
// there are none. Bytes 01 00 give 256. More than four bytes would push the high ones out of the
// result.
std::uint32_t BigEndian(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t index = 0; index < count && offset + index < bytes.size(); ++index) {
        value = (value << 8) | bytes[offset + index];
    }
    return value;
}

ScsiReply StandardInquiry(std::uint8_t deviceType, const std::string& product, std::size_t allocation)
{
    std::vector<std::uint8_t> data(96, 0);
    data[0] = deviceType;
    data[2] = 0x06;
    data[3] = 0x02;
    // Additional length counts the bytes after this one: 96 - 5 = 91.
    data[4] = 91;
    const std::string vendor = "SIMVEND ";
    for (std::size_t index = 0; index < 8; ++index) {
        data[8 + index] = static_cast<std::uint8_t>(vendor[index]);
    }
    for (std::size_t index = 0; index < 16; ++index) {
        // The product field is fixed at 16 bytes, so a shorter name is padded with spaces and a
        // longer one is cut.
        data[16 + index] = static_cast<std::uint8_t>(index < product.size() ? product[index] : ' ');
    }
    return DataReply(std::move(data), allocation);
}

}  // namespace

ScsiReply Enclosure::Answer(const ScsiCommand& command)
{
    const std::vector<std::uint8_t>& cdb = command.cdb;
    // An empty CDB becomes 0xFF, which has no case, so it reaches the default without reading
    // cdb[0].
    switch (cdb.empty() ? 0xFF : cdb[0]) {
    case 0x00:  // TEST UNIT READY
        return {};
    case 0x12:
        if ((cdb[1] & 0x01) != 0) {
            return InvalidField();
        }
        return StandardInquiry(0x0D, m_product, BigEndian(cdb, 3, 2));
    case 0x1C: {  // RECEIVE DIAGNOSTIC RESULTS
        const auto found = m_pages.find(cdb[2]);
        // The page code in byte 2 counts only when the low bit of byte 1 is set, so a request
        // without that bit is refused even for a known page.
        if ((cdb[1] & 0x01) == 0 || found == m_pages.end()) {
            return InvalidField();
        }
        return DataReply(found->second, BigEndian(cdb, 3, 2));
    }
    case 0x3C: {  // READ BUFFER
        // The key is mode and buffer ID together; the same buffer can answer differently in
        // another mode.
        const auto found = m_readBuffers.find({cdb[1], cdb[2]});
        if (found == m_readBuffers.end()) {
            return InvalidField();
        }
        return DataReply(found->second, BigEndian(cdb, 6, 3));
    }
    case 0x3B:  // WRITE BUFFER
        m_writeBuffer.Write(cdb[1], cdb[2], BigEndian(cdb, 3, 3), command.dataOut);
        return {};
    case 0x26: {  // vendor setting, read
        const auto found = m_settings.find(cdb[6]);
        if (found == m_settings.end()) {
            return InvalidField();
        }
        return DataReply(found->second, BigEndian(cdb, 7, 2));
    }
    // Accepted without touching m_settings, so a later read still returns the configured value.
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
            return InvalidField();
        }
        return StandardInquiry(0x01, "SIM TAPE", BigEndian(cdb, 3, 2));
    case 0x3B:
        m_writeBuffer.Write(cdb[1], cdb[2], BigEndian(cdb, 3, 3), command.dataOut);
        return {};
    default:
        return ScsiTarget::Answer(command);
    }
}

}  // namespace Sim
