#pragma once

#include <cstdint>

#include "command/controller/SenseControllerCommand.h"

// Reads the manufacturing data (opcode 82h, parameter 1); the drive index
// high byte (CDB byte 9) is the caller's choice, 1 or FFh.
class GetManufacturingData : public SenseControllerCommand<ManufacturingDataTrait> {
public:
    explicit GetManufacturingData(std::uint8_t driveIndexHighByte) : SenseControllerCommand(1, driveIndexHighByte) {}
    ~GetManufacturingData() override = default;
};
