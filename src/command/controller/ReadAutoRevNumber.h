#pragma once

#include <cstdint>

#include "command/scsi/ScsiCommand.h"

#pragma pack(push, 1)
// The controller's auto revision number; the command writes the first byte.
struct _AUTO_REV_NUMBER {
    std::uint8_t bRevision;
    std::uint8_t bReserved[3];
};
#pragma pack(pop)

// Reads a 256-byte vendor image through a write-then-read mailbox (vendor
// WRITE(6) and READ(6) at address 90h, 4 bytes per round, 64 rounds) and
// takes the byte 3 positions after the first "s" (73h) in it. False when a
// send fails, or when the image holds no "s" with 3 bytes after it (the
// record is then left untouched).
class ReadAutoRevNumber : public ScsiCommand {
public:
    explicit ReadAutoRevNumber(_AUTO_REV_NUMBER& revision) : m_revision(revision) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    _AUTO_REV_NUMBER& m_revision;
};
