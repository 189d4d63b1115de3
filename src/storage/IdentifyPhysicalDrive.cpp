#include "command/BmicCommandCatalogue.h"
#include "command/PhysicalDriveCommand.h"
#include "command/SCSIStatus.h"
#include "storage/PhysicalDrive.h"

namespace Schema {

Core::OperationReturn PhysicalDrive::identifyPhysicalDrive(DevicePtr, BMICDevice& sender, unsigned short driveNumber,
                                                           IdentifyData& data)
{
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> command(driveNumber);
    Core::OperationReturn result;
    if (!command(sender)) {
        // A send that failed without any status to describe it (no path to a
        // controller) still fails.
        std::string status = command.statusDescription();
        if (status == SCSIStatus::DEFAULT_SUCCESS) {
            status = SCSIStatus::DEFAULT_COMMUNICATION_ERROR;
        }
        result = Core::OperationReturn(status);
    }
    data = command.buffer();
    return result;
}

} // namespace Schema
