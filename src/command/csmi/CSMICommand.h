#pragma once

#include "command/csmi/CSMIDevice.h"
#include "command/sending/CommandStatus.h"
#include "sysmod/transport/CommandRequests.h"

// The base of the CSMI commands. They report no status beyond the bool
// result of operator(): every status answer is 0, false or "".
class CSMICommand : public CommandStatus {
public:
    CSMICommand() = default;
    ~CSMICommand() override = default;

    std::int32_t i32LowLevelStatus() const override { return 0; }
    std::uint16_t wCommandStatus() const override { return 0; }
    std::uint16_t wProtocolStatus() const override { return 0; }
    bool hasStatusDescription() const override { return false; }
    char const* statusDescription() const override { return ""; }

    // Hands sendCommand a zeroed request of its own; its result.
    bool operator()(CSMIDevice& device);
    virtual bool sendCommand(CSMIDevice& device, Interface::SysMod::Command::CSMIRequest& request) = 0;
};

// Pauses (true) or resumes (false) the background activity of a SAS device.
class CSMIPauseResumeActivity : public CSMICommand {
public:
    explicit CSMIPauseResumeActivity(bool pause) : m_pause(pause) {}
    bool sendCommand(CSMIDevice& device, Interface::SysMod::Command::CSMIRequest& request) override;

private:
    bool m_pause;
};
