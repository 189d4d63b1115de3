#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/controllers/ArrayController.h"

namespace Operations {

// Makes an array controller perform a soft reset (opcode 40h, no data).
// Never attached by the tool.
class WriteSoftResetArrayController : public Schema::VisitorArrayController, public Core::DeviceOperation {
public:
    WriteSoftResetArrayController();
    ~WriteSoftResetArrayController() override = default;

    using Core::VisitorDevice::visit;

    // The command's outcome: success, or its failure details and status.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // Refused only by an online firmware activation (pending included): a
    // controller that is not OK or is locked may still be reset.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
