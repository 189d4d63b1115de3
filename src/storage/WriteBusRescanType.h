#pragma once

#include <atomic>

namespace Operations {

// Whether the program may ask the operating system to rescan a controller's
// bus: at all, and during discovery. Both true at start; only the bus-rescan
// setting changes them. Atomic, read without a lock from any thread.
inline std::atomic<bool> s_allowBusScans{true};
inline std::atomic<bool> s_allowDiscoveryBusScans{true};

// The bus-rescan setting. So far only the two questions that readers ask.
class WriteBusRescanType {
public:
    static bool isBusScanAllowed() { return s_allowBusScans.load(); }
    static bool isDiscoveryBusScanAllowed() { return s_allowDiscoveryBusScans.load(); }
};

} // namespace Operations
