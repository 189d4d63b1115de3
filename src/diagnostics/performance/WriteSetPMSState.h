#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/controllers/ArrayController.h"

namespace Operations {

// OPERATION_WRITE_SET_PMS_STATE: starts (A7h) or stops (A9h) the
// controller's performance monitoring. A write (type 1, modifier 7); no
// state between performs.
class WriteSetPMSState : public Schema::VisitorArrayController,
                         public Core::DeviceOperation,
                         public Core::CapabilityPublisher {
public:
    WriteSetPMSState() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}
    ~WriteSetPMSState() override = default;

    // ATTR_NAME_PMS_STATE absent: ATTR_VALUE_STATUS_ARGUMENT_MISSING; a value
    // other than exactly ENABLED or DISABLED: ATTR_VALUE_STATUS_ARGUMENT_INVALID;
    // nothing is sent then. Otherwise the one command's status and failure
    // details. A failed start also carries ATTR_NAME_OPERATION_FAILURE_REASON:
    // PMS_ALREADY_ENABLED when the controller answered ILLEGAL REQUEST with
    // additional sense code 20h, else "ATTR_VALUE_STATUS_NOT_SUPPORTED".
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    // One closed text argument, ATTR_NAME_PMS_STATE: ENABLED, DISABLED;
    // neither default nor current. The same for every device.
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;
    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // Refused as not applicable outside the ten firmware families that
    // monitor performance, or without a storage system; as
    // CONTROLLER_NOT_CONFIGURED without a logical drive; then the answer of
    // FilterOFAStatus, strict (a pending activation refuses too).
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
