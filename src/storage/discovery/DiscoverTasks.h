#pragma once

#include <string>

#include "command/controller/BMICDevice.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "core/tree/Device.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/discovery/DiscoverOperation.h"

namespace Operations {

// Lists a controller's surface scan as a task (OPERATION_DISCOVER_TASKS,
// activation rule; attached to controllers only by name): one
// Schema::Tasks named "SurfaceScan" with ATTR_NAME_TASK_NAME,
// ATTR_NAME_TASK_TYPE and, when the surface status read (70h) succeeds,
// ATTR_NAME_TASK_STATUS (running for a non-zero surface delay, else
// stopped). The task is handed over whether or not the read succeeded; the
// result is always success and carries no failure details.
class DiscoverTasks : public Schema::VisitorArrayController, public ActivationRuleDiscoverOperation {
public:
    DiscoverTasks() = default;
    ~DiscoverTasks() override = default;

    using Core::VisitorDevice::visit;
    // discover(controller, controller, controller).
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    std::string nameImpl() const override;

    // DiscoverSurfaceScan on an array controller; nothing on any other device.
    Core::OperationReturn discover(Core::Device& device, BMICDevice& bmic, ConcreteSCSIDevice& scsi);

    // Builds and hands over the surface-scan task of the controller.
    void DiscoverSurfaceScan(Core::Device& device, BMICDevice& bmic, ConcreteSCSIDevice& scsi);
};

} // namespace Operations
