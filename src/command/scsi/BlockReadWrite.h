#pragma once

// READ and WRITE (10 and 16) of `length` bytes at a logical block address.
// The CDB carries length / block size blocks (integer division). A block
// size of 0, or a block count the CDB cannot carry, is refused unsent.

#include <cstdint>

#include "command/scsi/ScsiCommand.h"

// What the four share: the transfer, and the CDB built from it.
class BlockTransferCommand : public ScsiCommand {
protected:
    BlockTransferCommand(std::uint64_t lba, std::uint8_t* buffer, std::uint32_t length, std::uint16_t blockSize)
        : m_lba(lba), m_buffer(buffer), m_length(length), m_blockSize(blockSize)
    {
    }
    // Builds the 10- or 16-byte CDB of `opcode` and sends the transfer in
    // `direction`; refused unsent as the header above says.
    bool SendTransfer(SCSIDevice& device, std::uint8_t opcode, std::uint8_t cdbLength,
                      Interface::SysMod::Command::EnTransferType direction);

private:
    std::uint64_t m_lba;
    std::uint8_t* m_buffer;
    std::uint32_t m_length;
    std::uint16_t m_blockSize;
};

class SCSIRead10 : public BlockTransferCommand {
public:
    SCSIRead10(std::uint32_t lba, std::uint8_t* buffer, std::uint32_t length, std::uint16_t blockSize)
        : BlockTransferCommand(lba, buffer, length, blockSize)
    {
    }
    bool sendCommand(SCSIDevice& device) override;
};

class SCSIRead16 : public BlockTransferCommand {
public:
    SCSIRead16(std::uint64_t lba, std::uint8_t* buffer, std::uint32_t length, std::uint16_t blockSize)
        : BlockTransferCommand(lba, buffer, length, blockSize)
    {
    }
    bool sendCommand(SCSIDevice& device) override;
};

// The block size defaults to 512 bytes; callers that know the device's
// block size pass it.
class SCSIWrite10 : public BlockTransferCommand {
public:
    SCSIWrite10(std::uint32_t lba, std::uint8_t* buffer, std::uint32_t length, std::uint16_t blockSize = 512)
        : BlockTransferCommand(lba, buffer, length, blockSize)
    {
    }
    bool sendCommand(SCSIDevice& device) override;
};

class SCSIWrite16 : public BlockTransferCommand {
public:
    SCSIWrite16(std::uint64_t lba, std::uint8_t* buffer, std::uint32_t length, std::uint16_t blockSize)
        : BlockTransferCommand(lba, buffer, length, blockSize)
    {
    }
    bool sendCommand(SCSIDevice& device) override;
};
