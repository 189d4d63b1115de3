#pragma once

#include "core/NamedText.h"
#include "storage/vocabulary/ProductIds.h"

// Attribute names and values of backplane processors (SEP).
namespace Interface::StorageMod::SEP {

DRAVIX_NAMED_TEXT(ATTR_VALUE_TYPE_SEP)
// The BMIC index, unsigned decimal.
DRAVIX_NAMED_TEXT(ATTR_NAME_DEVICE_NUMBER)

// The device's 16-character SCSI product id.
DRAVIX_NAMED_TEXT(ATTR_NAME_PRODUCT_ID)
DRAVIX_NAMED_TEXT(ATTR_NAME_FIRMWARE_REVISION)

// Family product ids (product-id texts, not names).
inline constexpr char const* ATTR_VALUE_PRODUCT_ID_MORLIND = PRODUCT_ID_MORLIND;

// The kinds of backplane processor (SEP::sepType).
DRAVIX_NAMED_TEXT(ATTR_VALUE_SEP_TYPE_SIMPLE)
DRAVIX_NAMED_TEXT(ATTR_VALUE_SEP_TYPE_DIRECT_SGPIO)
DRAVIX_NAMED_TEXT(ATTR_VALUE_SEP_TYPE_SGPIO_OVER_SMP)
DRAVIX_NAMED_TEXT(ATTR_VALUE_SEP_TYPE_SSP)
DRAVIX_NAMED_TEXT(ATTR_VALUE_SEP_TYPE_DIRECT_I2C)

DRAVIX_NAMED_TEXT(ATTR_NAME_MARKETING_NAME)
DRAVIX_NAMED_TEXT(ATTR_NAME_VENDOR_ID)
} // namespace Interface::StorageMod::SEP
