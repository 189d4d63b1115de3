#pragma once

// One controller read whose sub-command N travels in the CDB parameter
// (encryption 1Eh, managed self-encrypting drives E8h), sent against a
// result the caller keeps: nothing is sent once that result holds a
// failure, so reads sharing one result stop at the first failure.

#include "command/controller/SenseControllerCommand.h"
#include "command/controller/SubCommandClasses.h"
#include "command/sending/DeviceCommandReturn.h"
#include "core/operations/OperationReturn.h"
#include "storage/controller/ControllerInfoSupport.h"
#include "storage/devices/controllers/ArrayController.h"

namespace Operations::ControllerInfo {

// True, with the reply, when the read succeeded and answered.
template <class Trait, unsigned N>
bool readSubCommand(Schema::ArrayController& controller, Core::OperationReturn& result,
                    typename Trait::Structure& reply)
{
    SubCommandClass<SenseControllerCommand<Trait>, Trait, N> command;
    DeviceCommandReturn::executeCommand(command, controller, result);
    if (!result || command.buffer().get() == nullptr) {
        return false;
    }
    reply = structureOf(command.buffer());
    return true;
}

} // namespace Operations::ControllerInfo
