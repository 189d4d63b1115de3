#pragma once

#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"

// Shows the physical drives of the subtree that were found not ready in this
// report operation (command/sending/DeviceReadiness.h) as they are now, before
// a report writes its device sections: what was read of such a drive while
// it was coming up was read as a failure (no name, no size, failed). A drive
// still not ready is asked its identify data once more (the window is spent:
// one send, no pause); a drive that has brought good data since, then or
// earlier, gets its drive information read again, through the command cache,
// which never kept the answers that said it was coming up. A drive still not
// ready after that is left as it was read. Drives never found not ready are
// not touched, and nothing is sent for them.
void ReadAgainDrivesThatCameUp(Common::shared_ptr<Core::Device> const& top);
