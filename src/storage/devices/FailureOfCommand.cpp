/*
 * Copies the outcome of a sent command into the plain failure record that findings keep. The class
 * of the command, found at run time, decides which fields can be filled beyond the two statuses
 * every command has.
 */
#include "storage/devices/FailureOfCommand.h"

#include <utility>

#include "command/ata/ATACommand.h"
#include "command/scsi/SCSIStatus.h"

namespace Storage {

FindingFailures::Failure FailureOfCommand(CommandStatus const& command)
{
    // The zeros stand for fields a command may not have, so a command that is neither SCSI nor ATA
    // keeps them.
    FindingFailures::Failure failure{command.i32LowLevelStatus(), command.wCommandStatus(), 0, 0, 0, 0};
    if (auto const* scsi = dynamic_cast<SCSIStatus const*>(&command)) {
        failure.scsiStatus = scsi->bScsiStatus();
        failure.senseKey = scsi->bSenseKey();
        failure.asc = scsi->bASC();
        failure.ascq = scsi->bASCQ();
        failure.bytesReceived = scsi->dwBytesReceived();
        failure.bytesNeeded = scsi->dwBytesNeeded();
    } else if (auto const* ata = dynamic_cast<ATACommand const*>(&command)) {
        // Only the status and the byte counts are taken here; the sense fields stay as they were
        // set above.
        failure.scsiStatus = ata->Request().scsiStatus;
        failure.bytesReceived = ata->dwBytesReceived();
        failure.bytesNeeded = ata->dwBytesNeeded();
    }
    return failure;
}

FindingFailures::Failure FailureOfCommand(CommandStatus const& command, std::string implausible)
{
    // Starts from the same fields, so the two overloads differ only in the implausible text.
    FindingFailures::Failure failure = FailureOfCommand(command);
    failure.implausible = std::move(implausible);
    return failure;
}

} // namespace Storage
