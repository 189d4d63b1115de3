#pragma once

// The re-enumeration limits of the diagnostics API and the report job. Each
// is a plain object built on the caller's stack for one re-enumeration.

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"
#include "storage/operations/DefaultReenumeratePredicate.h"

namespace TVKCOMMON {

// Called with every device a walk reaches; may be null.
using DeviceCallback = void (*)(Common::shared_ptr<Core::Device>);

// The top level only, from a root: the root's discovery runs, no discovery
// below controllers and host bus adapters (so their former children go as
// stale), no association operation, and the registration of write
// operations is left to the first lookup on each device.
class TopLevelReenumeratePredicate : public Interface::StorageMod::DefaultReenumeratePredicate {
public:
    explicit TopLevelReenumeratePredicate(Common::shared_ptr<Core::Device> start);
    ~TopLevelReenumeratePredicate() override = default;

    // Always false.
    bool canPerformAssociateFor(Common::shared_ptr<Core::Device> device, std::string const& operationName) const override;
    // Always true.
    bool deferWriteOperationRegistration() const override;
};

// The same walk, handing each device to the callback whenever a pass is
// about to descend into its children. A device reaches the callback several
// times per walk (once per pass that walks it), so the callback must not
// mind repeats.
class TopLevelReenumeratePredicateWithCallback : public TopLevelReenumeratePredicate {
public:
    TopLevelReenumeratePredicateWithCallback(Common::shared_ptr<Core::Device> start, DeviceCallback callback);
    ~TopLevelReenumeratePredicateWithCallback() override = default;

    // Calls the callback (when set) if `walking`; always true.
    bool canReenumerateChildrenFor(Common::shared_ptr<Core::Device> device, bool walking) const override;

private:
    DeviceCallback m_callback;
};

// A whole walk, nothing limited, handing each device to the callback as
// above; write-operation registration is deferred.
class ReenumeratePredicateWithCallback : public Core::Device::ReenumeratePredicate {
public:
    explicit ReenumeratePredicateWithCallback(DeviceCallback callback);
    ~ReenumeratePredicateWithCallback() override = default;

    // Calls the callback (when set) if `walking`; always true.
    bool canReenumerateChildrenFor(Common::shared_ptr<Core::Device> device, bool walking) const override;
    // Always true.
    bool deferWriteOperationRegistration() const override;

private:
    DeviceCallback m_callback;
};

} // namespace TVKCOMMON
