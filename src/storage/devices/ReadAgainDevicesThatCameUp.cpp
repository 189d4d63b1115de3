#include "storage/devices/ReadAgainDevicesThatCameUp.h"

#include <optional>

#include "command/controller/SenseControllerCommand.h"
#include "command/controller/LogicalDriveCommand.h"
#include "command/sending/DeviceReadiness.h"
#include "storage/devices/DeviceNotReady.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "core/tree/DeviceAssociation.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;
using Kind = DeviceReadiness::Unit::Kind;
namespace PD = Interface::StorageMod::PhysicalDrive;

// The read that shows the device as it is.
char const* readOf(Kind kind)
{
    switch (kind) {
    case Kind::Controller: return Interface::StorageMod::ArrayController::OPERATION_READ_ARRAY_CONTROLLER_INFO;
    case Kind::LogicalDrive: return Interface::StorageMod::LogicalDrive::OPERATION_READ_LOGICAL_DRIVE_INFO;
    case Kind::PhysicalDrive: return Interface::StorageMod::PhysicalDrive::OPERATION_READ_PHYSICAL_DRIVE_INFO;
    }
    return nullptr;
}

// The one question a device still not ready is asked; its answer, when
// good data, drops the device's not-ready record. A logical drive's or a
// controller's is sent past the command cache: a good answer the cache
// kept before would tell nothing.
void ask(Core::Device& device, Kind kind)
{
    switch (kind) {
    case Kind::Controller:
        if (auto* controller = dynamic_cast<Schema::ArrayController*>(&device)) {
            SenseControllerCommand<IdentifyControllerTrait> identify;
            identify.PassThrough(true);
            identify(*controller);
        }
        break;
    case Kind::LogicalDrive:
        if (auto* logical = dynamic_cast<Schema::LogicalDrive*>(&device)) {
            SenseLogicalDriveCommand<IdentifyLogicalDriveTrait> identify(logical->logicalDriveNumber());
            identify.PassThrough(true);
            identify(*logical);
        }
        break;
    case Kind::PhysicalDrive:
        if (auto* drive = dynamic_cast<Schema::PhysicalDrive*>(&device)) {
            Schema::PhysicalDrive::IdentifyData ignored;
            Schema::PhysicalDrive::identifyPhysicalDrive(device.getDevicePtr(), *drive, drive->physicalDriveNumber(),
                                                         ignored);
        }
        break;
    }
}

void perform(Core::Device& device, char const* read)
{
    if (read != nullptr && device.hasOperation(read)) {
        device.perform(device.getOperation(read));
    }
}

// Answers the devices read again besides it: a drive's arrays.
std::vector<DevicePtr> readAgain(Core::Device& device, DeviceReadiness::Unit const& unit)
{
    perform(device, readOf(unit.kind));
    std::vector<DevicePtr> found;
    if (unit.kind != Kind::PhysicalDrive || !device.hasAssociation(PD::ASSOCIATION_DATA_DRIVE)) {
        return found;
    }
    // What the arrays it is a data drive of have in common went unknown
    // with its identify: each is read again too.
    Common::shared_ptr<Core::DeviceAssociation> const arrays = device.getAssociation(PD::ASSOCIATION_DATA_DRIVE);
    if (!arrays) {
        return found;
    }
    for (auto it = arrays->beginDevice(); it != arrays->endDevice(); ++it) {
        found.push_back(*it);
    }
    for (DevicePtr const& array : found) {
        if (array) {
            perform(*array, Interface::StorageMod::Array::OPERATION_READ_ARRAY_INFO);
        }
    }
    return found;
}

// Calls visit(device, unit) for every device of the subtree that has a
// readiness of its own, the top first, each before the devices below it.
template <class Visit>
void forEachUnit(DevicePtr const& device, Visit const& visit)
{
    if (!device) {
        return;
    }
    if (std::optional<DeviceReadiness::Unit> const unit = ReadinessUnit(*device)) {
        visit(*device, *unit);
    }
    for (DevicePtr const& child : device->childSnapshot()) {
        forEachUnit(child, visit);
    }
}

} // namespace

void ReadAgainDevicesThatCameUp(DevicePtr const& top)
{
    forEachUnit(top, [](Core::Device& device, DeviceReadiness::Unit const& unit) {
        if (!DeviceReadiness::FoundNotReady(unit)) {
            return;
        }
        if (DeviceReadiness::NotReady(unit)) {
            ask(device, unit.kind);
            if (DeviceReadiness::NotReady(unit)) {
                DeviceReadiness::ReadWhileNotReady(unit);
                return;
            }
        }
        readAgain(device, unit);
        // Not ready again in that read: left as so read, until it answers.
        if (DeviceReadiness::NotReady(unit)) {
            DeviceReadiness::ReadWhileNotReady(unit);
        }
    });
}

std::vector<DevicePtr> ReadAgainDevicesThatCameUpLate(DevicePtr const& top)
{
    std::vector<DevicePtr> readAgainNow;
    if (!DeviceReadiness::AnyCameUpSinceRead()) {
        return readAgainNow;
    }
    forEachUnit(top, [&readAgainNow](Core::Device& device, DeviceReadiness::Unit const& unit) {
        if (DeviceReadiness::CameUpSinceRead(unit)) {
            std::vector<DevicePtr> const alsoRead = readAgain(device, unit);
            readAgainNow.push_back(device.getDevicePtr());
            readAgainNow.insert(readAgainNow.end(), alsoRead.begin(), alsoRead.end());
        }
    });
    return readAgainNow;
}
