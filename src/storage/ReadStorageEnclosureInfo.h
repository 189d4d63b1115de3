#pragma once

#include "command/ControllerStructures.h"
#include "common/CopyPtr.h"
#include "common/SharedPtr.h"
#include "core/Device.h"

namespace Schema {
class StorageEnclosure;
}

namespace Operations {

// The storage enclosure information read. So far only the two publishers
// that enclosure discovery shares with it; both send no command and take
// no lock of their own (the caller holds the tree's lock).
class ReadStorageEnclosureInfo {
public:
    // Sets ATTR_NAME_MARKETING_NAME on the enclosure: the name the enclosure
    // marketing-name table gives for its ATTR_NAME_PRODUCT_ID (compared
    // whole), else the one it gives for the family product id of
    // SepUtils::getProductId, else "Storage Enclosure" (also without a
    // product id). The table is filled once per process, safely from any
    // thread. Nothing for an empty pointer.
    static void publishMarketingName(Common::shared_ptr<Core::Device> enclosure);

    // Publishes on the enclosure what a box's bus parameters say of its
    // backplane processors: without any (bSEPCount 0),
    // ATTR_NAME_BACKPLANE_PIC_PRESENT false only; otherwise the SEP count,
    // the backplane type the first one reports, and for a Wendle backplane
    // PIC (type 5) and a UBM backplane (types 6 and 7) among the first
    // bSEPCount types (at most 16) their versions and identity (the UBM
    // product name wins when both are there), or PIC present false when
    // neither is. Only non-empty values; nothing is cleared.
    static void publishBackplaneInfo(Schema::StorageEnclosure& enclosure,
                                     Common::copy_ptr<_SENSE_BUS_PARAMETERS> const& data);
};

} // namespace Operations
