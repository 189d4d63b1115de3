#pragma once

// Runs one device command on behalf of an operation and records its failure
// in the operation's result, in one fixed vocabulary that operations read
// back as text: the low-level status, or the command status with the SCSI
// status, sense key, ASC and ASCQ (or the NVMe status), and a status text
// under ATTR_NAME_STATUS. Numbers are decimal text without leading zeros.
//
// A result that already reports a failure is never overwritten: the command
// is not sent at all, so a sequence of commands on one result keeps the
// details of its first failure.

#include <concepts>
#include <cstdint>
#include <string>

#include "command/nvme/NVMECommand.h"
#include "command/scsi/SCSIStatus.h"
#include "core/operations/OperationReturn.h"

class DeviceCommandReturn {
public:
    DeviceCommandReturn() = delete;

    // A controller (BMIC) or SCSI command: the command's send operator runs
    // with `device`, which converts to the sender the operator takes (a
    // controller's own sender, the forwarding sender of a device below a
    // controller, a device's own SCSI path, or the sender itself).
    //
    // True when nothing was sent because `result` already reported a
    // failure, or when the send succeeded; nothing is published then. After
    // a failed send: the low-level status when it is not 0, else the command
    // status, SCSI status, sense key, ASC and ASCQ (zeros included); then
    // ATTR_NAME_STATUS = the command's status description (the failure text
    // when it has none; for a short answer always the failure text). A failed
    // send that recorded no status at all (the sender reached no device) and
    // was no short answer is a communication error. True only when the
    // published status is ATTR_VALUE_STATUS_SUCCESS.
    template <class Command, class Device>
        requires std::derived_from<Command, SCSIStatus>
    static bool executeCommand(Command& command, Device& device, Core::OperationReturn& result)
    {
        return !result || command(device) || PublishFailure(command, result);
    }

    // An NVMe admin command, handed over as an NVMECommand. The same steps;
    // a failed send with low-level status 0 publishes the NVMe status word
    // as both the command status and ATTR_NAME_NVME_COMMAND_STATUS, and
    // always ends in ATTR_VALUE_STATUS_FAILURE.
    template <class Device>
    static bool executeCommand(NVMECommand& command, Device& device, Core::OperationReturn& result)
    {
        return !result || command(device) || PublishFailure(command, result);
    }

    // Records ATTR_NAME_STATUS = `status` and ATTR_NAME_ARGUMENT_NAME =
    // `argumentName`, replacing earlier values; a null or empty text leaves
    // its attribute as it was.
    static void ArgumentProblem(char const* status, char const* argumentName, Core::OperationReturn& result);

private:
    enum Detail { LOW_LEVEL_STATUS, COMMAND_STATUS, SCSI_STATUS, SENSE_KEY, ASC, ASCQ, NVME_STATUS };

    // What a failed send leaves in `result`, read through the status
    // interface alone (one body for every command type); the answer of
    // executeCommand.
    static bool PublishFailure(SCSIStatus const& command, Core::OperationReturn& result);
    static bool PublishFailure(NVMECommand const& command, Core::OperationReturn& result);
    static void PublishSigned(Core::OperationReturn& result, Detail detail, std::int32_t value);
    static void PublishUnsigned(Core::OperationReturn& result, Detail detail, std::uint32_t value);
    // Publishes the status text (the description when there is one, else
    // ATTR_VALUE_STATUS_FAILURE); true when it is ATTR_VALUE_STATUS_SUCCESS.
    static bool PublishStatus(Core::OperationReturn& result, bool hasDescription, char const* description);
};
