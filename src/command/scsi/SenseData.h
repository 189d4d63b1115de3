#pragma once

#include <cstdint>

// The fields a command status keeps from SCSI sense data.
struct SenseFields {
    std::uint8_t senseKey = 0;
    std::uint8_t asc = 0;
    std::uint8_t ascq = 0;
    std::uint8_t senseKeySpecific = 0;         // SKSV bit and the high bits
    std::uint8_t senseKeySpecificInfo[2] = {};  // the two following bytes
};

// Decodes sense data by its response code (byte 0, low seven bits): 70h and
// 71h are the fixed format, 72h and 73h the descriptor format; any other code
// leaves every field 0. Only bytes that came back are read: `length` bytes
// of `sense` (a null `sense` reads as none), further limited to the 8 header
// bytes plus the additional sense length (byte 7) that the data itself
// reports. A field whose byte lies beyond that stays 0.
SenseFields DecodeSenseData(std::uint8_t const* sense, std::uint32_t length);
