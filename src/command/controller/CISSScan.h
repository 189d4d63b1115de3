#pragma once

#include "command/scsi/ScsiCommand.h"

// The controller message that makes a RAID controller scan for devices: a
// 16-byte CDB whose byte 0 is 02h, no data (transfer type 3, which the
// system layer treats like none).
class CISSScan : public ScsiCommand {
public:
    bool sendCommand(SCSIDevice& device) override;
};
