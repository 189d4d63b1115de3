#pragma once

#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"

namespace Flash {

// The storage system a device below a controller or adapter belongs to, as
// the device flash operations see it.
struct StorageSystemOf {
    // storageSystemFinder(device): an array controller at or above it, else
    // a host bus adapter, else a failed array controller; null when none.
    Common::shared_ptr<Core::Device> storageSystem;
    // The storage system is a host bus adapter.
    bool hba = false;
    // The first array controller at or below the storage system (the storage
    // system itself when it is one); null behind an adapter, without a
    // storage system, or for a failed controller with no controller below.
    Common::shared_ptr<Core::Device> controller;

    explicit StorageSystemOf(Common::shared_ptr<Core::Device> const& device);

    // Neither an adapter nor a controller to address.
    bool unreachable() const { return !hba && !controller; }
};

} // namespace Flash
