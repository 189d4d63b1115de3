#pragma once

#include <string>

#include "command/ata/ATADevice.h"

// The ATA command sender of a drive, bound to its handle. Never cached.
class ConcreteATADevice : public ATADevice {
public:
    explicit ConcreteATADevice(std::string handle) : m_handle(std::move(handle)) {}
    ~ConcreteATADevice() override = default;

    // The system layer's result, whatever the request's status.
    bool sendATACommand(ATACommand& command) const override;

    std::string Handle() const { return m_handle; }
    void UpdateHandle(std::string const& handle) { m_handle = handle; }

private:
    std::string m_handle{};
};
