#pragma once

#include "core/attributes/NamedText.h"

// Why the backplane processor (SEP) firmware flash refuses a device, beside
// the storage module's other reasons (UnavailableOperationReasonVocabulary.h).
namespace Interface::StorageMod::UnavailableOperationReason {

// A SEP below its product's minimum revision, or a controller or adapter
// with no SEP that may be flashed.
DRAVIX_NAMED_TEXT(ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION)

} // namespace Interface::StorageMod::UnavailableOperationReason
