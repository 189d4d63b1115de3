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
// bDriveConfigurationFlags is set. Without ATTR_NAME_DRIVE_WRITE_CACHE_POLICY_SUPPORT
// (its feature page went unread) neither is known: ATTR_NAME_DRIVE_WRITE_CACHE
// is removed. Nothing else is removed, but which usages the
// policies cover when the ports' modes went unread (no
// ATTR_NAME_CONTROLLER_PORT_SUPPORTS_RAID): unknown, so removed, and no
// policy is published.
void publishDriveWriteCachePolicy(Schema::ArrayController& controller, _IDENTIFY_CONTROLLER const& identify,
                                  unsigned short logicalDriveCount, _CONTROLLER_PARAMETERS const& parameters);

} // namespace Operations::ControllerInfo
