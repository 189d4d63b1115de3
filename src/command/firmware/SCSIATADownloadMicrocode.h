#pragma once

#include <cstdint>

#include "command/scsi/ScsiCommand.h"

// ATA DOWNLOAD MICROCODE (92h) carried in ATA PASS-THROUGH (16), PIO
// data-out, its length and offset counted in 512-byte blocks (a length that
// is not a multiple of 512 sends its whole bytes but counts only whole
// blocks). The CDB is held in the object and bound to the request at every
// send.
class SCSIATADownloadMicrocode : public ScsiCommand {
public:
    static constexpr std::uint32_t BLOCK_BYTES = 512;
    // The largest block count and block offset the 16-bit fields carry.
    static constexpr std::uint32_t MAX_BLOCKS = 0xFFFF;

    SCSIATADownloadMicrocode(std::uint8_t subcommand, std::uint8_t* data, std::uint32_t const& length);

    // Points the command at one piece: data, length and byte offset.
    void setIOBuffer(std::uint8_t* data, std::uint32_t const& length, std::uint32_t offset);

    // Sends the request as set up. True when the device call succeeded and
    // the SCSI status is 0. A piece whose block count or block offset the
    // CDB cannot carry is refused unsent.
    bool sendCommand(SCSIDevice& device) override;

protected:
    std::uint8_t m_cdb[16] = {};

private:
    bool m_fits = true;
};
