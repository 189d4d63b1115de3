#pragma once

// One controller read whose sub-command N travels in the CDB parameter
// (encryption 1Eh, managed self-encrypting drives E8h), sent on a result of
// its own, its failure recorded.

#include "command/controller/SenseControllerCommand.h"
#include "command/controller/SubCommandClasses.h"
#include "command/sending/DeviceCommandReturn.h"
#include "core/operations/OperationReturn.h"
#include "storage/controller/ControllerInfoSupport.h"
#include "storage/devices/RecordFindingFailure.h"
#include "storage/devices/controllers/ArrayController.h"

namespace Operations::ControllerInfo {

// The read on a result of its own, whatever other reads answered: true,
// with the reply, when it answered. A failure is one of the controller's
// finding failures, as `structure`'s (the diagnostic dump, which does not
// send the read, shows its record); an answer forgets an earlier one.
template <class Trait, unsigned N>
bool readRecordedSubCommand(Schema::ArrayController& controller, char const* structure,
                            typename Trait::Structure& reply)
{
    SubCommandClass<SenseControllerCommand<Trait>, Trait, N> command;
    Core::OperationReturn result;
    if (!DeviceCommandReturn::executeCommand(command, controller, result)) {
        Storage::recordFindingFailure(controller, structure, "", Storage::FailureOfCommand(command));
        return false;
    }
    Storage::forgetFindingFailure(controller, structure, "");
    reply = structureOf(command.buffer());
    return true;
}

} // namespace Operations::ControllerInfo
