#pragma once

#include <string>

#include "command/scsi/ConcreteSCSIDevice.h"
#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/DeviceComposite.h"
#include "storage/devices/Visitor.h"

namespace Schema {

class StorageVolume;
using VisitorStorageVolume = Visitor<StorageVolume>;

// A block device of the operating system (a logical drive of a controller,
// or a drive behind a host bus adapter, as the system presents it); a child
// of its controller or adapter, the parent of its disk extents. Identity
// "<storage system's identity>,SV:<unique id>". SCSI commands go to the
// operating system's device named in its device record.
class StorageVolume
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, StorageVolume>,
      public ConcreteSCSIDevice,
      public DeviceOperationRegistry<StorageVolume> {
public:
    // The volume addressed by the system's device record `deviceInfo`, with
    // the record's volume unique id, model, serial number and volume name.
    // Publishes ATTR_NAME_TYPE and the four texts unchanged. A volume without
    // unique id is known by a substitute: "VSN_" and the trimmed serial
    // number, or without one "CHK_" and the CRC-32 of the device record in
    // decimal; the published identifier stays as given.
    StorageVolume(std::string const& deviceInfo, std::string const& uniqueId, std::string const& model,
                  std::string const& serialNumber, std::string const& driveAccessName);
    StorageVolume(StorageVolume const& other) = default;
    ~StorageVolume() override = default;

    std::string deviceInfo() const { return handle(); }
    // The unique id, or its substitute.
    std::string const& uniqueId() const { return m_uniqueId; }

    std::string toStringImpl() const override;

    // Another StorageVolume with the same unique id (or substitute) and the
    // same drive access name once both are trimmed.
    bool operator==(Core::Device const& other) const override;
    // The unique id (or substitute) and the trimmed drive access name.
    std::string childKey() const override;

    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;

private:
    std::string m_uniqueId;
    std::string m_model;
    std::string m_serialNumber;
    std::string m_driveAccessName;
};

} // namespace Schema
