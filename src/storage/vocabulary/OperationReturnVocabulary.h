#pragma once

#include "core/attributes/NamedText.h"

// Result statuses of the storage module's own. Every constant's text equals
// its own name.
namespace Interface::StorageMod::OperationReturn {

// A command refused with CHECK CONDITION, ILLEGAL REQUEST and ASC 24h
// (invalid field in the CDB) or 26h (invalid field in the parameter list).
DRAVIX_NAMED_TEXT(ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB)
DRAVIX_NAMED_TEXT(ATTR_VALUE_STATUS_INVALID_FIELD_IN_PARAMETER_LIST)

} // namespace Interface::StorageMod::OperationReturn
