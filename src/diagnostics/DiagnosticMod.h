#pragma once

namespace Interface::DiagnosticMod {

// Starts the diagnostics module, once per process (later calls do nothing):
// registers each device class it serves and, without attaching anything, the
// creator of each of its operations for that class, in registration-table
// order. The front end attaches the operations it wants by name afterwards
// (Core::Device::RegisterOperation); until then no device lists any of them.
// Runs on the main thread during start-up, after the command and storage
// modules; reports nothing.
void InitializeModule();

} // namespace Interface::DiagnosticMod
