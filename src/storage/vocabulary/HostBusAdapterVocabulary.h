#pragma once

#include "core/NamedText.h"

// Attribute names and values of host bus adapters.
namespace Interface::StorageMod::HostBusAdapter {

DRAVIX_NAMED_TEXT(ATTR_VALUE_TYPE_HBA)

} // namespace Interface::StorageMod::HostBusAdapter
