#pragma once

#include "core/NamedText.h"

// Attribute names and values of logical drives.
namespace Interface::StorageMod::LogicalDrive {

DRAVIX_NAMED_TEXT(ATTR_VALUE_TYPE_LOGICAL_DRIVE)

// The drive's 32-bit signature and its split-mirror peer's, as unsigned
// decimal texts.
DRAVIX_NAMED_TEXT(ATTR_NAME_SIGNATURE)
DRAVIX_NAMED_TEXT(ATTR_NAME_SIGNATURE_OTHER)

// Write caching without a battery-backed cache (read on the controller).
DRAVIX_NAMED_TEXT(ATTR_NAME_NO_BATTERY_WRITE_CACHE)
DRAVIX_NAMED_TEXT(ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED)
DRAVIX_NAMED_TEXT(ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED)

} // namespace Interface::StorageMod::LogicalDrive
