#pragma once

#include "core/attributes/NamedText.h"

// Attribute names and values of remote volumes (volumes of an external controller).
namespace Interface::StorageMod::RemoteVolume {

DRAVIX_NAMED_TEXT(ATTR_VALUE_TYPE_REMOTE_VOLUME)
DRAVIX_NAMED_TEXT(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER)
DRAVIX_NAMED_TEXT(ATTR_NAME_VOLUME_NUMBER)
// The bus byte of the volume's address on the controller, decimal.
DRAVIX_NAMED_TEXT(ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX)

// Operations on remote volumes.
DRAVIX_NAMED_TEXT(OPERATION_ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER)

} // namespace Interface::StorageMod::RemoteVolume
