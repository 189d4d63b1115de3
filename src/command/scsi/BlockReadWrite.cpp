#include "command/scsi/BlockReadWrite.h"

#include "command/scsi/BigEndianFields.h"

namespace SysCommand = Interface::SysMod::Command;

namespace {

constexpr std::uint32_t MAX_BLOCKS_10 = 0xFFFF;

}  // namespace

bool BlockTransferCommand::SendTransfer(SCSIDevice& device, std::uint8_t opcode, std::uint8_t cdbLength,
                                        SysCommand::EnTransferType direction)
{
    if (m_blockSize == 0)
        return RefuseRequest();
    std::uint32_t const blocks = m_length / m_blockSize;
    std::uint8_t cdb[16] = {opcode};
    if (cdbLength == 10) {
        if (blocks > MAX_BLOCKS_10)
            return RefuseRequest();
        BigEndianFields::Put32(cdb + 2, static_cast<std::uint32_t>(m_lba));
        BigEndianFields::Put16(cdb + 7, blocks);
    } else {
        BigEndianFields::Put64(cdb + 2, m_lba);
        BigEndianFields::Put32(cdb + 10, blocks);
    }
    return SendCdb(device, cdb, cdbLength, direction, m_buffer, m_length);
}

bool SCSIRead10::sendCommand(SCSIDevice& device)
{
    return SendTransfer(device, 0x28, 10, SysCommand::TRANSFER_TYPE_IN);
}

bool SCSIRead16::sendCommand(SCSIDevice& device)
{
    return SendTransfer(device, 0x88, 16, SysCommand::TRANSFER_TYPE_IN);
}

bool SCSIWrite10::sendCommand(SCSIDevice& device)
{
    return SendTransfer(device, 0x2A, 10, SysCommand::TRANSFER_TYPE_OUT);
}

bool SCSIWrite16::sendCommand(SCSIDevice& device)
{
    return SendTransfer(device, 0x8A, 16, SysCommand::TRANSFER_TYPE_OUT);
}
