#pragma once

#include "core/NamedText.h"

// Attribute names and values of controller background tasks.
namespace Interface::StorageMod::Tasks {

DRAVIX_NAMED_TEXT(ATTR_VALUE_TYPE_TASK)

} // namespace Interface::StorageMod::Tasks
