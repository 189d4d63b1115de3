#include "storage/devices/ReadAgainDrivesThatCameUp.h"

#include "command/sending/DeviceReadiness.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceFinder.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;

} // namespace

void ReadAgainDrivesThatCameUp(Common::shared_ptr<Core::Device> const& top)
{
    if (!top) {
        return;
    }
    Core::DeviceFinder::DeviceList drives;
    Core::DeviceFinder finder(top);
    finder.AddAttribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
    finder.find(drives, Core::DeviceFinder::DOWN);
    for (Common::shared_ptr<Core::Device> const& device : drives) {
        auto* drive = dynamic_cast<Schema::PhysicalDrive*>(device.get());
        if (drive == nullptr) {
            continue;
        }
        DeviceReadiness::Unit const unit{drive->readinessKey(), DeviceReadiness::Unit::Kind::PhysicalDrive,
                                         drive->physicalDriveNumber()};
        if (!DeviceReadiness::FoundNotReady(unit)) {
            continue;
        }
        if (DeviceReadiness::NotReady(unit)) {
            // Good data from the drive itself drops its not-ready record.
            Schema::PhysicalDrive::IdentifyData ignored;
            Schema::PhysicalDrive::identifyPhysicalDrive(device, *drive, drive->physicalDriveNumber(), ignored);
            if (DeviceReadiness::NotReady(unit)) {
                continue;
            }
        }
        if (drive->hasOperation(PD::OPERATION_READ_PHYSICAL_DRIVE_INFO)) {
            drive->perform(drive->getOperation(PD::OPERATION_READ_PHYSICAL_DRIVE_INFO));
        }
    }
}
