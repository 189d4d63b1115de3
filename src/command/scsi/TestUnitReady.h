#pragma once

#include <cstdint>

#include "command/scsi/ScsiCommand.h"

// TEST UNIT READY: true when the device answers GOOD.
class TestUnitReady : public ScsiCommand {
public:
    bool sendCommand(SCSIDevice& device) override;
};

// Sends TEST UNIT READY until the device answers GOOD, at most `attempts`
// times, pausing `pauseMilliseconds` through the system seam between two
// attempts (not after the last). True when the device became ready.
bool WaitUntilUnitReady(SCSIDevice& device, unsigned attempts, std::uint32_t pauseMilliseconds);
