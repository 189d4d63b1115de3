#pragma once

// Vendor settings of an enclosure processor: zoning and configuration mode.
// The CDBs follow the controller (BMIC) layout (26h read, 27h write, the
// opcode at byte 6, the length at bytes 7-8, the parameter's most
// significant byte at byte 2) but go to the SEP as plain SCSI commands.
// Each is true when the device call succeeded and the SCSI status is 0.

#include <cstdint>

#include "command/enclosure/EnclosureStructures.h"
#include "command/scsi/ScsiCommand.h"

class ReadSEPZoning : public ScsiCommand {
public:
    explicit ReadSEPZoning(_SEP_ZONING_BUFFER& buffer) : m_buffer(buffer) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    _SEP_ZONING_BUFFER& m_buffer;
};

class WriteSEPZoning : public ScsiCommand {
public:
    explicit WriteSEPZoning(bool const& enabled) : m_enabled(enabled) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    bool m_enabled;
};

class ReadSEPConfigurationMode : public ScsiCommand {
public:
    explicit ReadSEPConfigurationMode(_SEP_CONFIGURATION_MODE_BUFFER& buffer) : m_buffer(buffer) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    _SEP_CONFIGURATION_MODE_BUFFER& m_buffer;
};

class WriteSEPConfigurationMode : public ScsiCommand {
public:
    explicit WriteSEPConfigurationMode(unsigned char const& mode) : m_mode(mode) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    std::uint8_t m_mode;
};
