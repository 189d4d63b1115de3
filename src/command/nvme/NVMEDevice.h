#pragma once

class NVMECommand;

// Anything that takes NVMe admin commands.
class NVMEDevice {
public:
    // One send of the command; true when it reached the device and the
    // sender's success rule holds.
    virtual bool sendNVMECommand(NVMECommand& command) const = 0;
    virtual ~NVMEDevice() = default;
};
