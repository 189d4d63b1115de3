// The visits of the diagnostic read, one per device class. Each dump replaces
// its root-only visit here with the reading of its device's structures.
#include "diagnostics/ReadDeviceDiagnosticInfo.h"

namespace Operations {

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::Array& device)
{
    // An array's dump is its root alone.
    return rootDump(device);
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::DriveCage& device)
{
    return rootDump(device);
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::Expander& device)
{
    return rootDump(device);
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::HostBusAdapter& device)
{
    return rootDump(device);
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::NonVelaArrayPhysicalDrive& device)
{
    return rootDump(device);
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::SEP& device)
{
    return rootDump(device);
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::StorageEnclosure& device)
{
    return rootDump(device);
}

} // namespace Operations
