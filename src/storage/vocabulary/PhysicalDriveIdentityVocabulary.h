#pragma once

#include "core/attributes/NamedText.h"
// The model, serial number and number of blocks stand there.
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

// A drive's identity and size as drive discovery reads them from the drive,
// its marketed size and where it lies in its box. Every constant's text
// equals its own name.
namespace Interface::StorageMod::PhysicalDrive {

DRAVIX_NAMED_TEXT(ATTR_NAME_WWID)
DRAVIX_NAMED_TEXT(ATTR_NAME_FIRMWARE_REVISION)
// A decimal text: the number of blocks the drive's marketed capacity stands
// for (the number of logical blocks is ATTR_NAME_TOTAL_BLOCKS).
DRAVIX_NAMED_TEXT(ATTR_NAME_MARKETING_BLOCKS)

DRAVIX_NAMED_TEXT(ATTR_NAME_LOCATION_HINT)
DRAVIX_NAMED_TEXT(ATTR_VALUE_LOCATION_HINT_NONE)
DRAVIX_NAMED_TEXT(ATTR_VALUE_LOCATION_HINT_FARTHEST_FROM_MEMORY)
DRAVIX_NAMED_TEXT(ATTR_VALUE_LOCATION_HINT_CLOSEST_TO_MEMORY)

} // namespace Interface::StorageMod::PhysicalDrive
