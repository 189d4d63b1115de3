#pragma once

#include "core/NamedText.h"

// What host bus adapter discovery publishes on an adapter beyond its
// identity attributes, and what drive discovery records on it. Every
// constant's text equals its own name.
namespace Interface::StorageMod::HostBusAdapter {

DRAVIX_NAMED_TEXT(ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA)

DRAVIX_NAMED_TEXT(ATTR_NAME_BUS_TYPE)
DRAVIX_NAMED_TEXT(ATTR_VALUE_BUS_TYPE_PCI)
DRAVIX_NAMED_TEXT(ATTR_NAME_SLOT)
DRAVIX_NAMED_TEXT(ATTR_VALUE_SLOT_UNKNOWN)
// The PCI ids also as eight upper-case hexadecimal digits.
DRAVIX_NAMED_TEXT(ATTR_NAME_SUBSYSTEM_ID_HEX)
DRAVIX_NAMED_TEXT(ATTR_NAME_DEVICE_ID_HEX)
// The model's name, for the maker's own adapter models only.
DRAVIX_NAMED_TEXT(ATTR_NAME_HBA_NAME)
DRAVIX_NAMED_TEXT(ATTR_NAME_STATUS)
DRAVIX_NAMED_TEXT(ATTR_VALUE_STATUS_OK)
DRAVIX_NAMED_TEXT(ATTR_NAME_SERIAL_NUMBER)
DRAVIX_NAMED_TEXT(ATTR_NAME_FIRMWARE_VERSION)
DRAVIX_NAMED_TEXT(ATTR_NAME_OPTION_ROM_VERSION)

// Whether the last NVMe drive read below the adapter answered the NVMe
// identify commands.
DRAVIX_NAMED_TEXT(ATTR_NAME_NVME_DATA_EXTRACTION_METHOD)
DRAVIX_NAMED_TEXT(ATTR_VALUE_NVME_DATA_EXTRACTION_METHOD_NONE)
DRAVIX_NAMED_TEXT(ATTR_VALUE_NVME_DATA_EXTRACTION_METHOD_NATIVE)

} // namespace Interface::StorageMod::HostBusAdapter
