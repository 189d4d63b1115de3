#pragma once

#include "core/NamedText.h"

// Attribute names and values of server expansion slots.
namespace Interface::StorageMod::Slot {

DRAVIX_NAMED_TEXT(ATTR_VALUE_TYPE_SLOT)

// Discovery of the slots of a server.
DRAVIX_NAMED_TEXT(OPERATION_DISCOVER_SLOTS)

} // namespace Interface::StorageMod::Slot
