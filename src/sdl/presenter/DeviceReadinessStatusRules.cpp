// The status message of a device that was still not ready when the report
// operation's retry window was spent.

#include <cstdio>
#include <optional>

#include "command/controller/BmicCommand.h"
#include "command/sending/DeviceReadiness.h"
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
    unsigned const seconds = DeviceReadiness::WINDOW_PAUSES * BmicCommand::RETRY_DELAY_MILLISECONDS / 1000;
    char text[320];
    std::snprintf(text, sizeof text,
                  "Device not ready: it answered that it is not ready yet (sense key %02Xh, ASC %02Xh, ASCQ %02Xh) "
                  "when the report's retry window of %u seconds was spent. Later commands to it were sent once, without "
                  "waiting; what they could not read is missing from this report.",
                  unsigned{closing->senseKey}, unsigned{closing->asc}, unsigned{closing->ascq}, seconds);
    messages.pushStatusMessage(KVR_STATUS_CRITICAL, text);
}

} // namespace TVKSDL_PRIVATE::StatusRules
