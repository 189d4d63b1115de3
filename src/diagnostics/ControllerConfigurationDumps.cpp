// The controller configuration dumps of the controller dump: cache
// configuration status and controller parameters.
#include "diagnostics/ReadDeviceDiagnosticInfo.h"

namespace Operations {

// Not filled yet: each writes nothing.
void ReadDeviceDiagnosticInfo::GetSenseControllerCacheConfigStatus(BMICDevice&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetSenseControllerParameters(Core::Device&, BMICDevice&, NodePtr const&) {}

} // namespace Operations
