#pragma once

#include <string>

#include "command/controller/BMICDevice.h"
#include "command/structures/ControllerStructures.h"
#include "common/containers/CopyPtr.h"

// Whether a logical drive configuration the controller answered can be the
// configuration of one of its logical drives. A controller in trouble may
// answer with bytes that are no configuration at all; believing them would
// invent drives, arrays and layout versions. A configuration is not
// plausible when it says it is built on more drives than the controller
// addresses, when its data or spare map names a drive the controller cannot
// address, or when its data map names more drives than it says it is built
// on. A configuration that names no drive (wAssignedDrives 0: no logical
// drive there) is plausible.
namespace PlausibleConfiguration {

// What makes the configuration implausible, as the report says it ("3 data
// drives named; built on 2"); empty when it is plausible.
std::string implausibility(Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> const& configuration, BMICDevice const& controller);

} // namespace PlausibleConfiguration
