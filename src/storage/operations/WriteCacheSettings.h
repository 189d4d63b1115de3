#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"

namespace Operations {

// Switches the command cache. On the root it sets the process-wide cache
// switch (ATTR_NAME_COMMAND_CACHE) and the caching flag that devices get
// when they enter the cache (ATTR_NAME_DEVICE_CACHE_DEFAULT); on an array
// controller it switches that controller's caching (ATTR_NAME_DEVICE_CACHE)
// and can empty its cached results (ATTR_NAME_CLEAR_DEVICE_CACHE). Only the
// _ENABLED and _TRUE values count as on; any other text is off. Arguments are
// found by name whatever their action; the first of a name counts.
class WriteCacheSettings : public Core::DeviceOperation, public Core::CapabilityPublisher {
public:
    WriteCacheSettings();
    ~WriteCacheSettings() override = default;

    // Root: ATTR_VALUE_STATUS_ARGUMENT_MISSING naming ATTR_NAME_COMMAND_CACHE
    // when it is absent, or naming ATTR_NAME_DEVICE_CACHE_DEFAULT when the
    // cache is being enabled without it; nothing changes then. Otherwise the
    // switch is set, then the default flag when given (switching the cache
    // off also clears the flag, so a flag given alongside sets it again).
    // Array controller: as updateCacheState for its handle. Any other device:
    // success, nothing changes.
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(Core::Device& device) override;

    // The controller arguments applied to the cache entry of `handle`:
    // ATTR_VALUE_STATUS_ARGUMENT_MISSING naming ATTR_NAME_DEVICE_CACHE when it
    // is absent (nothing changes); otherwise the entry's caching is switched,
    // and, when switched on with ATTR_NAME_CLEAR_DEVICE_CACHE true, its cached
    // results are emptied. A handle without an entry changes nothing and
    // succeeds.
    Core::OperationReturn updateCacheState(std::string handle);

    // A new tree on every call. Root: ATTR_NAME_COMMAND_CACHE (DISABLED,
    // ENABLED the default) with ATTR_NAME_DEVICE_CACHE_DEFAULT below its
    // ENABLED instance. Any other device: ATTR_NAME_DEVICE_CACHE (DISABLED,
    // ENABLED the default), with ATTR_NAME_CLEAR_DEVICE_CACHE below its
    // ENABLED instance only while the device has cached results. Current
    // marks show the cache's present state.
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;

    // Not applicable but to the root and array controllers; on a controller,
    // refused while an online firmware activation runs (pending included),
    // while the command cache is off, or while the controller has no cache
    // entry yet. A later reason replaces an earlier one with its comment.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
