#pragma once

// Marks the time a thread spends inside a simulated device's answer (and
// the platform's ioctl observer), so that a benchmark can leave the
// simulator's own allocations out of the product's heap.

namespace Sim {

class DeviceScope {
public:
    DeviceScope() { ++Depth(); }
    ~DeviceScope() { --Depth(); }
    DeviceScope(const DeviceScope&) = delete;
    DeviceScope& operator=(const DeviceScope&) = delete;

    // Whether the calling thread is inside one.
    static bool Inside() { return Depth() > 0; }

private:
    static int& Depth()
    {
        thread_local int depth = 0;
        return depth;
    }
};

}  // namespace Sim
