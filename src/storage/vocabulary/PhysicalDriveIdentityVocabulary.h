#pragma once

#include "core/NamedText.h"

// A drive's identity and size as drive discovery reads them from the drive,
// its marketed size and where it lies in its box. Every constant's text
// equals its own name.
namespace Interface::StorageMod::PhysicalDrive {

DRAVIX_NAMED_TEXT(ATTR_NAME_WWID)
DRAVIX_NAMED_TEXT(ATTR_NAME_DRIVE_MODEL)
DRAVIX_NAMED_TEXT(ATTR_NAME_SERIAL_NUMBER)
DRAVIX_NAMED_TEXT(ATTR_NAME_FIRMWARE_REVISION)
// Decimal texts: the number of logical blocks, and the number the drive's
// marketed capacity stands for.
DRAVIX_NAMED_TEXT(ATTR_NAME_TOTAL_BLOCKS)
DRAVIX_NAMED_TEXT(ATTR_NAME_MARKETING_BLOCKS)

DRAVIX_NAMED_TEXT(ATTR_NAME_LOCATION_HINT)
DRAVIX_NAMED_TEXT(ATTR_VALUE_LOCATION_HINT_NONE)
DRAVIX_NAMED_TEXT(ATTR_VALUE_LOCATION_HINT_FARTHEST_FROM_MEMORY)
DRAVIX_NAMED_TEXT(ATTR_VALUE_LOCATION_HINT_CLOSEST_TO_MEMORY)

} // namespace Interface::StorageMod::PhysicalDrive
