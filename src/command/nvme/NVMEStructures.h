#pragma once

// NVMe data structures read through the admin commands (little-endian, as
// the drive returns them).

#include <cstdint>

#pragma pack(push, 1)

// SMART / Health Information log page (log identifier 02h).
struct _NVM_GET_LOG_PAGE_SMART_HEALTH_INFORMATION_LOG_ENTRY {
    std::uint8_t bCriticalWarning;
    std::uint16_t wCompositeTemperature;  // kelvin
    std::uint8_t bAvailableSpare;
    std::uint8_t bAvailableSpareThreshold;
    std::uint8_t bPercentageUsed;
    std::uint8_t bEnduranceGroupCriticalWarning;
    std::uint8_t bReserved7[25];
    std::uint8_t bDataUnitsRead[16];
    std::uint8_t bDataUnitsWritten[16];
    std::uint8_t bHostReadCommands[16];
    std::uint8_t bHostWriteCommands[16];
    std::uint8_t bControllerBusyTime[16];
    std::uint8_t bPowerCycles[16];
    std::uint8_t bPowerOnHours[16];
    std::uint8_t bUnsafeShutdowns[16];
    std::uint8_t bMediaErrors[16];
    std::uint8_t bNumberOfErrorLogEntries[16];
    std::uint32_t dwWarningCompositeTemperatureTime;
    std::uint32_t dwCriticalCompositeTemperatureTime;
    std::uint16_t wTemperatureSensor[8];
    std::uint8_t bReserved216[296];
};
static_assert(sizeof(_NVM_GET_LOG_PAGE_SMART_HEALTH_INFORMATION_LOG_ENTRY) == 512);

#pragma pack(pop)
