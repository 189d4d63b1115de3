#pragma once

#include <string>

namespace TVKSDL_PRIVATE {

// The progress sink of a report run. The report job implements it; the
// generator calls it while the device tree is re-enumerated and while the
// devices are walked, always with its seven progress values in this order.
class KVRStateReporter {
public:
    virtual ~KVRStateReporter() = default;

    // Answers true to go on, false to stop the walk.
    virtual bool ProgressReportingCallback(int controllersFound, int deviceIndex, int controllerDeviceCount,
                                           std::string const& controllerName, int overallIndex, int overallCount,
                                           std::string const& deviceName) = 0;
};

} // namespace TVKSDL_PRIVATE
