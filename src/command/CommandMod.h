#pragma once
// Start-up of the command module.

namespace Interface::CommandMod {

// Runs once per process: stores the profiling switch, registers the type
// proxies (a proxy already registered under a name stays in effect) and
// registers every controller data structure of the catalogue. Later calls
// change nothing, not even the switch. Call on the main thread before any
// discovery, command or dump runs.
void InitializeModule(bool const& enableProfiling);

// The profiling switch stored by the first InitializeModule; false before it.
// The device senders log each command's duration only when it is true.
bool profilingEnabled();

extern bool m_enableProfiling;

}  // namespace Interface::CommandMod
