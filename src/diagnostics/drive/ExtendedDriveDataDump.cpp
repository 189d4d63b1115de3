// The controller's extended data of a drive (84h: SKU and part number) as
// "EXTENDED_DRIVE_DATA", where the controller and the drive say it exists.

#include "command/controller/BmicCommandCatalogue.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/controller/PhysicalDriveCommand.h"
#include "command/controller/PhysicalDriveSubCommands.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

namespace {

// bExtendedDriveDataOEMID: 1 when the controller keeps extended data of the
// drive.
constexpr std::uint64_t EXTENDED_DATA_GATE = 2608;
constexpr std::uint8_t EXTENDED_DATA_SELECTOR = 1;

}  // namespace

// Two gates come before the read: the controller's feature attribute, then a byte of the drive's
// identify data. Failing either returns silently and adds nothing to the dump.
void ReadDeviceDiagnosticInfo::GetExtendedData(Schema::PhysicalDrive& drive, NodePtr diagnosticData,
                                               unsigned short driveNumber)
{
    DevicePtr const controller = arrayControllerFinder(drive.getDevicePtr());
    if (!Schema::ArrayController::FeatureSupportedOrUnread(
            controller, Interface::StorageMod::ArrayController::ATTR_NAME_EXTENDED_DRIVE_DATA_SUPPORTED)) {
        return;
    }
    BMICDevice& bmic = drive;
    // The identify data is read afresh here rather than taken from the earlier status dump, since
    // the gate byte lies in this command's own buffer.
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> identify(driveNumber);
    Core::OperationReturn identified;
    // The order matters: the gate byte is looked at only after the identify succeeded. A failed
    // identify is treated like a gate of 0 and records no error.
    if (!DeviceCommandReturn::executeCommand(identify, bmic, identified) ||
        DumpAnnotation::numberAt(identify.buffer(), EXTENDED_DATA_GATE, 1) != 1) {
        return;
    }
    GetExtendedDriveData command(driveNumber, EXTENDED_DATA_SELECTOR);
    // Past both gates a failure is recorded in the dump.
    if (!command(bmic)) {
        CommandError(command, "EXTENDED_DRIVE_DATA", diagnosticData);
        return;
    }
    // The section is added after the read succeeded, so a failed command leaves no empty
    // structure.
    NodePtr const section = DumpAnnotation::addStructure(diagnosticData, "EXTENDED_DRIVE_DATA");
    ProcessStructure("EXTENDED_DRIVE_DATA", DumpAnnotation::bytesOf(command.buffer()), command.buffer().byteSize(),
                     section, drive.getDevicePtr());
}

}  // namespace Operations
