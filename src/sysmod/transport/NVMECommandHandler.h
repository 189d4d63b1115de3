#pragma once

#include <cstdint>

#include "sysmod/transport/CommandRequests.h"
#include "sysmod/transport/OpenDeviceNode.h"

namespace Core {
namespace SysMod {

// Passes one NVMe admin command to the Linux NVMe driver.
class NVMECommandHandler {
public:
    // Sends the 16 command words (which already carry the data address and
    // length; `data`, `dataLength` and `timeout` are not used). True only
    // when the ioctl succeeded with NVMe status 0. On failure the low-level
    // status holds the errno, or the NVMe status of a generic error; a
    // command-specific or media error (status code type 1 or 2) goes to
    // `nvmeStatus` instead, with a low-level status of 0. `nvmeStatus` is
    // untouched otherwise.
    bool SendNVMECommand(const OpenDeviceNode& node, Interface::SysMod::Command::EnTransferType transferType,
                         const std::uint32_t command[16], std::uint8_t* data, std::uint32_t dataLength,
                         std::uint32_t timeout, std::uint16_t& nvmeStatus);

    std::uint32_t lowLevelStatus() const { return m_lowLevelStatus; }

private:
    std::uint32_t m_lowLevelStatus = 0;
};

}  // namespace SysMod
}  // namespace Core
