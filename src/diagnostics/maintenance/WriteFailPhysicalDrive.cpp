#include "diagnostics/maintenance/WriteFailPhysicalDrive.h"

#include <cstdint>
#include <cstring>

#include "command/controller/SetControllerCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "diagnostics/DiagnosticsVocabulary.h"

namespace Operations {

Core::OperationReturn WriteFailPhysicalDrive::visit(Schema::PhysicalDrive& drive)
{
    Core::OperationReturn result;
    // wPhysicalDrive at 0 in host order (the command's byte-order hook
    // writes it little-endian), 510 reserved bytes.
    std::uint8_t payload[512] = {};
    std::uint16_t const number = drive.physicalDriveNumber();
    std::memcpy(payload, &number, sizeof number);
    SetControllerCommand<FailPhysicalDriveTrait> fail(payload, sizeof payload);
    BMICDevice& bmic = drive;
    DeviceCommandReturn::executeCommand(fail, bmic, result);
    return result;
}

std::string WriteFailPhysicalDrive::nameImpl() const
{
    return Interface::DiagnosticMod::PhysicalDrive::OPERATION_WRITE_FAIL_PHYSICAL_DRIVE;
}

int WriteFailPhysicalDrive::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

} // namespace Operations
