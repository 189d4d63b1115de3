/*
 * Represents a controller's surface scan as a child task, whose status comes from one read of the
 * controller. visit passes the controller in all three roles: parent, command sender and source of
 * the SCSI handle. discover checks the type and DiscoverSurfaceScan builds the task.
 */
#include "storage/discovery/DiscoverTasks.h"

#include "command/controller/BmicCommandCatalogue.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/controller/SenseControllerCommand.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/Tasks.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/TasksVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace TK = Interface::StorageMod::Tasks;

// Serves both as the identity given to the Tasks constructor and as the published task name.
char const SURFACE_SCAN[] = "SurfaceScan";

} // namespace

std::string DiscoverTasks::nameImpl() const
{
    return AC::OPERATION_DISCOVER_TASKS;
}

Core::OperationReturn DiscoverTasks::visit(Schema::ArrayController& controller)
{
    return discover(controller, controller, controller);
}

Core::OperationReturn DiscoverTasks::discover(Core::Device& device, BMICDevice& bmic, ConcreteSCSIDevice& scsi)
{
    if (device.hasAttributeAndIs(Interface::MIRTMod::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
        DiscoverSurfaceScan(device, bmic, scsi);
    }
    return Core::OperationReturn();
}

void DiscoverTasks::DiscoverSurfaceScan(Core::Device& device, BMICDevice& bmic, ConcreteSCSIDevice& scsi)
{
    // Held by a plain pointer until handOverChild at the end, so an early return in between would
    // leak it.
    auto* task = new Schema::Tasks(scsi.handle(), SURFACE_SCAN);
    publishNonEmpty(*task, TK::ATTR_NAME_TASK_NAME, Core::AttributeValue(SURFACE_SCAN));
    publishNonEmpty(*task, TK::ATTR_NAME_TASK_TYPE, Core::AttributeValue(TK::ATTR_VALUE_TASK_TYPE_SURFACE_SCAN));
    // A failed read leaves the task without a status; its details go nowhere.
    Core::OperationReturn read;
    SenseControllerCommand<SenseSurfaceStatusTrait> surface;
    if (DeviceCommandReturn::executeCommand(surface, bmic, read)) {
        // Only zero counts as stopped: a delay of 1 already reads as running.
        publishNonEmpty(*task, TK::ATTR_NAME_TASK_STATUS,
                        Core::AttributeValue(surface.buffer()->wSurfaceDelay != 0 ? TK::ATTR_VALUE_TASK_STATUS_RUNNING
                                                                                  : TK::ATTR_VALUE_TASK_STATUS_STOPPED));
    }
    // Outside the condition on purpose of order: the status, if there is one, is set before the
    // parent gets the task.
    handOverChild(device, task);
}

} // namespace Operations
