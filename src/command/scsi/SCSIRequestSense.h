#pragma once

#include <cstdint>

#include "command/scsi/ScsiCommand.h"

// REQUEST SENSE of `length` bytes into the caller's buffer (the allocation
// length is the low byte of `length`). Always sent past the command cache.
class SCSIRequestSense : public ScsiCommand {
public:
    SCSIRequestSense(std::uint8_t* buffer, std::uint32_t length) : m_buffer(buffer), m_length(length) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    std::uint8_t* m_buffer;
    std::uint32_t m_length;
};
