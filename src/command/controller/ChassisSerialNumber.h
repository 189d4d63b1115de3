#pragma once

// The chassis serial number that a controller keeps behind vendor READ(6)
// and WRITE(6) addresses (93h), 32 bytes.

#include <cstdint>

#include "command/scsi/ScsiCommand.h"

#pragma pack(push, 1)
struct _CHASSIS_SERIAL_NUMBER_PAGE {
    char sSerialNumber[32];
};
#pragma pack(pop)

// Reads the 32 bytes into the caller's page.
class ReadChassisSerialNumber : public ScsiCommand {
public:
    explicit ReadChassisSerialNumber(_CHASSIS_SERIAL_NUMBER_PAGE& page) : m_page(page) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    _CHASSIS_SERIAL_NUMBER_PAGE& m_page;
};

// Writes a copy of the caller's page, then waits for the unit to become
// ready again (TEST UNIT READY, up to 59 attempts 500 ms apart). True once
// the write succeeded, whether or not the unit became ready.
class WriteChassisSerialNumber : public ScsiCommand {
public:
    static constexpr unsigned READY_ATTEMPTS = 59;
    static constexpr std::uint32_t PAUSE_MILLISECONDS = 500;

    explicit WriteChassisSerialNumber(_CHASSIS_SERIAL_NUMBER_PAGE const& page) : m_page(page) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    _CHASSIS_SERIAL_NUMBER_PAGE m_page;
};
