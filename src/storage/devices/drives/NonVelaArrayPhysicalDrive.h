#pragma once

#include <string>
#include <utility>

#include "command/scsi/ConcreteSCSIDevice.h"
#include "command/ata/ConcreteATADevice.h"
#include "command/csmi/ConcreteCSMIDevice.h"
#include "command/nvme/ConcreteNVMEDevice.h"
#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/tree/DeviceComposite.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "storage/devices/FindingFailures.h"
#include "storage/devices/Visitor.h"

namespace Schema {

class NonVelaArrayPhysicalDrive;
using VisitorNonVelaArrayPhysicalDrive = Visitor<NonVelaArrayPhysicalDrive>;

// A drive reached without a RAID controller: behind a host bus adapter, in an
// enclosure attached to one, or an NVMe drive the operating system exposes.
// Type ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE. Its identity is a
// standalone key fixed at construction from its two device-info strings,
// whatever its place in the tree.
class NonVelaArrayPhysicalDrive
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>,
                                      NonVelaArrayPhysicalDrive>,
      public ConcreteSCSIDevice,
      public ConcreteATADevice,
      public ConcreteCSMIDevice,
      public ConcreteNVMEDevice,
      public DeviceOperationRegistry<NonVelaArrayPhysicalDrive> {
public:
    // `deviceInfo` is the drive's own device-info string; `nvmeDeviceInfo`
    // the one its NVMe commands address (the same string, or the one the
    // drive was listed from). Publishes ATTR_NAME_TYPE only and computes the
    // unique identifier: "NONVAPD:" and the decimal CRC-32 of both strings,
    // each first brought to its 28-field form.
    NonVelaArrayPhysicalDrive(std::string const& deviceInfo, std::string const& nvmeDeviceInfo);
    NonVelaArrayPhysicalDrive(NonVelaArrayPhysicalDrive const& other) = default;
    ~NonVelaArrayPhysicalDrive() override = default;

    std::string UniqueID() const { return m_uniqueId; }

    // The unique identifier.
    std::string toStringImpl() const override;

    // Another NonVelaArrayPhysicalDrive with the same unique identifier.
    bool operator==(Core::Device const& other) const override;
    // The unique identifier.
    std::string childKey() const override;

    // Drops every attribute of this drive, whatever `device` is; the core
    // merges the rediscovered drive's attributes next. The failures of the
    // rediscovered drive's identity reads and its logical unit's name
    // replace this drive's.
    void UpdateWith(DevicePtr device) override;

    // The drive's reads that failed: those of its identity, made when it is
    // discovered, and those of its wear read (each read replaces its own
    // list when it starts). Its diagnostic dump shows them.
    Storage::FindingFailures& identityFailures() { return m_identityFailures; }
    Storage::FindingFailures const& identityFailures() const { return m_identityFailures; }
    Storage::FindingFailures& wearFailures() { return m_wearFailures; }
    Storage::FindingFailures const& wearFailures() const { return m_wearFailures; }

    // The NAA name of the drive's logical unit as its identification page
    // (83h) gives it, upper-case hexadecimal; empty when it was read
    // otherwise or names none. A drive read through SCSI publishes its
    // target port's name as ATTR_NAME_WWID; its operating-system volume is
    // known by this one. Kept by a rediscovery like the identity failures.
    std::string const& logicalUnitName() const { return m_logicalUnitName; }
    void logicalUnitName(std::string name) { m_logicalUnitName = std::move(name); }

    // VisitorNonVelaArrayPhysicalDrive::visit, or
    // ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE.
    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;

private:
    std::string m_uniqueId;
    Storage::FindingFailures m_identityFailures;
    Storage::FindingFailures m_wearFailures;
    std::string m_logicalUnitName{};
};

} // namespace Schema
