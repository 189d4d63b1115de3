#pragma once

// Hands a failed command met while finding units (or while reading what a
// controller reports of itself) to the array controller that owns them, for
// its diagnostic dump (FindingFailures.h).

#include <string>

#include "command/scsi/SCSIStatus.h"
#include "core/operations/OperationReturn.h"
#include "core/tree/Device.h"
#include "storage/devices/FailureOfCommand.h"
#include "storage/devices/FindingFailures.h"
#include "sysmod/discovery/DiscoveryFailures.h"

namespace Schema {
class ArrayController;
}

namespace Storage {

// The status fields a failed send left in an operation's result
// (DeviceCommandReturn); a field the result lacks reads 0.
FindingFailures::Failure failureOf(Core::OperationReturn const& result);

// The status fields of a failure sysmod's discovery noted against a node,
// its sense bytes decoded.
FindingFailures::Failure failureOf(Interface::SysMod::Discovery::DiscoveryFailure const& noted);

// Adds the failure to the finding failures of the array controller at or
// above `device` (the device itself first); nothing when there is none.
// `dumpReadsItself`: the diagnostic dump sends the same command and records
// its failure itself (FindingFailures::Entry).
void recordFindingFailure(Core::Device& device, std::string structure, std::string unit,
                          FindingFailures::Failure const& failure, bool dumpReadsItself = false);

// Removes the entry of that structure and unit from the finding failures of
// the array controller at or above `device`: the command answered when it
// was sent again. Nothing when there is none.
void forgetFindingFailure(Core::Device& device, std::string const& structure, std::string const& unit);

// Adds what discovery's own commands to the controller's node left failed
// (its serial number inquiry, its unit reports: sysmod's DiscoveryFailures)
// to the controller's finding failures, as the controller's own.
void takeNodeDiscoveryFailures(Schema::ArrayController& controller);

}  // namespace Storage
