#pragma once

#include "core/attributes/NamedText.h"

// Operations that several device classes share: the pass-through commands
// and the re-enumeration on request. Every constant's text equals its own
// name.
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

} // namespace Interface::StorageMod::Device
