#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/controllers/ArrayController.h"

namespace Operations {

// Makes an array controller switch its active ROM image (opcode FCh, no
// data). Never attached by the tool.
class WriteToggleActiveRomImage : public Schema::VisitorArrayController, public Core::DeviceOperation {
public:
    WriteToggleActiveRomImage();
    ~WriteToggleActiveRomImage() override = default;

    using Core::VisitorDevice::visit;

    // The command's outcome: success, or its failure details and status.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // Refused, in this order, by the controller status filter, by any
    // online firmware activation (pending included), and on a controller
    // that reports its recovery ROM as not supported (no comment).
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
