#pragma once

#include "core/attributes/NamedText.h"

// Attribute names and values of the mirror groups of a logical drive.
namespace Interface::StorageMod::MirrorGroup {

DRAVIX_NAMED_TEXT(ATTR_VALUE_TYPE_MIRROR_GROUP)
DRAVIX_NAMED_TEXT(ATTR_NAME_MIRROR_GROUP_NUMBER)

// Operations on mirror groups.
DRAVIX_NAMED_TEXT(OPERATION_ASSOCIATION_MIRROR_GROUP_PHYSICAL_DRIVE)

} // namespace Interface::StorageMod::MirrorGroup
