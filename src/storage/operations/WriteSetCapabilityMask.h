#pragma once

#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/VisitorModRoot.h"

namespace Operations {

// Sets the process-wide capability switches (GlobalCapabilityMaskClass) on
// the root. Each argument "ATTR_NAME_CAPABILITY_MASK_<X>" takes
// "ATTR_VALUE_CAPABILITY_MASK_<X>_ENABLE" or "..._DISABLE"; the capability
// tree lists the sixteen settable switches with their current values.
class WriteSetCapabilityMask : public Schema::VisitorModRoot,
                               public Core::DeviceOperation,
                               public Core::CapabilityPublisher {
public:
    WriteSetCapabilityMask();
    ~WriteSetCapabilityMask() override = default;

    using Core::VisitorDevice::visit;

    // Applies the arguments in the order set; the last one for a switch wins.
    // A known name with any other value text changes nothing. An argument
    // whose action is not the absolute-set action (8) or whose name is not a
    // switch's ends the run with ATTR_VALUE_STATUS_ARGUMENT_INVALID and an
    // empty ATTR_NAME_ARGUMENT_NAME: later arguments are not applied, earlier
    // ones stay applied. Otherwise (no argument at all included) success.
    Core::OperationReturn visit(Schema::ModRoot& root) override;

    // A new tree on every call: one class per switch, its "_ENABLE" instance
    // then its "_DISABLE" instance, with the default marks of the switch's
    // row and the current mark on the value in force. The device is unused.
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // Allows the operation on any device.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
