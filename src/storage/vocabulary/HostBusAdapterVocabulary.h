#pragma once

#include "core/attributes/NamedText.h"

// Attribute names and values of host bus adapters. Host-side discovery
// publishes the names below; an adapter's identity is built from them.
namespace Interface::StorageMod::HostBusAdapter {

DRAVIX_NAMED_TEXT(ATTR_VALUE_TYPE_HBA)

DRAVIX_NAMED_TEXT(ATTR_NAME_DEVICE_NODE_NAME)
DRAVIX_NAMED_TEXT(ATTR_NAME_DEVICE_IDE_CHANNEL)
DRAVIX_NAMED_TEXT(ATTR_NAME_WWN_PORT)
// A list of values; the first is the adapter's SAS address.
DRAVIX_NAMED_TEXT(ATTR_NAME_SAS_ADDRESS)
DRAVIX_NAMED_TEXT(ATTR_NAME_PCI_DOMAIN)
DRAVIX_NAMED_TEXT(ATTR_NAME_PCI_BUS)
DRAVIX_NAMED_TEXT(ATTR_NAME_PCI_DEVICE)
DRAVIX_NAMED_TEXT(ATTR_NAME_PCI_FUNCTION)
DRAVIX_NAMED_TEXT(ATTR_NAME_DEVICE_ID)
DRAVIX_NAMED_TEXT(ATTR_NAME_SUBSYSTEM_ID)
DRAVIX_NAMED_TEXT(ATTR_NAME_MARKETING_NAME)

// The adapter type (the same name as ArrayController::ATTR_NAME_ADAPTER_TYPE)
// of an NVMe host adapter ...
DRAVIX_NAMED_TEXT(ATTR_NAME_ADAPTER_TYPE)
DRAVIX_NAMED_TEXT(ATTR_VALUE_ADAPTER_TYPE_NVME)
// ... and of an adapter driven through CSMI.
DRAVIX_NAMED_TEXT(ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA)

// Discovery of the drives that no RAID controller presents (on host bus
// adapters and storage enclosures).
DRAVIX_NAMED_TEXT(OPERATION_DISCOVER_NON_VELAARRAY_PHYSICAL_DRIVES)

} // namespace Interface::StorageMod::HostBusAdapter
