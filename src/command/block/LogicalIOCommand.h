#pragma once

#include <cstdint>

#include "command/block/LogicalIODevice.h"
#include "sysmod/transport/CommandRequests.h"

// A block read or write of a logical drive as the operating system sees it.
// Not a status object: the request's low-level status is the whole report.
class LogicalIOCommand {
public:
    // `length` bytes at block `lba`; a block size of 0 lets the system layer
    // use 512.
    LogicalIOCommand(bool write, unsigned char* data, unsigned int length, unsigned short blockSize,
                     unsigned long long lba);
    virtual ~LogicalIOCommand() = default;

    // One send; clears the status first. True when the send succeeded and
    // the status the system layer wrote back is 0.
    bool operator()(LogicalIODevice& device);
    virtual bool sendCommand(LogicalIODevice& device);

    Interface::SysMod::Command::LogicalIORequest& Request() { return m_request; }

protected:
    Interface::SysMod::Command::LogicalIORequest m_request{};
};
