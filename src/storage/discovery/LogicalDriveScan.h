#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command/controller/BMICDevice.h"
#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/LogicalDriveCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/structures/ControllerStructures.h"
#include "common/containers/CopyPtr.h"
#include "core/operations/OperationReturn.h"
#include "core/tree/Device.h"
#include "storage/devices/RecordFindingFailure.h"
#include "storage/discovery/ConfigurationUnread.h"
#include "storage/discovery/PlausibleConfiguration.h"

// The walk over a controller's configured logical drives that array and
// physical drive discovery and the controller information read share.
namespace LogicalDriveScan {

using Configuration = SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait>;
using Status = SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait>;
using OriginalConfiguration = SenseLogicalDriveCommand<SenseOriginalLogicalDriveConfigurationTrait>;

// The number of logical drives the controller reports configured: the
// identify data's bConfiguredLogicalDrives, or its wExtendedLogicalUnitCount
// when that byte is FFh.
inline std::uint32_t configuredLogicalDrives(Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify)
{
    _IDENTIFY_CONTROLLER const& data = *identify.get();
    return data.bConfiguredLogicalDrives == 0xFF ? data.wExtendedLogicalUnitCount : data.bConfiguredLogicalDrives;
}

// The first failure of the reads that do not end a scan, for its result
// once the scan is done.
class FirstFailure {
public:
    void keep(Core::OperationReturn const& failure)
    {
        if (!m_failed) {
            m_failure = failure;
            m_failed = true;
        }
    }
    bool any() const { return m_failed; }
    // Leaves the failure kept in `result` unless `result` holds one already.
    void into(Core::OperationReturn& result) const
    {
        if (m_failed && result) {
            result = m_failure;
        }
    }

private:
    Core::OperationReturn m_failure;
    bool m_failed = false;
};

// Sends `command`, a read of logical drive `number`'s configuration (50h,
// or its original configuration, 55h, which fills the same structure):
// true when it answered with what can be a configuration. Else the failure
// is kept in `failure` (an answer that cannot be one fails no result: the
// command succeeded) and recorded under `structure` in the finding failures
// of the controller at or above `bmic`, with what is wrong with an answer
// that cannot be one; an answer clears the record.
template <class Command>
bool readConfigurationOf(BMICDevice& bmic, Command& command, std::uint16_t number, char const* structure,
                         FirstFailure& failure)
{
    Core::OperationReturn result;
    bool const read = DeviceCommandReturn::executeCommand(command, bmic, result);
    std::string const implausible =
        read ? PlausibleConfiguration::implausibility(command.buffer(), bmic) : std::string();
    bool const plausible = read && implausible.empty();
    if (!read) {
        failure.keep(result);
    }
    if (auto* const owner = dynamic_cast<Core::Device*>(&bmic); owner != nullptr) {
        std::string const unit = "Logical Drive " + std::to_string(number + 1);
        if (plausible) {
            Storage::forgetFindingFailure(*owner, structure, unit);
        } else {
            Storage::recordFindingFailure(*owner, structure, unit, Storage::FailureOfCommand(command, implausible));
        }
    }
    return plausible;
}

// Sends `original` (the original configuration, 55h, of the logical drive
// it names), under a record of its own: readConfigurationOf.
inline bool readOriginalConfiguration(BMICDevice& bmic, OriginalConfiguration& original, FirstFailure& failure)
{
    return readConfigurationOf(bmic, original, original.LogicalDriveNumber(), "ORIGINAL_LOGICAL_DRIVE_CONFIG",
                               failure);
}

// The one walk over a controller's configured logical drives, which
// discovery's scans and the controller information read all take, so that
// they read the same numbers and stop at the same one. Sends the
// configuration (50h) of logical drive 0, 1, ... and hands
// `visit(number, configuration)` each number that holds a configured
// logical drive, or whose configuration could not be read, in ascending
// order, until `visit` answers false. Goes on while the number is below the
// controller's logical unit count and fewer than `configured`
// configurations naming drives have been read; answers how many were.
// A number whose configuration names no drive holds no logical drive: it is
// passed over, and the command cache forgets its answer (so a controller
// claiming far more logical drives than it holds costs reads, not memory)
// but remembers that it did: a later walk of the same report passes over
// that number unsent (a number between configured logical drives is read
// once, like the others).
// A number whose configuration cannot be read, or whose answer cannot be a
// configuration (PlausibleConfiguration.h), is handed over all the same,
// with a null `configuration`. What it holds is unknown: one of the
// configured logical drives, or none (a deleted one's number). So it does
// not count: while such numbers leave the walk short of `configured`, it
// reads on, at most to the last logical unit, each number past them one
// send a report (those without a logical drive are remembered as above).
// Its failure goes to the finding failures of the controller at or above
// `bmic` (a configuration that answers clears it), an answer that cannot be
// one recorded with the status of its send and what is wrong with it, and a
// failed send is kept in `failure` (an answer that cannot be one fails
// nothing: the command itself succeeded).
template <class Visit>
std::uint32_t forEachConfiguredLogicalDrive(BMICDevice& bmic, std::uint32_t configured, FirstFailure& failure,
                                            Visit visit)
{
    std::uint32_t read = 0;
    for (std::uint32_t number = 0; number < bmic.maxLogicalUnits() && read < configured; ++number) {
        auto const drive = static_cast<std::uint16_t>(number);
        Configuration configuration(drive);
        if (bmic.answerForgotten(configuration)) {
            continue;
        }
        bool const plausible = readConfigurationOf(bmic, configuration, drive, CONFIGURATION_STRUCTURE, failure);
        if (plausible && configuration.buffer().get()->wAssignedDrives == 0) {
            bmic.forgetAnswer(configuration);
            continue;
        }
        if (plausible) {
            ++read;
        }
        if (!visit(drive, plausible ? &configuration : nullptr)) {
            break;
        }
    }
    return read;
}

// The numbers of a scan whose configuration could not be read.
struct Unread {
    std::vector<std::uint16_t> numbers;
    // Each of them holds one of the configured logical drives: the scan
    // read on to the controller's last logical unit, every other number
    // answered, and the controller counts more configured logical drives
    // than were read by exactly their number. Otherwise any of them may
    // hold none.
    bool eachConfigured = false;
};

// Discovery's scan: the walk above, with the status (12h) of each
// configured logical drive whose configuration was read; hands both to
// `take(number, configuration, status)`. Sends nothing when `result`
// already holds a failure.
// No failed read ends the scan: on a sick controller one failing logical
// drive would otherwise hide every other one and their drives. The numbers
// whose configuration went unread are the answer: what they hold is
// unknown, so any drive no logical drive that was read names may belong to
// one of them. A failed status read leaves `status` null for `take`: the
// configuration still says which drives the logical drive holds. The first
// failed send is left in `result` when the scan ends.
template <class Take>
Unread forEachLogicalDrive(BMICDevice& bmic, Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                           Core::OperationReturn& result, Take take)
{
    Unread unread;
    if (!result) {
        return unread;
    }
    FirstFailure failure;
    std::uint32_t const configured = configuredLogicalDrives(identify);
    std::uint32_t const read = forEachConfiguredLogicalDrive(
        bmic, configured, failure, [&](std::uint16_t drive, Configuration const* configuration) {
            if (configuration == nullptr) {
                unread.numbers.push_back(drive);
                return true;
            }
            Status status(drive);
            Core::OperationReturn statusResult;
            bool const statusRead = DeviceCommandReturn::executeCommand(status, bmic, statusResult);
            if (!statusRead) {
                failure.keep(statusResult);
            }
            take(drive, *configuration, statusRead ? &status : nullptr);
            return true;
        });
    // Short of the count, the walk went on to the last logical unit.
    unread.eachConfigured = read < configured && configured - read == unread.numbers.size();
    failure.into(result);
    return unread;
}

} // namespace LogicalDriveScan
