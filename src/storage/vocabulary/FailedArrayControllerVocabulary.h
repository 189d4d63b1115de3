#pragma once

#include "core/NamedText.h"

// Attribute names and values of failed array controllers.
namespace Interface::StorageMod::FailedArrayController {

DRAVIX_NAMED_TEXT(ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER)

} // namespace Interface::StorageMod::FailedArrayController
