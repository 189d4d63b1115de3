#pragma once

#include <cstdint>
#include <string>

#include "command/scsi/ScsiCommand.h"
#include "common/containers/List.h"

// One designation descriptor of the Device Identification page.
struct DEVICE_IDENTIFICATION {
    std::uint8_t codeSet = 0;             // byte 0 bits 3-0
    std::uint8_t protocolIdentifier = 0;  // byte 0 bits 7-4
    std::uint8_t identifierType = 0;      // byte 1 bits 3-0
    std::uint8_t association = 0;         // byte 1 bits 5-4
    std::uint8_t piv = 0;                 // byte 1 bit 7
    std::uint8_t identifierLength = 0;    // byte 3
    std::string identifier;               // the identifier bytes
    std::string identifierText;           // the bytes as upper-case hexadecimal, no separator
};

// The Device Identification VPD page (83h), 157 bytes, parsed into its
// designation descriptors. Each send empties the list first. True when the
// read succeeded, also when the page did not parse (the list then holds the
// descriptors read before the walk stopped, possibly none).
class VPDPage83 : public ScsiCommand {
public:
    static constexpr std::uint32_t PAGE_BYTES = 157;

    using const_iterator = Common::list<DEVICE_IDENTIFICATION>::const_iterator;

    bool sendCommand(SCSIDevice& device) override;

    // The descriptors in the order of the page.
    const_iterator begin() const { return m_identifications.begin(); }
    const_iterator end() const { return m_identifications.end(); }

private:
    void Parse(std::uint8_t const* page);

    Common::list<DEVICE_IDENTIFICATION> m_identifications;
};
