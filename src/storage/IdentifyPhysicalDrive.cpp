#include "command/BmicCommandCatalogue.h"
#include "command/PhysicalDriveCommand.h"
#include "storage/PhysicalDrive.h"

namespace Schema {

Core::OperationReturn PhysicalDrive::identifyPhysicalDrive(DevicePtr, BMICDevice& sender, unsigned short driveNumber,
                                                           IdentifyData& data)
{
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> command(driveNumber);
    Core::OperationReturn result;
    if (!command(sender)) {
        result = Core::OperationReturn(command.statusDescription());
    }
    data = command.buffer();
    return result;
}

} // namespace Schema
