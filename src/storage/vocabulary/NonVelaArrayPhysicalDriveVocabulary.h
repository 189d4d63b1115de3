#pragma once

#include "core/NamedText.h"

// Attribute vocabulary of drives reached without a RAID controller.
namespace Interface::StorageMod::NonVelaArrayPhysicalDrive {
DRAVIX_NAMED_TEXT(ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE)
} // namespace Interface::StorageMod::NonVelaArrayPhysicalDrive
