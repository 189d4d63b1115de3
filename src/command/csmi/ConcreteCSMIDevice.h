#pragma once

#include <string>

#include "command/csmi/CSMIDevice.h"

// The CSMI request sender of a SAS device, bound to its handle. Never
// cached.
class ConcreteCSMIDevice : public CSMIDevice {
public:
    explicit ConcreteCSMIDevice(std::string handle) : m_handle(std::move(handle)) {}
    ~ConcreteCSMIDevice() override = default;

    // The system layer's result for the caller's request.
    bool sendCSMICommand(Interface::SysMod::Command::CSMIRequest& request) const override;

    std::string CSMIHandle() const { return m_handle; }

private:
    std::string m_handle{};
};
