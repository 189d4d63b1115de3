#pragma once

#include <cstdint>

#include "command/controller/SenseControllerCommand.h"

// The sensor information read (opcode 78h, 1516 bytes) with the caller's
// byte in CDB byte 9 (sensor discovery sets 1). The byte is part of the
// command's key from the start: before the send, the key tells this read
// from the diagnostic dump's (byte 9 zero), whose answer may stand.
class SenseSensorInfoTemps : public SenseControllerCommand<SenseSensorInfoTrait> {
public:
    explicit SenseSensorInfoTemps(std::uint8_t indexHighByte = 1) : SenseControllerCommand(0, indexHighByte) {}
    ~SenseSensorInfoTemps() override = default;
};
