#pragma once

#include <string>

#include "command/block/LogicalIODevice.h"

// The block read and write sender of a logical drive as the operating
// system sees it, bound to its handle. Never cached.
class ConcreteLogicalIODevice : public LogicalIODevice {
public:
    explicit ConcreteLogicalIODevice(std::string handle) : m_handle(std::move(handle)) {}
    ~ConcreteLogicalIODevice() override = default;

    // True when the system layer completed the request and left low-level
    // status 0.
    bool sendLogicalIOCommand(LogicalIOCommand& command) const override;

    std::string handle() const { return m_handle; }

private:
    std::string m_handle{};
};
