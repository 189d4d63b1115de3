#pragma once

#include "core/attributes/NamedText.h"

// The names under which the storage module's association operations link
// devices, in the holder of each side that carries the link, and what those
// operations read beyond the holders' own vocabularies. Every constant's text
// equals its own name.

namespace Interface::StorageMod::Array {
DRAVIX_NAMED_TEXT(ASSOCIATION_DATA_DRIVE)
DRAVIX_NAMED_TEXT(ASSOCIATION_SPARE_DRIVE)
DRAVIX_NAMED_TEXT(ASSOCIATION_TRANSIENT_DATA_DRIVE)
} // namespace Interface::StorageMod::Array

namespace Interface::StorageMod::PhysicalDrive {
// The arrays of which the drive is a data, spare or transient data drive.
DRAVIX_NAMED_TEXT(ASSOCIATION_DATA_DRIVE)
DRAVIX_NAMED_TEXT(ASSOCIATION_SPARE_DRIVE)
DRAVIX_NAMED_TEXT(ASSOCIATION_TRANSIENT_DATA_DRIVE)
// A spare lists the data drives it stands in for, a data drive its spares.
DRAVIX_NAMED_TEXT(ASSOCIATION_ACTIVE_SPARE)
// The serial number of the drive's unit serial number page (VPD 80h).
DRAVIX_NAMED_TEXT(ATTR_NAME_VPD80_SERIAL_NUMBER)
} // namespace Interface::StorageMod::PhysicalDrive

namespace Interface::StorageMod::ArrayController {
// The controller's physical drives that belong to no array (held by the
// controller only).
DRAVIX_NAMED_TEXT(ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE)
} // namespace Interface::StorageMod::ArrayController

namespace Interface::StorageMod::Port {
// A port lists its drives and its enclosures; each lists the port.
DRAVIX_NAMED_TEXT(ASSOCIATION_PORT_DEVICE)
DRAVIX_NAMED_TEXT(ASSOCIATION_STORAGE_ENCLOSURE_PORT)
} // namespace Interface::StorageMod::Port

namespace Interface::StorageMod::StorageEnclosure {
DRAVIX_NAMED_TEXT(ASSOCIATION_STORAGE_ENCLOSURE_PORT)
} // namespace Interface::StorageMod::StorageEnclosure

namespace Interface::StorageMod::RemoteVolume {
// A remote volume lists the external controllers that present it; each
// lists the volume.
DRAVIX_NAMED_TEXT(ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER)
} // namespace Interface::StorageMod::RemoteVolume

namespace Interface::StorageMod::UnavailableOperationReason {
// The operation needs at least one logical drive on the controller.
DRAVIX_NAMED_TEXT(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED)
} // namespace Interface::StorageMod::UnavailableOperationReason
