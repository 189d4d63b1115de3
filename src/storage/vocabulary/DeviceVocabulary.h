#pragma once

#include "core/attributes/NamedText.h"

// Operations and attributes that several device classes share: the
// pass-through commands, the re-enumeration on request, and what a device
// that came up late answered before, or one still not ready answered.
// Every constant's text equals its own name.
namespace Interface::StorageMod::Device {

DRAVIX_NAMED_TEXT(OPERATION_READ_BMIC_COMMAND)
DRAVIX_NAMED_TEXT(OPERATION_WRITE_BMIC_COMMAND)
DRAVIX_NAMED_TEXT(OPERATION_READ_SCSI_COMMAND)
DRAVIX_NAMED_TEXT(OPERATION_WRITE_SCSI_COMMAND)
DRAVIX_NAMED_TEXT(OPERATION_SEND_ATA_COMMAND)
DRAVIX_NAMED_TEXT(OPERATION_SEND_SMP_COMMAND)
DRAVIX_NAMED_TEXT(OPERATION_WRITE_REENUMERATE)

// The argument of OPERATION_SEND_ATA_COMMAND: the ATACommand* to send.
DRAVIX_NAMED_TEXT(ATTR_NAME_ATA_COMMAND)

// A controller, logical drive or physical drive that came up in this report
// operation after answering not ready: the note of those tries
// (storage/devices/EarlierAnswer.h).
DRAVIX_NAMED_TEXT(ATTR_NAME_EARLIER_ANSWER)

// A controller, logical drive or physical drive still not ready when the
// report operation's retry window was spent, and not come up since: the
// note of the answer that made it so (storage/devices/DeviceNotReady.h).
DRAVIX_NAMED_TEXT(ATTR_NAME_NOT_READY)

} // namespace Interface::StorageMod::Device
