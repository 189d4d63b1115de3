#pragma once

#include "command/controller/SenseControllerCommand.h"

// The controller's power reads: opcode EEh with parameter 1 (operational and
// configured power modes, 17 bytes) or 3 (default power mode, 1 byte), and
// opcode EDh (total board power, 4 bytes). The two EEh reads share one read
// size record per controller.
class GetPowerMode : public SenseControllerCommand<GetPowerModeTrait> {
public:
    GetPowerMode() : SenseControllerCommand(1) {}
    ~GetPowerMode() override = default;
};

class GetDefaultPowerMode : public SenseControllerCommand<GetDefaultPowerModeTrait> {
public:
    GetDefaultPowerMode() : SenseControllerCommand(3) {}
    ~GetDefaultPowerMode() override = default;
};

class GetTotalBoardPower : public SenseControllerCommand<GetTotalBoardPowerTrait> {
public:
    GetTotalBoardPower() : SenseControllerCommand(0) {}
    ~GetTotalBoardPower() override = default;
};
