#pragma once

#include <cstdint>

#include "command/scsi/ScsiCommand.h"

#pragma pack(push, 1)
// A logical volume's identifier: the 16-byte NAA identifier and a vendor
// field of which the command fills the first 4 bytes.
struct _VolumeIdentifier {
    std::uint8_t bNAAIdentifier[16];
    std::uint8_t bVendorIdentifier[8];
};
#pragma pack(pop)
static_assert(sizeof(_VolumeIdentifier) == 24);

// Reads a logical volume's identifier from its Device Identification page
// (83h): an NAA type 6 designator of 16 bytes fills record bytes 0-15, a
// vendor-specific designator of 4 bytes fills bytes 16-19. sendCommand is
// true when record bytes 0-15 are not all zero, whatever the read did;
// operator() still reports a failed read as a failure.
class VolumeIdentification : public ScsiCommand {
public:
    explicit VolumeIdentification(_VolumeIdentifier& identifier) : m_identifier(identifier) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    void Parse(std::uint8_t const* page, std::uint32_t size);

    _VolumeIdentifier& m_identifier;
};
