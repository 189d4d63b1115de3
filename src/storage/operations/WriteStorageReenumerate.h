#pragma once

#include <string>

#include "common/containers/List.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/Filter.h"
#include "core/operations/OperationReturn.h"
#include "core/tree/Device.h"
#include "core/tree/ReenumeratePredicate.h"
#include "core/tree/ReenumerationHold.h"

namespace Operations {

// Re-enumeration on request (OPERATION_WRITE_REENUMERATE), a write operation
// of array controllers: brings the tree below the device up to date and
// answers one success or ATTR_VALUE_STATUS_FAILURE for the whole walk.
// ATTR_NAME_REENUMERATE_TYPE chooses the walk: DEFAULT (also absent or any
// other text) the whole subtree; LOGICAL the arrays and logical drives only;
// PHYSICAL a refresh of the device, its enclosure discovery and a full
// re-enumeration of every enclosure below it. It declares that it
// re-enumerates, so its perform takes the process's re-enumeration lock
// first and the walks run under that hold. The filter is the
// controller-status one (without the encryption lockout).
class WriteStorageReenumerate : public Core::DeviceOperation,
                                public Core::CapabilityPublisher,
                                public Core::ReenumeratingOperation {
public:
    using DevicePtr = Common::shared_ptr<Core::Device>;

    WriteStorageReenumerate();
    ~WriteStorageReenumerate() override = default;

    Core::OperationReturn visit(Core::Device& device) override;
    Common::shared_ptr<Core::Capability> getCapabilityPtr(DevicePtr device) override;
    std::string nameImpl() const override;
    int eTypeImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Performs the device's operation `operationName` (when it has one; its
    // failure is false at once), then re-enumerates every device of `type`
    // below it: true when every result was a success (also when none is found).
    bool rebuild(DevicePtr device, std::string const& type, std::string const& operationName);
};

// True when every result of the list is a success (an empty list is).
bool isListOK(Common::list<Core::OperationReturn> const& results);

// The logical walk: below a controller only its arrays are rediscovered and
// only arrays and logical drives are descended into and lose stale
// children; reads and associations run wherever the walk reaches.
class LogicalReenumeratePredicate : public Core::Device::ReenumeratePredicate {
public:
    using DevicePtr = Core::Device::DevicePtr;

    bool canPerformDiscoverFor(DevicePtr device, std::string const& operationName) const override;
    bool canReenumerateChildrenFor(DevicePtr device, bool walking) const override;
    bool canRegisterWriteOperationsFor(DevicePtr device, std::string const& operationName) const override;
    bool canRemoveStaleChildrenFor(DevicePtr device) const override;
};

} // namespace Operations
