#pragma once

#include <cstdint>

#include "command/structures/ControllerStructures.h"
#include "storage/devices/controllers/ArrayController.h"

namespace Operations::ControllerInfo {

// The drives' write-cache policy on the controller. With per-class policy
// support: which usages and buses the policies cover, then one policy per
// drive class for each usage the controller's ports support (NVMe classes
// only with NVMe configuration support). Otherwise, unless bit 14 of
// dwYetMoreControllerFlags is set, the single ATTR_NAME_DRIVE_WRITE_CACHE:
// enabled when there are logical drives and bit 0 of
// bDriveConfigurationFlags is set. Nothing is removed.
void publishDriveWriteCachePolicy(Schema::ArrayController& controller, _IDENTIFY_CONTROLLER const& identify,
                                  unsigned short logicalDriveCount, _CONTROLLER_PARAMETERS const& parameters);

} // namespace Operations::ControllerInfo
