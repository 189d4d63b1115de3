/*
 * Copies a caller's 16 command words into the kernel's admin command structure, sends it by ioctl
 * and sorts a failure into the low-level status or the NVMe status.
 */
#include "sysmod/transport/NVMECommandHandler.h"

#include <linux/nvme_ioctl.h>
#include <sys/ioctl.h>

#include <cstring>

#include "sysmod/transport/IoctlRequests.h"
#include "sysmod/transport/SendIOCTL.h"

namespace Core {
namespace SysMod {

static_assert(sizeof(nvme_admin_cmd) == 72);
static_assert(NVME_IOCTL_ADMIN_CMD == REQUEST_NVME_ADMIN_CMD);

bool NVMECommandHandler::SendNVMECommand(const OpenDeviceNode& node, Interface::SysMod::Command::EnTransferType,
                                         const std::uint32_t command[16], std::uint8_t*, std::uint32_t, std::uint32_t,
                                         std::uint16_t& nvmeStatus)
{
    if (!node.isOpen()) {
        m_lowLevelStatus = node.errorCode();
        return false;
    }
    nvme_admin_cmd buffer{};
    // Fills 64 of the 72 bytes; the timeout and result fields at the end stay zero, and a zero
    // timeout leaves the driver's default in force.
    std::memcpy(&buffer, command, 16 * sizeof(std::uint32_t));
    const bool result = SendIOCTL(node.descriptor(), REQUEST_NVME_ADMIN_CMD, &buffer, m_lowLevelStatus, 10);
    // 0x0281 has type 2, so it moves to nvmeStatus; an errno such as 5 has type 0 and stays.
    const std::uint32_t statusCodeType = (m_lowLevelStatus >> 8) & 0xFF;
    if (statusCodeType == 1 || statusCodeType == 2) {
        nvmeStatus = static_cast<std::uint16_t>(m_lowLevelStatus);
        m_lowLevelStatus = 0;
    }
    return result;
}

}  // namespace SysMod
}  // namespace Core
