#pragma once

// How a read of a device ended, for the readers that must tell an answer
// that never came from the device's word that it has no such command, page
// or log: what a refused read would tell is the device's answer (it has
// none), what a failed one would tell is unknown.

#include "command/ata/ATACommand.h"
#include "command/scsi/SCSIStatus.h"

enum class ReadOutcome { ANSWERED, REFUSED, FAILED };

// A SCSI command that did not answer: refused when it ended in CHECK
// CONDITION with ILLEGAL REQUEST, else failed.
ReadOutcome OutcomeOf(bool answered, SCSIStatus const& command);

// An ATA command that did not answer: refused when the drive aborted it
// (ABRT) or the layer translating it answered ILLEGAL REQUEST (no such
// command or log), else failed.
ReadOutcome OutcomeOf(bool answered, ATACommand const& command);
