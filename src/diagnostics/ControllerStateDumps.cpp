// The controller state dumps of the controller dump.
#include "diagnostics/ReadDeviceDiagnosticInfo.h"

namespace Operations {

// Not filled yet: each writes nothing.
// Entries standing for drives and logical drives:
void ReadDeviceDiagnosticInfo::GetSenseMaintenance(BMICDevice&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetSenseSurfaceStatus(BMICDevice&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetSenseExpansionAbility(BMICDevice&, NodePtr const&, Common::CompoundList const&) {}
void ReadDeviceDiagnosticInfo::GetSenseEraseProgress(BMICDevice&, NodePtr const&) {}
// Interface settings and firmware state:
void ReadDeviceDiagnosticInfo::GetSenseMNPStatus(BMICDevice&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetSensorInfo(BMICDevice&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetOFAData(Core::Device&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetOFAValidateInfo(Core::Device&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetOOBMessagingInterface(Core::Device&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetBackplaceDiscoveryProtocol(Core::Device&, NodePtr const&) {}

} // namespace Operations
