#pragma once

#include "core/attributes/NamedText.h"

// Why the storage module's filters refuse an operation on a device (the
// value of ATTR_NAME_UNAVAILABLE_REASON). Every constant's text equals its
// own name.
namespace Interface::StorageMod::UnavailableOperationReason {

DRAVIX_NAMED_TEXT(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK)
// The program cannot manage the device (a storage system of another maker's
// family, or an adapter discovered without its PCI ids).
DRAVIX_NAMED_TEXT(ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED)
DRAVIX_NAMED_TEXT(ATTR_VALUE_UNAVAILABLE_REASON_EXTENDED_DRIVEMAP_NOT_SUPPORTED)
DRAVIX_NAMED_TEXT(ATTR_VALUE_UNAVAILABLE_REASON_COMMAND_CACHE_DISABLED)
DRAVIX_NAMED_TEXT(ATTR_VALUE_UNAVAILABLE_REASON_DEVICE_NOT_YET_CACHED)
DRAVIX_NAMED_TEXT(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE)
DRAVIX_NAMED_TEXT(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_HAS_MISMATCHED_PORTS)
DRAVIX_NAMED_TEXT(ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE)
// The system firmware keeps no legacy variables the program can read (UEFI,
// or the health interface library is missing).
DRAVIX_NAMED_TEXT(ATTR_VALUE_UNAVAILABLE_REASON_EV_NOT_SUPPORTED)

} // namespace Interface::StorageMod::UnavailableOperationReason
