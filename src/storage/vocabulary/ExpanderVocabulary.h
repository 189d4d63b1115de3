#pragma once

#include "core/NamedText.h"

// Attribute vocabulary of SAS expanders.
namespace Interface::StorageMod::Expander {
DRAVIX_NAMED_TEXT(ATTR_VALUE_TYPE_EXPANDER)
DRAVIX_NAMED_TEXT(ATTR_NAME_DEVICE_NUMBER)
} // namespace Interface::StorageMod::Expander
