#pragma once

// Associations of dump entries: attribute maps that name one device by
// attributes it carries. A reader resolves one as the first device of the
// tree that has every key with the same text. The values are typed (texts,
// unsigned 16-bit numbers); nothing is formatted here.

#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"
#include "diagnostics/frame/DumpTree.h"

// {ATTR_NAME_UNIQUE_ID: the device's unique identifier, as text}.
DumpTree::Selector uniqueIDAssociation(Core::Device const& device);

// {ATTR_NAME_TYPE: ATTR_VALUE_TYPE_LOGICAL_DRIVE, ATTR_NAME_DRIVE_NUMBER: n},
// the controller's logical drive n.
DumpTree::Selector logicalDriveAssociation(unsigned short const& n);

// {ATTR_NAME_DEVICE_NUMBER: n}, the physical drive with device number n in
// the controller's own numbering.
DumpTree::Selector deviceNumberAssociationBig(unsigned short const& n);

// {ATTR_NAME_DEVICE_NUMBER: shiftedDeviceNumber(n, device)}, the physical
// drive numbered n in the legacy numbering of seven drives per port.
DumpTree::Selector deviceNumberAssociationSmall(unsigned short const& n, Common::shared_ptr<Core::Device> device);

// n converted from the legacy numbering (seven drives per port) into that of
// the array controller found at or below the storage system of `device`:
// (n mod 7) + (n div 7) x ATTR_NAME_DRIVES_PER_PORT, modulo 65536. n unchanged
// when there is no storage system, no array controller there, or the
// controller lacks the drives-per-port attribute.
unsigned short shiftedDeviceNumber(unsigned short const& n, Common::shared_ptr<Core::Device> device);
