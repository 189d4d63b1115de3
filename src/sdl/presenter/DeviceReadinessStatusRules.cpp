// The status message of a device that was still not ready when the report
// operation's retry window was spent.

#include <optional>
#include <string>

#include "sdl/presenter/KVRPresenter.h"
#include "sdl/presenter/StatusRules.h"
#include "storage/devices/DeviceNotReady.h"

namespace TVKSDL_PRIVATE::StatusRules {

void deviceReadinessStatus(DevicePtr const& device, StatusMessages& messages)
{
    std::optional<SenseFields> const closing = DeviceNotReady(*device);
    if (!closing) {
        return;
    }
    std::string const text = "Device not ready: it answered that it is not ready yet " + NotReadySense(*closing) +
                             " when the report's retry window of " + std::to_string(RetryWindowSeconds()) +
                             " seconds was spent. Later commands to it were sent once, without waiting; what they "
                             "could not read is missing from this report.";
    messages.pushStatusMessage(KVR_STATUS_CRITICAL, text);
}

} // namespace TVKSDL_PRIVATE::StatusRules
