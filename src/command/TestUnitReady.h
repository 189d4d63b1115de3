#pragma once

#include "command/ScsiCommand.h"

// TEST UNIT READY: true when the device answers GOOD.
class TestUnitReady : public ScsiCommand {
public:
    bool sendCommand(SCSIDevice& device) override;
};
