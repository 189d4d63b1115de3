#pragma once

#include "core/MIRTModVocabulary.h"

// The core device model as a module: its version, its two diagnostic switches
// and its one-time start-up.
namespace Interface::MIRTMod {

// Version numbers of the core module; users print major.minor.build.internal.
unsigned int VersionMajor();
unsigned int VersionMinor();
unsigned int VersionBuild();
unsigned int VersionExternal();
unsigned int VersionInternal();

// Constant texts that live for the whole process: the build date
// ("YYYY-MM-DD") and the source revision (nine lower-case hex digits).
char const* BuildDate();
char const* SCMRevision();

// The switches stored by the first InitializeModule; false before it has run.
bool debugXMLFileEnabled();
bool profilingEnabled();

// Starts the module once per process: the first call stores the two switches
// and registers the tree-delta event source; later calls change nothing (not
// even the switches). Call it on the main
// thread before other threads exist.
void InitializeModule(bool const& enableDebugXMLFile, bool const& enableProfiling);

} // namespace Interface::MIRTMod
