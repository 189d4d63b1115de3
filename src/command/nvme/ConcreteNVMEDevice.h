#pragma once

#include <string>

#include "command/nvme/NVMEDevice.h"

// The NVMe admin command sender of a device, bound to its handle. Never
// cached.
class ConcreteNVMEDevice : public NVMEDevice {
public:
    explicit ConcreteNVMEDevice(std::string handle) : m_handle(std::move(handle)) {}
    ~ConcreteNVMEDevice() override = default;

    // The system layer's result, whatever the request's status.
    bool sendNVMECommand(NVMECommand& command) const override;

    std::string Handle() const { return m_handle; }
    void UpdateHandle(std::string const& handle) { m_handle = handle; }

private:
    std::string m_handle{};
};
