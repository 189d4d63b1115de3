#pragma once

#include <vector>

#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"

// Shows the devices of a subtree that were found not ready in this report
// operation (command/sending/DeviceReadiness.h) as they are now: what was
// read of such a device while it was coming up was read as a failure (a
// drive without name or size and failed, a logical drive or controller
// with its reads missing). The array controllers, logical drives and
// physical drives are the devices with a readiness of their own.

// Before a report writes its device sections. A device still not ready is
// asked once more (the window is spent: one send, no pause): a drive its
// identify data, through the command cache, which never kept a not-ready
// answer; a logical drive or a controller its identify, sent past the
// cache, since the command that found it not ready may be another. A
// device that has brought good data since, then or earlier, is read again
// through the cache (a drive with the arrays it is a data drive of, whose
// common size and interface its identify decides). A device still not ready, or not ready again in that
// read, is left as it was read, and marked so. Devices never found not
// ready are not touched, and nothing is sent for them.
void ReadAgainDevicesThatCameUp(Common::shared_ptr<Core::Device> const& top);

// While the device sections are written: a device of the subtree left as
// read while not ready (above) that has brought good data since, in the
// sections written so far, is read again now, before the subtree's next
// section names it; once: what that read finds stands. Nothing is asked
// besides; a call with no such device anywhere costs one atomic read.
// Answers the devices read again, the top first (a drive's arrays after
// it).
std::vector<Common::shared_ptr<Core::Device>> ReadAgainDevicesThatCameUpLate(Common::shared_ptr<Core::Device> const& top);
