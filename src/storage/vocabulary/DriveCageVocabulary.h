#pragma once

#include "core/NamedText.h"

// Attribute names and values of drive cages.
namespace Interface::StorageMod::DriveCage {

DRAVIX_NAMED_TEXT(ATTR_VALUE_TYPE_DRIVE_CAGE)
DRAVIX_NAMED_TEXT(ATTR_NAME_PORT)

// The cage's bus number, counted from 0.
DRAVIX_NAMED_TEXT(ATTR_NAME_BUS)

} // namespace Interface::StorageMod::DriveCage
