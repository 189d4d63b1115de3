#pragma once

// The debug log masks of the system layer's messages.

namespace Core::SysMod {

inline constexpr int LOG_DISCOVERY = 8;
inline constexpr int LOG_SCSI = 0x20;
inline constexpr int LOG_CSMI = 0x40;
inline constexpr int LOG_PAYLOAD = 0x2000;

}  // namespace Core::SysMod
