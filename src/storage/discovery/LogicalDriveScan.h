#pragma once

#include <cstdint>

#include "command/BMICDevice.h"
#include "command/BmicCommandCatalogue.h"
#include "command/ControllerStructures.h"
#include "command/DeviceCommandReturn.h"
#include "command/LogicalDriveCommand.h"
#include "common/CopyPtr.h"
#include "core/OperationReturn.h"

// The walk over a controller's configured logical drives that array and
// physical drive discovery share.
namespace LogicalDriveScan {

using Configuration = SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait>;
using Status = SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait>;

// The number of logical drives the controller reports configured: the
// identify data's bConfiguredLogicalDrives, or its wExtendedLogicalUnitCount
// when that byte is FFh.
inline std::uint32_t configuredLogicalDrives(Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify)
{
    _IDENTIFY_CONTROLLER const& data = *identify.get();
    return data.bConfiguredLogicalDrives == 0xFF ? data.wExtendedLogicalUnitCount : data.bConfiguredLogicalDrives;
}

// Reads the configuration (50h) and then the status (12h) of logical drive
// 0, 1, ... and hands both to `take(number, configuration, status)`, which
// answers whether a logical drive was found at that number. Goes on while
// `result` is success, the number is below the controller's logical unit
// count and fewer than the configured number have been found; a failed
// read (its failure left in `result`) or one that `take` leaves in
// `result` ends it.
template <class Take>
void forEachLogicalDrive(BMICDevice& bmic, Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                         Core::OperationReturn& result, Take take)
{
    std::uint32_t const configured = configuredLogicalDrives(identify);
    std::uint32_t found = 0;
    for (std::uint32_t number = 0; result && number < bmic.maxLogicalUnits() && found < configured; ++number) {
        auto const drive = static_cast<std::uint16_t>(number);
        Configuration configuration(drive);
        Status status(drive);
        if (!DeviceCommandReturn::executeCommand(configuration, bmic, result) ||
            !DeviceCommandReturn::executeCommand(status, bmic, result)) {
            return;
        }
        if (take(drive, configuration, status)) {
            ++found;
        }
    }
}

} // namespace LogicalDriveScan
