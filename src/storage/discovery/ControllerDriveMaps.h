#pragma once

#include <cstddef>

#include "command/controller/BMICDevice.h"
#include "command/structures/ControllerStructures.h"
#include "command/structures/DriveMapTemplates.h"
#include "command/structures/PhysicalDriveMap.h"
#include "common/containers/CopyPtr.h"

// The physical-drive maps discovery reads out of controller structures:
// the 16-byte member on a controller with at most 128 physical units, else
// the extended map its offset member names, (units + 7) / 8 bytes. A map
// that does not lie wholly inside the structure reads as no drive.
namespace ControllerDriveMaps {

template <class S, std::size_t Legacy, std::size_t Big, std::size_t Extended>
using Map = PhysicalDriveDriveMapTemplate3<Common::copy_ptr<S>, Legacy, 4, Big, 16, Extended, 2>;

using DrivePresent = Map<_IDENTIFY_CONTROLLER, offsetof(_IDENTIFY_CONTROLLER, dwDrivePresentMap),
                         offsetof(_IDENTIFY_CONTROLLER, pbBigDrivePresentMap),
                         offsetof(_IDENTIFY_CONTROLLER, wOffsetToExtendedDrivePresentMap)>;
using NonDisk = Map<_IDENTIFY_CONTROLLER, offsetof(_IDENTIFY_CONTROLLER, dwNonDiskMap),
                    offsetof(_IDENTIFY_CONTROLLER, pbBigNonDiskMap),
                    offsetof(_IDENTIFY_CONTROLLER, wOffsetToExtendedNonDiskMap)>;
using DriveAssignment = Map<_LOGICAL_DRIVE_CONFIG, offsetof(_LOGICAL_DRIVE_CONFIG, dwDriveAssignmentMap),
                            offsetof(_LOGICAL_DRIVE_CONFIG, pbBigDriveAssignmentMap),
                            offsetof(_LOGICAL_DRIVE_CONFIG, wOffsetToExtendedDriveAssignmentMap)>;
using SpareAssignment = Map<_LOGICAL_DRIVE_CONFIG, offsetof(_LOGICAL_DRIVE_CONFIG, dwSpareAssignmentMap),
                            offsetof(_LOGICAL_DRIVE_CONFIG, pbBigSpareAssignmentMap),
                            offsetof(_LOGICAL_DRIVE_CONFIG, wOffsetToExtendedSpareAssignmentMap)>;
using ActiveSpare = Map<_LOGICAL_DRIVE_STATUS, offsetof(_LOGICAL_DRIVE_STATUS, dwActiveSpareMap),
                        offsetof(_LOGICAL_DRIVE_STATUS, pbBigActiveSpareMap),
                        offsetof(_LOGICAL_DRIVE_STATUS, wOffsetToExtendedActiveSpareMap)>;
using DriveFailure = Map<_LOGICAL_DRIVE_STATUS, offsetof(_LOGICAL_DRIVE_STATUS, dwDriveFailureMap),
                         offsetof(_LOGICAL_DRIVE_STATUS, pbBigDriveFailureMap),
                         offsetof(_LOGICAL_DRIVE_STATUS, wOffsetToExtendedDriveFailureMap)>;
using InstalledDrive = Map<_SENSE_BUS_PARAMETERS, offsetof(_SENSE_BUS_PARAMETERS, dwInstalledDriveMap),
                           offsetof(_SENSE_BUS_PARAMETERS, pbBigInstalledDriveMap),
                           offsetof(_SENSE_BUS_PARAMETERS, wOffsetToExtendedInstalledDriveMap)>;

// The map M of the structure as a map of the controller's length (every
// map of one controller has the same length).
template <class M, class S>
PhysicalDriveMap read(Common::copy_ptr<S> const& structure, BMICDevice const& device)
{
    PhysicalDriveMap map(device);
    map.orWith(M(structure, device));
    return map;
}

} // namespace ControllerDriveMaps
