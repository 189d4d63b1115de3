// The physical drive dump: the controller's identify data for the drive
// (15h) as "PHYSICAL_DRIVE_STATUS", or its failure record.

#include "command/BmicCommandCatalogue.h"
#include "command/PhysicalDriveCommand.h"
#include "diagnostics/DumpAnnotation.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "storage/PhysicalDrive.h"

namespace Operations {

// The answer is filled through root: StartDump has already put it into result, so whatever the
// next call appends, a failure record included, is part of what is returned.
Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::PhysicalDrive& device)
{
    Core::OperationReturn result;
    NodePtr const root = StartDump(device, result);
    GetIdentifyPhysicalDrive(device, root, device.physicalDriveNumber());
    return result;
}

void ReadDeviceDiagnosticInfo::GetIdentifyPhysicalDrive(BMICDevice& device, NodePtr diagnosticData,
                                                        unsigned short const& index)
{
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> command(index);
    // Leaves before the section is made, so a failed read gives its record alone and no empty
    // section beside it.
    if (!command(device)) {
        CommandError(command, "PHYSICAL_DRIVE_STATUS", diagnosticData);
        return;
    }
    // A cast across to another base of the same object; the reference form throws std::bad_cast
    // for a sender that is not also a Core::Device.
    auto& drive = dynamic_cast<Core::Device&>(device);
    NodePtr const section = DumpAnnotation::addStructure(diagnosticData, "PHYSICAL_DRIVE_STATUS");
    auto const& buffer = command.buffer();
    // Passing the drive lets withheld members be decided by the controller above it.
    ProcessStructure("PHYSICAL_DRIVE_STATUS", DumpAnnotation::bytesOf(buffer), buffer.byteSize(), section,
                     drive.getDevicePtr());
}

} // namespace Operations
