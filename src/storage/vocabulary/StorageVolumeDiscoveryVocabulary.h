#pragma once

#include "core/attributes/NamedText.h"

// What storage volume discovery publishes on a volume beyond what its
// constructor publishes: the bus the system reached it by, and its size and
// geometry as the system reads them. Every constant's text equals its own
// name.
namespace Interface::StorageMod::StorageVolume {

DRAVIX_NAMED_TEXT(ATTR_NAME_VOLUME_BUS_TYPE)
DRAVIX_NAMED_TEXT(ATTR_VALUE_VOLUME_BUS_TYPE_RAID)
DRAVIX_NAMED_TEXT(ATTR_VALUE_VOLUME_BUS_TYPE_SCSI)
DRAVIX_NAMED_TEXT(ATTR_VALUE_VOLUME_BUS_TYPE_ATA)
DRAVIX_NAMED_TEXT(ATTR_VALUE_VOLUME_BUS_TYPE_NVME)
DRAVIX_NAMED_TEXT(ATTR_VALUE_VOLUME_BUS_TYPE_OTHER)

// Decimal texts. Useable blocks count 512-byte units whatever the block
// size; useable bytes are those units times 512.
DRAVIX_NAMED_TEXT(ATTR_NAME_BLOCK_SIZE)
DRAVIX_NAMED_TEXT(ATTR_NAME_NATIVE_BLOCK_SIZE)
DRAVIX_NAMED_TEXT(ATTR_NAME_CYLINDERS)
DRAVIX_NAMED_TEXT(ATTR_NAME_HEADS)
DRAVIX_NAMED_TEXT(ATTR_NAME_SECTORS)
DRAVIX_NAMED_TEXT(ATTR_NAME_USEABLE_BLOCKS)
DRAVIX_NAMED_TEXT(ATTR_NAME_USEABLE_BYTES)

} // namespace Interface::StorageMod::StorageVolume
