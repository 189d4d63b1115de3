#pragma once

#include "core/NamedText.h"

// Attribute vocabulary of tape drives.
namespace Interface::StorageMod::TapeDrive {
DRAVIX_NAMED_TEXT(ATTR_VALUE_TYPE_TAPE_DRIVE)
DRAVIX_NAMED_TEXT(ATTR_NAME_DEVICE_NUMBER)
} // namespace Interface::StorageMod::TapeDrive
