#pragma once

#include <string>

#include "command/structures/ControllerStructures.h"
#include "command/controller/BMICForwardDevice.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "command/scsi/SCSIStatus.h"
#include "command/ata/ConcreteATADevice.h"
#include "common/containers/CloneableInherit.h"
#include "common/containers/CopyPtr.h"
#include "common/containers/SharedPtr.h"
#include "core/tree/DeviceComposite.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "storage/devices/FindingFailures.h"
#include "storage/devices/Visitor.h"

namespace Schema {

class PhysicalDrive;
using VisitorPhysicalDrive = Visitor<PhysicalDrive>;

// A SAS, SATA or NVMe drive behind a RAID controller, a child of the
// controller or of one of its drive cages, addressed by its 16-bit drive
// number (the controller's physical device index). Type
// ATTR_VALUE_TYPE_PHYSICAL_DRIVE; its controller commands go up the tree to
// the controller's sender. Also home of the identify-data read that
// serves every device index and of the decoders of that data.
class PhysicalDrive
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, PhysicalDrive>,
      public BMICForwardDevice,
      public ConcreteSCSIDevice,
      public ConcreteATADevice,
      public DeviceOperationRegistry<PhysicalDrive> {
public:
    using IdentifyData = Common::copy_ptr<_PHYSICAL_DRIVE_STATUS>;

    // The drive's role in the controller's configuration. Values 5 and 6
    // publish like 0 and 1. A drive of unknown role (a logical drive's
    // configuration could not be read, and the drive may be one of its)
    // publishes ATTR_VALUE_DRIVE_TYPE_UNKNOWN, and no rule that depends on
    // the role answers for it: none takes it for a data, spare or
    // unassigned drive, and what its role could forbid stays forbidden.
    enum EnDriveType : unsigned int {
        DRIVE_TYPE_DATA = 0,
        DRIVE_TYPE_SPARE = 1,
        DRIVE_TYPE_UNASSIGNED = 2,
        DRIVE_TYPE_HBA_MODE = 3,
        DRIVE_TYPE_HBA_MODE_PENDING = 4,
        DRIVE_TYPE_DATA_ALTERNATE = 5,
        DRIVE_TYPE_SPARE_ALTERNATE = 6,
        DRIVE_TYPE_UNSUPPORTED_FOR_RAID = 7,
        DRIVE_TYPE_ROLE_UNKNOWN = 8,
    };

    // Binds its senders to the device-info string (their handle) and publishes
    // ATTR_NAME_TYPE, ATTR_NAME_DEVICE_NUMBER (the number in decimal) and
    // ATTR_NAME_DRIVE_TYPE.
    PhysicalDrive(std::string const& deviceInfo, unsigned short driveNumber, EnDriveType driveType);
    PhysicalDrive(PhysicalDrive const& other) = default;
    ~PhysicalDrive() override = default;

    unsigned short physicalDriveNumber() const { return m_driveNumber; }
    EnDriveType driveType() const { return m_driveType; }

    // The storage system's identity, ",PD:" and the text of the drive's own
    // ATTR_NAME_DEVICE_NUMBER attribute; without a storage system above it,
    // ",PD:" and that text alone.
    std::string toStringImpl() const override;

    // Another PhysicalDrive with the same drive number; nothing else is
    // compared.
    bool operator==(Core::Device const& other) const override;

    // Drops every attribute of this drive (the core merges the rediscovered
    // drive's next) and, from another PhysicalDrive, takes over its drive type.
    void UpdateWith(DevicePtr device) override;

    // VisitorPhysicalDrive::visit, or ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE.
    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;

    // Reads the identify data of device index `driveNumber` through `sender`
    // (a controller's sender or the forwarding sender of any device below
    // it); `device` is the tree device the caller asks for and takes no part.
    // Success is ATTR_NAME_STATUS = ATTR_VALUE_STATUS_SUCCESS; a failure
    // carries the command's status and its details (the low-level status, or
    // the command status, SCSI status, sense key, ASC and ASCQ; a send that
    // reached no controller is a communication error). Either way `data` is
    // replaced by the command's buffer (3072 bytes, or the controller's larger
    // remembered read size), zero-filled where nothing was read: read it only
    // after a success.
    static Core::OperationReturn identifyPhysicalDrive(DevicePtr device, BMICDevice& sender, unsigned short driveNumber,
                                                       IdentifyData& data);

    // Failed reads of the drive whose answers fill no section of its own
    // (the configuration metadata the controller's section shows): the
    // drive's dump shows each as a failure record, the entry's unit as the
    // record's variation (none when empty). A read forgets its earlier
    // failures when it reads again, so one that later succeeds leaves none.
    // An entry of a read the dump sends itself (`dumpReadsItself`, its
    // identify) is shown there, and in the operation dump.
    ::Storage::FindingFailures const& readFailures() const { return m_readFailures; }
    void recordReadFailure(std::string structure, std::string variation, SCSIStatus const& status);
    void recordReadFailure(std::string structure, std::string variation, ::Storage::FindingFailures::Failure const& failure,
                           bool dumpReadsItself);
    void forgetReadFailures(std::string const& structure);

    // Identify-data decoders: each maps a code or the identify data to an
    // attribute value text and never fails (a code outside its table gives
    // the table's UNKNOWN, OTHER or NONE text).

    // Link rate of a phy (its byte of bMaxLinkRate, bNegotiatedLogicalLinkRate
    // or bNegotiatedPhysicalLinkRate); pcie when the device type is NVMe.
    static std::string maximumLinkRate(unsigned char code, bool pcie);
    static std::string negotiatedLinkRate(unsigned char code, bool pcie);
    static std::string negotiatedPhysicalLinkRate(unsigned char code, bool pcie);

    // A device type code (bDeviceType or a phy's bPHYConnectedDeviceType).
    static std::string interfaceType(unsigned char code);
    // The interface refined by the rotation rate and flags (SSD, UNKNOWN)
    // and "_4K" for 4096-byte logical blocks.
    static std::string interfaceTypeEx(IdentifyData const& data);
    static std::string protocolType(IdentifyData const& data);
    static std::string mediaType(IdentifyData const& data);
    static std::string shingledMagneticRecordingSupport(IdentifyData const& data);
    // bLastFailureReason.
    static std::string lastFailureReason(unsigned char code);

private:
    unsigned short m_driveNumber;
    EnDriveType m_driveType;
    ::Storage::FindingFailures m_readFailures;
};

} // namespace Schema
