#pragma once

class LogicalIOCommand;

// Anything that takes block reads and writes of a logical drive as the
// operating system sees it.
class LogicalIODevice {
public:
    // One send of the command; true when it reached the device and the
    // sender's success rule holds.
    virtual bool sendLogicalIOCommand(LogicalIOCommand& command) const = 0;
    virtual ~LogicalIODevice() = default;
};
