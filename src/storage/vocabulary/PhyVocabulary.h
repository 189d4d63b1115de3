#pragma once

#include "core/NamedText.h"

// Attribute names and values of phys.
namespace Interface::StorageMod::Phy {

DRAVIX_NAMED_TEXT(ATTR_VALUE_TYPE_PHY)
// Held as an unsigned 16-bit number, not a text.
DRAVIX_NAMED_TEXT(ATTR_NAME_PHY_NUMBER)

} // namespace Interface::StorageMod::Phy
