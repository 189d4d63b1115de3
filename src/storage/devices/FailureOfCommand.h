#pragma once

#include <string>

#include "command/sending/CommandStatus.h"
#include "storage/devices/FindingFailures.h"

namespace Storage {

// The failure fields of a command's last send: its low-level and command
// status (an NVMe command's completion status), and for a SCSI command
// (also one an adapter carries) its SCSI status and sense; for an ATA
// command carried as SCSI, the SCSI status of the carrying command; for a
// short answer, the bytes that came and those a whole answer holds.
FindingFailures::Failure FailureOfCommand(CommandStatus const& command);

// The same for a command that succeeded with an answer that cannot be what
// it asked (`implausible`: what is wrong with the answer).
FindingFailures::Failure FailureOfCommand(CommandStatus const& command, std::string implausible);

} // namespace Storage
