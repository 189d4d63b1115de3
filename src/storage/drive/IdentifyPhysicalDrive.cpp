#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/PhysicalDriveCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "storage/devices/drives/PhysicalDrive.h"

namespace Schema {

Core::OperationReturn PhysicalDrive::identifyPhysicalDrive(DevicePtr, BMICDevice& sender, unsigned short driveNumber,
                                                           IdentifyData& data)
{
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> command(driveNumber);
    // Starts as a success so that the command is always sent; a failed send
    // (one that reached no controller included) publishes its status and
    // details.
    Core::OperationReturn result;
    DeviceCommandReturn::executeCommand(command, sender, result);
    data = command.buffer();
    return result;
}

} // namespace Schema
