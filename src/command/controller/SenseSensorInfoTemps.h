#pragma once

#include <cstdint>

#include "command/controller/SenseControllerCommand.h"

// The sensor information read (opcode 78h, 1516 bytes) with the caller's
// byte in CDB byte 9 (sensor discovery sets 1).
class SenseSensorInfoTemps : public SenseControllerCommand<SenseSensorInfoTrait> {
public:
    explicit SenseSensorInfoTemps(std::uint8_t indexHighByte = 1) : m_indexHighByte(indexHighByte) {}
    ~SenseSensorInfoTemps() override = default;

    bool sendCommand(BMICDevice& device) override
    {
        m_driveIndexHighByte = m_indexHighByte;
        return ControllerCommand::sendCommand(device);
    }

private:
    std::uint8_t m_indexHighByte;
};
