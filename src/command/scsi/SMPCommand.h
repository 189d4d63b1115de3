#pragma once

#include "command/scsi/SCSIDevice.h"
#include "sysmod/transport/CommandRequests.h"

// A SAS management protocol exchange with an expander. Not a status object:
// the request's error status is the whole report. The caller fills
// Request() (frame, function, request and response buffers).
class SMPCommand {
public:
    SMPCommand() = default;
    virtual ~SMPCommand() = default;

    // One send; clears the error status first. True when the send succeeded
    // and the error status the system layer wrote back is 0.
    bool operator()(SCSIDevice& device);
    virtual bool sendCommand(SCSIDevice& device);

    Interface::SysMod::Command::SMPRequest& Request() { return m_request; }

protected:
    Interface::SysMod::Command::SMPRequest m_request{};
};
