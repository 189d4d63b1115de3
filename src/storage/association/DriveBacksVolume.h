#pragma once

// The rule by which a physical drive is known to be the drive behind an
// operating-system volume, from what the volume tells of itself: the
// storage volume association links them by it, and host-side discovery
// tells by it that a block device is a drive it already found.

#include <string>
#include <vector>

#include "core/tree/Device.h"

namespace Operations {

// True when `model` and `serial` are both non-empty, the drive's trimmed
// ATTR_NAME_DRIVE_MODEL contains `model` and its trimmed
// ATTR_NAME_SERIAL_NUMBER, else its trimmed ATTR_NAME_VPD80_SERIAL_NUMBER,
// equals `serial` (the volume's texts as given); failing that, when
// `identifier` is non-empty and equals the drive's ATTR_NAME_WWID or, for
// a drive behind a host adapter, the name of its logical unit (a drive
// read through SCSI gives its target port's name as its WWID, and the
// volume the logical unit's). Byte for byte.
bool DriveBacksVolume(Core::Device const& drive, std::string const& model, std::string const& serial,
                      std::string const& identifier);

// The keys of an index by which a volume finds its drives without asking
// each one: whenever DriveBacksVolume holds, the drive's keys (its trimmed
// serial numbers, its world wide name and its logical unit's name) and the
// volume's (its serial when
// it has a model too, its identifier when it has one) share one. Appended
// to `keys`.
void DriveKeys(Core::Device const& drive, std::vector<std::string>& keys);
void VolumeKeys(std::string const& model, std::string const& serial, std::string const& identifier,
                std::vector<std::string>& keys);

} // namespace Operations
