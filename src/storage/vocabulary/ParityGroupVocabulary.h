#pragma once

#include "core/attributes/NamedText.h"

// Attribute names and values of the parity groups of a logical drive.
namespace Interface::StorageMod::ParityGroup {

DRAVIX_NAMED_TEXT(ATTR_VALUE_TYPE_PARITY_GROUP)
DRAVIX_NAMED_TEXT(ATTR_NAME_PARITY_GROUP_NUMBER)

// Operations on parity groups.
DRAVIX_NAMED_TEXT(OPERATION_ASSOCIATION_PARITY_GROUP_PHYSICAL_DRIVE)

} // namespace Interface::StorageMod::ParityGroup
