#pragma once

#include "core/NamedText.h"

// Attribute vocabulary of storage enclosures.
namespace Interface::StorageMod::StorageEnclosure {
DRAVIX_NAMED_TEXT(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE)
DRAVIX_NAMED_TEXT(ATTR_NAME_BOX)
DRAVIX_NAMED_TEXT(ATTR_NAME_SERIAL_NUMBER)
} // namespace Interface::StorageMod::StorageEnclosure
