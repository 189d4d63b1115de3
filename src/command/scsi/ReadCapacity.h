#pragma once

#include <cstdint>

#include "command/scsi/ScsiCommand.h"
#include "command/scsi/ScsiPageStructures.h"

// READ CAPACITY (10) at `lba` into the caller's record; both fields in
// host order after a good read.
class SCSIReadCapacity10 : public ScsiCommand {
public:
    SCSIReadCapacity10(std::uint32_t lba, READ_CAPACITY_10& destination) : m_lba(lba), m_destination(destination) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    std::uint32_t m_lba;
    READ_CAPACITY_10& m_destination;
};

// READ CAPACITY (16) at `lba` into the caller's record; the returned last
// address and the block length in host order after a good read.
class SCSIReadCapacity16 : public ScsiCommand {
public:
    SCSIReadCapacity16(std::uint64_t lba, READ_CAPACITY_16& destination) : m_lba(lba), m_destination(destination) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    std::uint64_t m_lba;
    READ_CAPACITY_16& m_destination;
};
