#pragma once

// Start-up of the modules below the diagnostics API, each once per
// process: a later call returns at once. Call on the main thread before any
// other thread exists; nothing is reported.

namespace TVKCOMMON {

// The device model (debug XML file and profiling off), the command module
// (profiling off; it fills the controller structure registry), then the
// flash module's two entry points (the second finds the module started).
void InitBaseModules();

// InitBaseModules, then the storage module.
void InitStorageModules();

// InitBaseModules, then the diagnostics module.
void InitDiagnosticsModules();

} // namespace TVKCOMMON
