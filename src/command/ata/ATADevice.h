#pragma once

class ATACommand;

// Anything that takes ATA commands.
class ATADevice {
public:
    // One send of the command; true when it reached the device and the
    // sender's success rule holds.
    virtual bool sendATACommand(ATACommand& command) const = 0;
    virtual ~ATADevice() = default;
};
