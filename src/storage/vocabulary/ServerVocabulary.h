#pragma once

#include "core/NamedText.h"

// Attribute names and values of the host server.
namespace Interface::StorageMod::Server {

DRAVIX_NAMED_TEXT(ATTR_VALUE_TYPE_SERVER)

// Operations on the root and on servers.
DRAVIX_NAMED_TEXT(OPERATION_DISCOVER_SERVER)

} // namespace Interface::StorageMod::Server
