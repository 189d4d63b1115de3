#pragma once

#include "sysmod/transport/CommandRequests.h"

// Anything that takes CSMI requests (pause and resume of background activity).
class CSMIDevice {
public:
    // One send of the request; true when it reached the device and the
    // sender's success rule holds.
    virtual bool sendCSMICommand(Interface::SysMod::Command::CSMIRequest& request) const = 0;
    virtual ~CSMIDevice() = default;
};
