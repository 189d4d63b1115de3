#pragma once

#include "core/attributes/NamedText.h"

// Attribute names and values of failed array controllers.
namespace Interface::StorageMod::FailedArrayController {

DRAVIX_NAMED_TEXT(ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER)

// The lock-up code a locked-up controller reports with its status, decimal.
DRAVIX_NAMED_TEXT(ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE)

// A controller whose device node does not open: the node, and the open's
// errno in decimal.
DRAVIX_NAMED_TEXT(ATTR_NAME_FAILED_ARRAY_CONTROLLER_DEVICE_NODE)
DRAVIX_NAMED_TEXT(ATTR_NAME_FAILED_ARRAY_CONTROLLER_NODE_ERROR)

} // namespace Interface::StorageMod::FailedArrayController
