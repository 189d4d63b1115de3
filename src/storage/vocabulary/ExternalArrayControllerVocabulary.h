#pragma once

#include "core/NamedText.h"

// Attribute vocabulary of external storage systems' controllers.
namespace Interface::StorageMod::ExternalArrayController {
DRAVIX_NAMED_TEXT(ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER)
DRAVIX_NAMED_TEXT(ATTR_NAME_DEVICE_NUMBER)
DRAVIX_NAMED_TEXT(ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX)
} // namespace Interface::StorageMod::ExternalArrayController
