#pragma once

#include <cstdint>

#include "command/scsi/ScsiCommand.h"

// SANITIZE with IMMED set and the AUSE flag (bit 0). BLOCK ERASE (02h),
// CRYPTOGRAPHIC ERASE (03h) and EXIT FAILURE MODE (1Fh) carry no parameter
// list; every other service action sends the command's own OVERWRITE list
// (one pass, a 4-byte pattern of zeros). The buffer and length are kept
// but not sent.
class SCSISanitize : public ScsiCommand {
public:
    static constexpr std::uint8_t BLOCK_ERASE = 0x02;
    static constexpr std::uint8_t CRYPTOGRAPHIC_ERASE = 0x03;
    static constexpr std::uint8_t EXIT_FAILURE_MODE = 0x1F;

    SCSISanitize(std::uint8_t* buffer, std::uint32_t length, std::uint8_t serviceAction, std::uint8_t ause)
        : m_buffer(buffer), m_length(length), m_serviceAction(serviceAction), m_ause(ause)
    {
    }
    bool sendCommand(SCSIDevice& device) override;

private:
    [[maybe_unused]] std::uint8_t* m_buffer;
    [[maybe_unused]] std::uint32_t m_length;
    std::uint8_t m_serviceAction;
    std::uint8_t m_ause;
};
