#pragma once

// The vital product data reads of a storage volume that failed when volume
// discovery asked its node (its page list, unit serial number and device
// identification pages), published on the volume: each as its own
// attribute, whose text gives the failed command's status fields as a
// failure record does (the low-level status of one that never reached the
// volume; else the SCSI status and sense, and for a short answer the bytes
// that came and those a whole page holds). A read that answered publishes
// nothing. What a failed page alone would have given the volume (the page
// list: its serial number and unique identifier; page 80h the first, page
// 83h the second), left empty, is not shown: unknown, not empty.

#include <string>

#include "core/tree/Device.h"

namespace Operations {

// Publishes the failures noted against `node` (the volume's "/dev" node),
// and clears the empty values they leave unknown.
void publishVolumePageFailures(Core::Device& volume, std::string const& node);

} // namespace Operations
