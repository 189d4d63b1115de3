#pragma once

// The driver requests the system sends, all through Core::SysMod::SendIOCTL.
// Codes are the 32-bit request numbers the drivers define.

#include <cstdint>

namespace Core {
namespace SysMod {

// SCSI generic (sg and bsg nodes; also CISS pass-through on bsg nodes).
constexpr std::uint32_t REQUEST_SG_IO = 0x2285u;
// The RAID drivers' own requests.
constexpr std::uint32_t REQUEST_TLRIX_PASSTHRU = 0xC058420Bu;
constexpr std::uint32_t REQUEST_TLRIX_BIG_PASSTHRU = 0xC0604212u;
constexpr std::uint32_t REQUEST_TLRIX_REGNEWD = 0x420Eu;
constexpr std::uint32_t REQUEST_TLRIX_GETPCIINFO = 0x80084201u;
constexpr std::uint32_t REQUEST_TLRIX_GETDRIVVER = 0x80044209u;
constexpr std::uint32_t REQUEST_TLRIX_GETLUNINFO = 0x800C4211u;
// Block devices.
constexpr std::uint32_t REQUEST_HDIO_GET_IDENTITY = 0x030Du;
constexpr std::uint32_t REQUEST_HDIO_GETGEO = 0x0301u;
constexpr std::uint32_t REQUEST_BLKSSZGET = 0x1268u;
// CSMI.
constexpr std::uint32_t REQUEST_CSMI_GET_DRIVER_INFO = 0xCC770001u;
constexpr std::uint32_t REQUEST_CSMI_GET_CNTLR_CONFIG = 0xCC770002u;
constexpr std::uint32_t REQUEST_CSMI_GET_CNTLR_STATUS = 0xCC770003u;
// aacraid.
constexpr std::uint32_t REQUEST_FSACTL_SENDFIB = 0x42008u;
constexpr std::uint32_t REQUEST_FSACTL_SEND_RAW_SRB = 0x4204Cu;
constexpr std::uint32_t REQUEST_FSACTL_MINIPORT_REV_CHECK = 0x420ECu;
constexpr std::uint32_t REQUEST_FSACTL_RESET_IOP = 0x42170u;
// NVMe admin command: its status comes back as the ioctl's result.
constexpr std::uint32_t REQUEST_NVME_ADMIN_CMD = 0xC0484E41u;

}  // namespace SysMod
}  // namespace Core
