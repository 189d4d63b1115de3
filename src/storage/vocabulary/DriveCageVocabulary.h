#pragma once

#include "core/attributes/NamedText.h"

// Attribute names and values of drive cages.
namespace Interface::StorageMod::DriveCage {

DRAVIX_NAMED_TEXT(ATTR_VALUE_TYPE_DRIVE_CAGE)
DRAVIX_NAMED_TEXT(ATTR_NAME_PORT)
DRAVIX_NAMED_TEXT(ATTR_NAME_PRODUCT_ID)
DRAVIX_NAMED_TEXT(ATTR_NAME_VENDOR_ID)
DRAVIX_NAMED_TEXT(ATTR_NAME_FIRMWARE_REVISION)
// The number of bays, decimal.
DRAVIX_NAMED_TEXT(ATTR_NAME_DRIVE_BAYS)
DRAVIX_NAMED_TEXT(ATTR_NAME_STATUS)
DRAVIX_NAMED_TEXT(ATTR_VALUE_STATUS_OK)

// The cage's bus number, counted from 0.
DRAVIX_NAMED_TEXT(ATTR_NAME_BUS)

} // namespace Interface::StorageMod::DriveCage
