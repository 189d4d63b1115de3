#pragma once

#include <cstdint>
#include <string>

#include "command/controller/BMICDevice.h"
#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/LogicalDriveCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/structures/ControllerStructures.h"
#include "common/containers/CopyPtr.h"
#include "core/operations/OperationReturn.h"
#include "core/tree/Device.h"
#include "storage/devices/RecordFindingFailure.h"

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
// answers whether a logical drive was found at that number (the command
// cache forgets both answers where none was, so a controller claiming far
// more logical drives than it holds costs reads, not memory). Goes on while
// `result` is success, the number is below the controller's logical unit
// count and fewer than the configured number have been found.
// A failed configuration read (its failure left in `result`), or a failure
// `take` leaves in `result`, ends the scan: the roles of the drives are then
// unknown and the answer is false. A failed status read does not: the
// configuration still says which drives the logical drive holds, so `take`
// gets it with `status` null and the scan goes on; the first such failure
// is left in `result` when the scan ends. The answer is then true, as when
// every read succeeded.
template <class Take>
bool forEachLogicalDrive(BMICDevice& bmic, Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                         Core::OperationReturn& result, Take take)
{
    std::uint32_t const configured = configuredLogicalDrives(identify);
    std::uint32_t found = 0;
    Core::OperationReturn statusFailure;
    for (std::uint32_t number = 0; result && number < bmic.maxLogicalUnits() && found < configured; ++number) {
        auto const drive = static_cast<std::uint16_t>(number);
        Configuration configuration(drive);
        // While a configuration does not answer, the logical drives from
        // there on stay out of the report: their controller keeps the failure.
        auto* const owner = dynamic_cast<Core::Device*>(&bmic);
        std::string const unit = "Logical Drive " + std::to_string(number + 1);
        if (!DeviceCommandReturn::executeCommand(configuration, bmic, result)) {
            if (owner != nullptr) {
                Storage::recordFindingFailure(*owner, "LOGICAL_DRIVE_CONFIG", unit, Storage::FailureOfCommand(configuration));
            }
            return false;
        }
        if (owner != nullptr) {
            Storage::forgetFindingFailure(*owner, "LOGICAL_DRIVE_CONFIG", unit);
        }
        Status status(drive);
        Core::OperationReturn statusResult;
        bool const statusRead = DeviceCommandReturn::executeCommand(status, bmic, statusResult);
        if (!statusRead && statusFailure) {
            statusFailure = statusResult;
        }
        if (take(drive, configuration, statusRead ? &status : nullptr)) {
            ++found;
        } else {
            // Nothing found there: the cache keeps no copy of what it answered.
            bmic.forgetAnswer(configuration);
            bmic.forgetAnswer(status);
        }
    }
    if (!result) {
        return false;
    }
    if (!statusFailure) {
        result = statusFailure;
    }
    return true;
}

} // namespace LogicalDriveScan
