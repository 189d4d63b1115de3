#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/Filter.h"
#include "core/operations/OperationReturn.h"
#include "storage/devices/controllers/ArrayController.h"

namespace Operations {

// The online-firmware-activation status read
// (OPERATION_READ_CONTROLLER_OFA_STATUS): a discover-type operation of every
// pass (type modifier 15) on array controllers, attached by name. Its filter
// admits only controllers whose OFA support and enablement are TRUE (the
// controller information read publishes them); each refusal is NOT_APPLICABLE
// with a comment.
class ReadOFAStatus : public Schema::VisitorArrayController, public Core::DeviceOperation {
public:
    ReadOFAStatus();
    ~ReadOFAStatus() override = default;

    using Core::VisitorDevice::visit;
    // PublishOFAAttributes with a fresh result, which is returned.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Clears ATTR_NAME_OFA_STATUS, its percent and both delays, then: nothing
    // more without OFA support; NOT_ENABLED without enablement (no command);
    // otherwise reads the initiate status (D4h, sub-command 3, past the
    // command cache but inside a report operation, whose answers are one
    // snapshot) and publishes the phase, the percent for phases below
    // FCh and, while delaying or pending, both delays (the remaining one at
    // least 1). A failed read leaves the status NOT_READ (an activation may
    // be under way), the rest cleared, and its details in `result`; a result
    // that is already a failure sends nothing.
    static void PublishOFAAttributes(Schema::ArrayController& controller, Core::OperationReturn& result);
};

} // namespace Operations
