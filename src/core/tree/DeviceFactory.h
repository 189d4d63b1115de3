#pragma once

#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"

namespace Core {

// Maker of the process-wide root device. Callers make a temporary factory and
// call pRoot.
class DeviceFactory {
public:
    virtual ~DeviceFactory() = default;

    // The one root of the process (a Schema::ModRoot, "MR:0" unless other roots
    // were built before), created and refreshed on the first call; every call
    // returns a handle to the same root.
    virtual Common::shared_ptr<Device> pRoot() const;
};

} // namespace Core
