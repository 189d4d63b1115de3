#pragma once

#include "core/attributes/NamedText.h"

// Operation names and arguments of the storage module's configuration
// operations on the root device. Every constant's text equals its own name.
namespace Interface::StorageMod::ModRoot {

DRAVIX_NAMED_TEXT(OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY)
DRAVIX_NAMED_TEXT(OPERATION_WRITE_SET_CAPABILITY_MASK)
DRAVIX_NAMED_TEXT(OPERATION_WRITE_CACHE_SETTINGS)

// Discovery of the array controllers below the root.
DRAVIX_NAMED_TEXT(OPERATION_DISCOVER_ARRAY_CONTROLLERS)

// Sense of the allowed-controller list: allow-list or deny-list.
DRAVIX_NAMED_TEXT(ATTR_NAME_MASK_TYPE)
DRAVIX_NAMED_TEXT(ATTR_VALUE_MASK_TYPE_ENABLED)
DRAVIX_NAMED_TEXT(ATTR_VALUE_MASK_TYPE_DISABLED)

// The process-wide command cache and the caching flag new devices get.
DRAVIX_NAMED_TEXT(ATTR_NAME_COMMAND_CACHE)
DRAVIX_NAMED_TEXT(ATTR_VALUE_COMMAND_CACHE_ENABLED)
DRAVIX_NAMED_TEXT(ATTR_VALUE_COMMAND_CACHE_DISABLED)
DRAVIX_NAMED_TEXT(ATTR_NAME_DEVICE_CACHE_DEFAULT)
DRAVIX_NAMED_TEXT(ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED)
DRAVIX_NAMED_TEXT(ATTR_VALUE_DEVICE_CACHE_DEFAULT_DISABLED)

// Discovery of the host bus adapters below the root, and the bus rescan setting.
DRAVIX_NAMED_TEXT(OPERATION_DISCOVER_HOST_BUS_ADAPTERS)
DRAVIX_NAMED_TEXT(OPERATION_WRITE_BUS_RESCAN_TYPE)

} // namespace Interface::StorageMod::ModRoot
