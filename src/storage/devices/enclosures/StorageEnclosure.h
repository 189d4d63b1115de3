#pragma once

#include <string>

#include "command/controller/BMICForwardDevice.h"
#include "common/containers/CloneableInherit.h"
#include "common/containers/List.h"
#include "common/containers/Pair.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/DeviceComposite.h"
#include "storage/devices/FindingFailures.h"
#include "storage/devices/Visitor.h"

namespace Schema {

class StorageEnclosure;
using VisitorStorageEnclosure = Visitor<StorageEnclosure>;

// A drive enclosure (a box of bays with its backplane) below an array
// controller or a host bus adapter. Type ATTR_VALUE_TYPE_STORAGE_ENCLOSURE.
// Its key is the unique identifier its creator passes, made printable.
// Controller commands given to it go up the tree to the controller's sender;
// below a host bus adapter they find none and fail unsent.
class StorageEnclosure
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, StorageEnclosure>,
      public BMICForwardDevice,
      public DeviceOperationRegistry<StorageEnclosure> {
public:
    // (first, second): the controller addresses the enclosure's bus
    // parameters at second * 256 + first.
    using DriveCageLocation = Common::pair<unsigned char, unsigned char>;
    using DriveCageLocationList = Common::list<DriveCageLocation>;

    // Publishes ATTR_NAME_TYPE, ATTR_NAME_BOX (the box index in decimal) and
    // ATTR_NAME_SERIAL_NUMBER (the serial number as given). An identifier
    // holding a byte outside space to tilde is replaced by "CHK_" and the
    // decimal CRC-32 of the identifier, the same for the same identifier in
    // every run; a printable one (or an empty one) is kept as given.
    StorageEnclosure(unsigned char box, std::string const& serialNumber, std::string const& uniqueIdentifier);
    StorageEnclosure(StorageEnclosure const& other) = default;
    ~StorageEnclosure() override = default;

    std::string const& uniqueIdentifier() const { return m_uniqueIdentifier; }

    // In insertion order, duplicates kept.
    DriveCageLocationList const& driveCageLocationList() const { return m_driveCageLocations; }
    void AddDriveCageLocation(DriveCageLocation const& location);

    // The storage system's identity, ",SE:" and the unique identifier;
    // without a storage system above it, ",SE:" and the identifier alone.
    std::string toStringImpl() const override;

    // Another StorageEnclosure with the same unique identifier; nothing else
    // is compared.
    bool operator==(Core::Device const& other) const override;

    // From another StorageEnclosure: takes over its identifier, its locations
    // (in order) and its backplane processor; the device-info list stays.
    // Anything else changes nothing.
    void UpdateWith(DevicePtr device) override;

    // The reads of the enclosure's box parameters, once it stands, whose
    // answer could not be a box's (EnclosureBoxRead.h): its dump shows each
    // as a failure record, the box as the record's variation. Its own:
    // kept across the updates of a later discovery.
    ::Storage::FindingFailures& readFailures() { return m_readFailures; }
    ::Storage::FindingFailures const& readFailures() const { return m_readFailures; }

    // VisitorStorageEnclosure::visit, or
    // ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE.
    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;

    // Set by host-side discovery before the enclosure joins the tree: the
    // enclosure's backplane processor, which the backplane-processor
    // discovery then adds as a child, and the device-info strings of the
    // drives in the enclosure. Empty otherwise.
    Common::shared_ptr<Core::Device> m_sepDevice;
    Common::list<std::string> m_deviceInfoList;

private:
    std::string m_uniqueIdentifier;
    DriveCageLocationList m_driveCageLocations;
    ::Storage::FindingFailures m_readFailures;
};

} // namespace Schema
