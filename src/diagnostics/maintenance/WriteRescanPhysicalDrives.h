#pragma once

#include <string>

#include "command/controller/BMICDevice.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/controllers/ArrayController.h"

namespace Operations {

// OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES: makes the controller look for its
// drives again by pausing (98h, parameter 1) and resuming (99h, parameter
// 0) its background activity. A write (type 1, modifier 7).
class WriteRescanPhysicalDrives : public Schema::VisitorArrayController, public Core::DeviceOperation {
public:
    WriteRescanPhysicalDrives() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}
    ~WriteRescanPhysicalDrives() override = default;

    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    // The resume is sent whatever the pause answered, so the controller is
    // never left paused. Success when both commands succeeded; otherwise the
    // status and details of the first that failed.
    Core::OperationReturn visit(Core::Device& device, BMICDevice& bmic);

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // The answer of FilterOFAStatus, strict: refused during an online
    // firmware activation, even one only pending initiation.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
