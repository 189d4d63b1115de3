#pragma once

#include <cstdint>

#include "command/ata/ATACommand.h"

// REQUEST SENSE DATA EXT, a non-data command, past the command cache.
class ATARequestSense : public ATACommand {
public:
    ATARequestSense();

    // SENSE DATA AVAILABLE, bit 1 of the returned status register.
    bool SenseDataAvailable() const { return (resultRegister(RESULT_STATUS) & 0x02) != 0; }
    // Does nothing: the key, code and qualifier are not taken from the
    // registers.
    void GetKCQ(std::uint16_t, std::uint16_t, std::uint16_t) const {}
};
