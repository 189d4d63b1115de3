// The feature page dumps of the controller dump.
#include "diagnostics/ReadDeviceDiagnosticInfo.h"

namespace Operations {

// Not filled yet: writes nothing.
void ReadDeviceDiagnosticInfo::GetFeaturePagesData(Core::Device&, BMICDevice&, NodePtr const&) {}

} // namespace Operations
