#pragma once

#include <cstdint>

#include "command/scsi/ScsiCommand.h"

// WRITE BUFFER with its 10-byte CDB held in the object: mode (the whole
// byte), buffer ID, 24-bit buffer offset and 24-bit parameter list length.
// The CDB is bound to the request at every send, so a copied command sends
// its own.
class SCSIWriteBuffer : public ScsiCommand {
public:
    // The largest offset and length the CDB's 24-bit fields carry.
    static constexpr std::uint32_t MAX_FIELD = 0xFFFFFF;

    SCSIWriteBuffer(std::uint8_t mode, std::uint8_t* data, std::uint32_t const& length, std::uint8_t bufferId);

    // Points the command at one piece: data, length and buffer offset. Data
    // goes out when there is data or a non-zero length, else the command has
    // no data phase.
    void setIOBuffer(std::uint8_t* data, std::uint32_t const& length, std::uint32_t offset);

    // Sends the request as set up. True when the device call succeeded and
    // the SCSI status is 0. A piece whose offset or length the CDB cannot
    // carry is refused unsent.
    bool sendCommand(SCSIDevice& device) override;

protected:
    std::uint8_t m_cdb[10] = {};

private:
    bool m_fits = true;
};
