#pragma once

#include "core/attributes/NamedText.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"  // ATTR_NAME_MULTI_PATH_SUPPORTED

// What the controller information read publishes about a controller's
// cabling and connector naming, read by the discover operations that name
// ports and paths. Yes/no values end in _TRUE or _FALSE; an absent one
// reads as no. Every constant's text equals its own name.
namespace Interface::StorageMod::ArrayController {

DRAVIX_NAMED_TEXT(ATTR_NAME_DUAL_DOMAIN_ENABLED)
DRAVIX_NAMED_TEXT(ATTR_VALUE_DUAL_DOMAIN_ENABLED_TRUE)
DRAVIX_NAMED_TEXT(ATTR_VALUE_DUAL_DOMAIN_ENABLED_FALSE)
DRAVIX_NAMED_TEXT(ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED)
DRAVIX_NAMED_TEXT(ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE)
DRAVIX_NAMED_TEXT(ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_FALSE)
DRAVIX_NAMED_TEXT(ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED)
DRAVIX_NAMED_TEXT(ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED_TRUE)
DRAVIX_NAMED_TEXT(ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED_FALSE)

} // namespace Interface::StorageMod::ArrayController
