#pragma once

// The tool's choice of operations per device type: after the modules have
// declared their (device type, operation) pairs, these tables attach by name
// (Core::Device::RegisterOperation) the declared operations that the tool
// uses. A row attaches its operation at the end of the type's operation
// list unless the pair was never declared, the type is unknown or the list
// already holds an operation of that name; such a row is skipped silently.

#include <span>

namespace TVKCOMMON {

// One row: the device type and the operation name, both as texts.
struct OperationRegistrationRow {
    char const* deviceType;
    char const* operationName;
};

// Once per process: starts the storage modules (InitStorageModules), then
// attaches the storage table's rows in order.
void RegisterStorageOperations();

// Once per process: starts the diagnostics modules (InitDiagnosticsModules),
// then attaches the diagnostics table's rows in order.
void RegisterDiagnosticsOperations();

// Not called by the tool. Each call starts the base modules, or the storage
// modules, and applies its small table again (which changes nothing after
// the first call): the controller firmware flash, and the remote-volume
// discovery and bootable-status read of controllers.
void RegisterFlashOperations();
void RegisterOfflineStorageOperations();

// The tables, in attachment order.
std::span<OperationRegistrationRow const> StorageOperationRows();
std::span<OperationRegistrationRow const> DiagnosticsOperationRows();
std::span<OperationRegistrationRow const> FlashOperationRows();
std::span<OperationRegistrationRow const> OfflineStorageOperationRows();

} // namespace TVKCOMMON
