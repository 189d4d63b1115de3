/*
 * Builds big-endian READ and WRITE command blocks from the address, length and block size stored
 * in the command object, then passes each with the caller's buffer to SendCdb. The 10-byte forms
 * hold a 32-bit address and a 16-bit block count, the 16-byte forms a 64-bit address and a 32-bit
 * count.
 */
#include "command/BlockReadWrite.h"

#include "command/BigEndianFields.h"

using Interface::SysMod::Command::EnTransferType;
using Interface::SysMod::Command::TRANSFER_TYPE_IN;
using Interface::SysMod::Command::TRANSFER_TYPE_OUT;

namespace {

// Largest count the two bytes at CDB offset 7 can hold. With 512-byte blocks, 33553920 bytes still
// fit, while 33554432 bytes make 65536 blocks and are refused.
constexpr std::uint32_t MAX_BLOCKS_10 = 0xFFFF;

}  // namespace

bool SCSIRead10::sendCommand(SCSIDevice& device)
{
    if (m_blockSize == 0 || m_length / m_blockSize > MAX_BLOCKS_10)
        return RefuseRequest();
    std::uint8_t cdb[10] = {0x28};
    BigEndianFields::Put32(cdb + 2, m_lba);
    BigEndianFields::Put16(cdb + 7, m_length / m_blockSize);
    return SendCdb(device, cdb, sizeof cdb, TRANSFER_TYPE_IN, m_buffer, m_length);
}

bool SCSIRead16::sendCommand(SCSIDevice& device)
{
    // Only the division needs guarding: a 32-bit length divided by 1 or more fits the four-byte
    // count.
    if (m_blockSize == 0)
        return RefuseRequest();
    std::uint8_t cdb[16] = {0x88};
    BigEndianFields::Put64(cdb + 2, m_lba);
    BigEndianFields::Put32(cdb + 10, m_length / m_blockSize);
    return SendCdb(device, cdb, sizeof cdb, TRANSFER_TYPE_IN, m_buffer, m_length);
}

bool SCSIWrite10::sendCommand(SCSIDevice& device)
{
    if (m_blockSize == 0 || m_length / m_blockSize > MAX_BLOCKS_10)
        return RefuseRequest();
    std::uint8_t cdb[10] = {0x2A};
    BigEndianFields::Put32(cdb + 2, m_lba);
    BigEndianFields::Put16(cdb + 7, m_length / m_blockSize);
    return SendCdb(device, cdb, sizeof cdb, TRANSFER_TYPE_OUT, m_buffer, m_length);
}

bool SCSIWrite16::sendCommand(SCSIDevice& device)
{
    if (m_blockSize == 0)
        return RefuseRequest();
    std::uint8_t cdb[16] = {0x8A};
    BigEndianFields::Put64(cdb + 2, m_lba);
    BigEndianFields::Put32(cdb + 10, m_length / m_blockSize);
    return SendCdb(device, cdb, sizeof cdb, TRANSFER_TYPE_OUT, m_buffer, m_length);
}
