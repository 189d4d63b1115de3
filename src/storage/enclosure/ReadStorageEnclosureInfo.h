#pragma once

#include <string>

#include "command/structures/ControllerStructures.h"
#include "common/containers/CopyPtr.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/Filter.h"
#include "core/operations/OperationReturn.h"
#include "core/tree/Device.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/devices/enclosures/StorageEnclosure.h"

namespace Operations {

// The storage enclosure information read
// (OPERATION_READ_STORAGE_ENCLOSURE_INFO), attached to enclosures by name:
// refreshes an enclosure of a RAID controller from its box's bus parameters
// (65h). The filter refuses an enclosure whose storage system is no array
// controller (NOT_IMPLEMENTED).
//
// The publishers send no command and take no lock of their own (the caller
// holds the tree's lock); enclosure discovery shares the marketing name and
// the backplane information.
class ReadStorageEnclosureInfo : public Schema::VisitorStorageEnclosure,
                                 public Core::DeviceOperation,
                                 public Core::CapabilityPublisher {
public:
    ReadStorageEnclosureInfo();
    ~ReadStorageEnclosureInfo() override = default;

    using Core::VisitorDevice::visit;
    // Clears what the read publishes, then reads the box below an array
    // controller (the controller visit's result is the visit's), or does
    // nothing more below a host bus adapter or without a storage system.
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
    // Without ATTR_NAME_BOX_INDEX nothing is sent. Reads the box's bus
    // parameters (65h, the box index in the CDB parameter); a failed read is
    // the result's failure, and so is an answer that cannot be a box's,
    // which the enclosure records with what is wrong with it
    // (EnclosureBoxRead.h). A box reporting neither inquiry data nor bays
    // nor expanders publishes nothing. Otherwise status, location, paths,
    // product, backplane and marketing name, in that order.
    Core::OperationReturn visit(Schema::ArrayController& controller, Schema::StorageEnclosure& enclosure);
    // Success; nothing is read below a host bus adapter.
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter, Schema::StorageEnclosure& enclosure);

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Stores ATTR_NAME_PRODUCT_ID, ATTR_NAME_VENDOR_ID and
    // ATTR_NAME_FIRMWARE_REVISION (each up to its first NUL, trailing blanks
    // kept) when the inquiry data is valid, and always ATTR_NAME_SERIAL_NUMBER
    // (at most 24 characters, possibly empty).
    static void publishProductInfo(Schema::StorageEnclosure& enclosure,
                                   Common::copy_ptr<_SENSE_BUS_PARAMETERS> const& data);
    // ATTR_NAME_PORT (the active path's long connector name when the owning
    // controller supports long names and it is not blank, else the
    // 2-character port; absent when empty), ATTR_NAME_BOX and
    // ATTR_NAME_LOCATION (external for bit 0 of the connection flags).
    static void publishLocation(Schema::StorageEnclosure& enclosure,
                                Common::copy_ptr<_SENSE_BUS_PARAMETERS> const& data);
    // Clears, then publishes the fan, power supply and temperature statuses
    // the alarm bits report (only those the box reports) and the overall
    // status: CRITICAL for a failed fan or a critical temperature, else
    // DEGRADED for a degraded fan, power supply or a temperature warning,
    // else OK.
    static void publishStatus(Schema::StorageEnclosure& enclosure, Common::copy_ptr<_SENSE_BUS_PARAMETERS> const& data);
    // ATTR_NAME_MULTI_DOMAIN_STATUS when a path is present or failed (path
    // failure, else cabling not recommended, else OK) and, on a controller
    // with dual domain enabled, the table of paths
    // (ATTR_NAME_MULTI_DOMAIN_PATHS, see multiDomainPaths).
    static void publishPathInfo(Schema::StorageEnclosure& enclosure,
                                Common::copy_ptr<_SENSE_BUS_PARAMETERS> const& data);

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
