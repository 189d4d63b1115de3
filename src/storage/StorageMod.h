#pragma once

// Start-up of the storage module.

namespace Interface::StorageMod {

// Runs once per process (later calls return at once): registers the
// storage module's device classes with the core registry and, class by
// class in registration-table order, the operations each class may carry.
// The rows marked for attachment land in the class's operation list at
// once, in table order, so re-enumeration runs them in that order; the
// others are only declared, for the front end to attach by name
// (Core::Device::RegisterOperation). Then adds the two ILLEGAL REQUEST
// status descriptions: command status 00FFh (exactly), CHECK CONDITION,
// ILLEGAL REQUEST with ASC 24h or 26h, any ASCQ, give
// ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB or
// ATTR_VALUE_STATUS_INVALID_FIELD_IN_PARAMETER_LIST. Reports nothing. Call
// on the main thread during start-up, before any device exists.
void InitializeModule();

} // namespace Interface::StorageMod
