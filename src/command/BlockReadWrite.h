#pragma once

// READ and WRITE (10 and 16) of `length` bytes at a logical block address.
// The CDB carries length / block size blocks (integer division). A block
// size of 0, or a block count the CDB cannot carry, is refused unsent.

#include <cstdint>

#include "command/ScsiCommand.h"

class SCSIRead10 : public ScsiCommand {
public:
    SCSIRead10(std::uint32_t lba, std::uint8_t* buffer, std::uint32_t length, std::uint16_t blockSize)
        : m_lba(lba), m_buffer(buffer), m_length(length), m_blockSize(blockSize)
    {
    }
    bool sendCommand(SCSIDevice& device) override;

private:
    std::uint32_t m_lba;
    std::uint8_t* m_buffer;
    std::uint32_t m_length;
    std::uint16_t m_blockSize;
};

class SCSIRead16 : public ScsiCommand {
public:
    SCSIRead16(std::uint64_t lba, std::uint8_t* buffer, std::uint32_t length, std::uint16_t blockSize)
        : m_lba(lba), m_buffer(buffer), m_length(length), m_blockSize(blockSize)
    {
    }
    bool sendCommand(SCSIDevice& device) override;

private:
    std::uint64_t m_lba;
    std::uint8_t* m_buffer;
    std::uint32_t m_length;
    std::uint16_t m_blockSize;
};

// The block size defaults to 512 bytes; callers that know the device's
// block size pass it.
class SCSIWrite10 : public ScsiCommand {
public:
    SCSIWrite10(std::uint32_t lba, std::uint8_t* buffer, std::uint32_t length, std::uint16_t blockSize = 512)
        : m_lba(lba), m_buffer(buffer), m_length(length), m_blockSize(blockSize)
    {
    }
    bool sendCommand(SCSIDevice& device) override;

private:
    std::uint32_t m_lba;
    std::uint8_t* m_buffer;
    std::uint32_t m_length;
    std::uint16_t m_blockSize;
};

class SCSIWrite16 : public ScsiCommand {
public:
    SCSIWrite16(std::uint64_t lba, std::uint8_t* buffer, std::uint32_t length, std::uint16_t blockSize)
        : m_lba(lba), m_buffer(buffer), m_length(length), m_blockSize(blockSize)
    {
    }
    bool sendCommand(SCSIDevice& device) override;

private:
    std::uint64_t m_lba;
    std::uint8_t* m_buffer;
    std::uint32_t m_length;
    std::uint16_t m_blockSize;
};
