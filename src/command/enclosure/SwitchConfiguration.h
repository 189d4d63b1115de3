#pragma once

// A switch's 352-byte configuration page, read and written with READ and
// WRITE BUFFER (mode 01h, buffer 01h).

#include <cstdint>

#include "command/enclosure/EnclosureStructures.h"
#include "command/scsi/ScsiCommand.h"

// True when the device call succeeded and the SCSI status is 0; the fields
// at bytes 2 and 16 are then in host order.
class ReadSwitchConfiguration : public ScsiCommand {
public:
    explicit ReadSwitchConfiguration(SWITCH_CONFIGURATION_PAGE& page) : m_page(page) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    SWITCH_CONFIGURATION_PAGE& m_page;
};

// Writes a copy of the caller's page (host order) with the fields at bytes
// 2 and 16 in big-endian, converted afresh at every send, then waits for
// the unit (TEST UNIT READY, up to 120 attempts 2 seconds apart). True once
// the write succeeded, whether or not the unit became ready.
class WriteSwitchConfiguration : public ScsiCommand {
public:
    static constexpr unsigned READY_ATTEMPTS = 120;
    static constexpr std::uint32_t PAUSE_MILLISECONDS = 2000;

    explicit WriteSwitchConfiguration(SWITCH_CONFIGURATION_PAGE const& page) : m_page(page) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    SWITCH_CONFIGURATION_PAGE m_page;
};
