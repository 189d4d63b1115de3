#pragma once

#include "core/NamedText.h"
#include "storage/vocabulary/ProductIds.h"

// Attribute names and values of backplane processors (SEP).
namespace Interface::StorageMod::SEP {

// The device's 16-character SCSI product id.
DRAVIX_NAMED_TEXT(ATTR_NAME_PRODUCT_ID)

// Family product ids (product-id texts, not names).
inline constexpr char const* ATTR_VALUE_PRODUCT_ID_MORLIND = PRODUCT_ID_MORLIND;

} // namespace Interface::StorageMod::SEP
