// The power mode, subsystem information and manufacturing data dumps of the
// controller dump.
#include "diagnostics/ReadDeviceDiagnosticInfo.h"

namespace Operations {

// Not filled yet: each writes nothing.
void ReadDeviceDiagnosticInfo::GetSenseSubsystemInformation(BMICDevice&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetPowerModeData(BMICDevice&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetManufacturingDataOEM(Core::Device&, NodePtr const&) {}

} // namespace Operations
