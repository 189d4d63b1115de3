#pragma once

#include "core/attributes/NamedText.h"

// Attribute names and values of phys.
namespace Interface::StorageMod::Phy {

DRAVIX_NAMED_TEXT(ATTR_VALUE_TYPE_PHY)
// Held as an unsigned 16-bit number, not a text.
DRAVIX_NAMED_TEXT(ATTR_NAME_PHY_NUMBER)

// What phy discovery publishes. The link rates take the values of
// PhyLinkRateVocabulary.h; the attached device's type and BMIC index are
// numbers.
DRAVIX_NAMED_TEXT(ATTR_NAME_STATUS)
DRAVIX_NAMED_TEXT(ATTR_VALUE_STATUS_OK)
DRAVIX_NAMED_TEXT(ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED)
DRAVIX_NAMED_TEXT(ATTR_NAME_NEGOTIATED_LINK_RATE)
DRAVIX_NAMED_TEXT(ATTR_NAME_NEGOTIATED_PHYSICAL_LINK_RATE)
DRAVIX_NAMED_TEXT(ATTR_NAME_MAXIMUM_LINK_RATE)
DRAVIX_NAMED_TEXT(ATTR_NAME_ATTACHED_DEVICE_TYPE)
DRAVIX_NAMED_TEXT(ATTR_NAME_ATTACHED_BMIC_INDEX)

} // namespace Interface::StorageMod::Phy
