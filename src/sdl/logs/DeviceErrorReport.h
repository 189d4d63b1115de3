#pragma once

// The status messages of a device and everything below it, as the report's
// presentation rules compute them, as a flat list of records.

#include <string>

#include "common/containers/SharedPtr.h"
#include "common/containers/Vector.h"
#include "core/tree/Device.h"

namespace TVKSDL {

struct ErrorReportDevice {
    std::string deviceId; // the device's unique identifier ("" without one)
    int severity = 0;     // 0 "Critical", 1 "Warning", 2 "Info"
    std::string message;
};

} // namespace TVKSDL

namespace TVKSDL_PRIVATE {

// Appends the records of `device` (its messages in ascending text order)
// and then, depth first in child order, those of its descendants. The vector
// is not cleared first. A severity text other than the three known ones
// counts as critical, so that nothing is under-reported.
void _GetDeviceErrorReport(Common::shared_ptr<Core::Device> device, Common::vector<TVKSDL::ErrorReportDevice>& records);

} // namespace TVKSDL_PRIVATE
