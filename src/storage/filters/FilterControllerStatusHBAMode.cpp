#include "storage/filters/FilterControllerStatusHBAMode.h"

#include "storage/controller/ControllerModes.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"

Core::FilterReturn FilterControllerStatusHBAMode::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    namespace PD = Interface::StorageMod::PhysicalDrive;
    namespace Reason = Interface::StorageMod::UnavailableOperationReason;
    Core::FilterReturn answer;
    Common::shared_ptr<Core::Device> const controller = arrayControllerFinder(device);
    if (!controller) {
        return answer;
    }
    if (ControllerModes::inHBAModeByEither(*controller)) {
        answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE;
        answer.Comment("Controller is in HBA mode, or scheduled to be in HBA mode after the next reboot");
        return answer;
    }
    if (!ControllerModes::hbaMixedModeSupported(*controller)) {
        return answer;
    }
    for (Common::shared_ptr<Core::Device> const& drive : physicalDriveFinder(controller)) {
        if (!drive->hasAttributeAndIs(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_FAILED) &&
            drive->hasAttributeAndIsFalse(PD::ATTR_NAME_DRIVE_PORTS_MATCH)) {
            answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_HAS_MISMATCHED_PORTS;
            answer.Comment("The controller has connected physical drives with mismatched port modes.");
            return answer;
        }
    }
    return answer;
}
