#pragma once

#include <cstdint>

#include "command/scsi/ScsiCommand.h"

// MODE SELECT (6): `length` bytes of the caller's parameter list to the
// device.
class ModeSelect6 : public ScsiCommand {
public:
    ModeSelect6(std::uint8_t const* parameters, std::uint8_t length) : m_parameters(parameters), m_length(length) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    std::uint8_t const* m_parameters;
    std::uint8_t m_length;
};

// MODE SELECT (10) with the PF and SP flags (bit 0 of each): `length` bytes
// of the caller's parameter list to the device. A length above FFFFh, which
// the CDB cannot carry, is refused unsent.
class SCSIModeSelect : public ScsiCommand {
public:
    SCSIModeSelect(std::uint8_t* parameters, std::uint32_t length, std::uint8_t pf, std::uint8_t sp)
        : m_parameters(parameters), m_length(length), m_pf(pf), m_sp(sp)
    {
    }
    bool sendCommand(SCSIDevice& device) override;

private:
    std::uint8_t* m_parameters;
    std::uint32_t m_length;
    std::uint8_t m_pf;
    std::uint8_t m_sp;
};
