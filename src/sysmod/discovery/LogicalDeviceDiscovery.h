#pragma once

// Logical device discovery: the logical drives of one RAID controller as
// device-info strings. The unmasked form reads the controller's extended
// REPORT LOGICAL LUNS list; the masked form composes the string of one
// logical drive known only by its number (addressed with controller
// commands) and sends nothing. Both run on the caller's thread and keep no
// state; neither writes to a device.

#include <cstdint>
#include <string>

#include "common/containers/List.h"
#include "common/containers/Map.h"

namespace Interface {
namespace SysMod {
namespace Discovery {

using LogicalDeviceMap = Common::map<std::uint16_t, std::string>;

// Empties both outputs, then fills them from the list: logical devices of
// external controllers (LUN byte 4 = 1) in `externalDevices` in list order,
// local logical drives in `localDrives` by drive number (a repeated number
// keeps the later string). Returns the number of list entries processed; 0,
// and both outputs empty, when a request fails or the list has no entry.
unsigned DiscoverUnmaskedLogicalDevices(const std::string& controllerInfo, Common::list<std::string>& externalDevices,
                                        LogicalDeviceMap& localDrives);

// Adds the drive `driveNumber` ("BMIC:<number>") to `localDrives`: true when
// added; false, and the map unchanged, when the number is already there.
bool DiscoverMaskedLogicalDevice(const std::string& controllerInfo, unsigned short driveNumber,
                                 LogicalDeviceMap& localDrives);

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
