#pragma once

#include <cstdint>

#include "command/scsi/ScsiCommand.h"

// The base of ATA commands carried in ATA PASS-THROUGH (16). A derived
// command fills CDB bytes 1-15 (protocol, registers) and the request's
// transfer type in FillCdb. When the caller gives a return-data buffer the
// device's ATA return descriptor lands there (it serves as the sense
// buffer, and operator() decodes it as sense data).
class SCSIATAPassThrough : public ScsiCommand {
public:
    SCSIATAPassThrough(std::uint8_t* data, std::uint16_t const& length, std::uint8_t* returnData,
                       std::uint16_t returnLength)
        : m_data(data), m_length(length), m_returnData(returnData), m_returnLength(returnLength)
    {
    }

    // True when the device call succeeded and the SCSI status is 0.
    bool sendCommand(SCSIDevice& device) override;

    // Receives the CDB (byte 0 already 85h, the rest 0) and the request.
    virtual void FillCdb(std::uint8_t* cdb, Interface::SysMod::Command::SCSIRequest& request) = 0;

private:
    std::uint8_t* m_data;
    std::uint16_t m_length;
    std::uint8_t* m_returnData;
    std::uint16_t m_returnLength;
};
