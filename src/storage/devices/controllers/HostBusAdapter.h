#pragma once

#include <string>

#include "command/scsi/ConcreteSCSIDevice.h"
#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/DeviceComposite.h"
#include "storage/devices/FindingFailures.h"
#include "storage/devices/Visitor.h"

namespace Schema {

class HostBusAdapter;
using VisitorHostBusAdapter = Visitor<HostBusAdapter>;

// A storage adapter not driven as a RAID controller (a CSMI adapter, an NVMe
// device or another SCSI adapter), a child of the root. Type
// ATTR_VALUE_TYPE_HBA. It is a storage system: the identities of the
// enclosures, processors, expanders and volumes below it begin with its own.
class HostBusAdapter
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, HostBusAdapter>,
      public ConcreteSCSIDevice,
      public DeviceOperationRegistry<HostBusAdapter> {
public:
    // Binds its senders to the device-info string (their handle) and publishes
    // ATTR_NAME_TYPE only; host-side discovery publishes the attributes the
    // identity is built from.
    explicit HostBusAdapter(std::string const& deviceInfo);
    HostBusAdapter(HostBusAdapter const& other) = default;
    ~HostBusAdapter() override = default;

    // "HBA:" and a key from the attributes present now, the first branch that
    // applies deciding:
    // - ATTR_NAME_DEVICE_NODE_NAME: the decimal CRC-32 of its text (of the
    //   device base id of the adapter's device-info string when the node
    //   name is empty; 0 when both are), then, when
    //   ATTR_NAME_DEVICE_IDE_CHANNEL is present, ":" and its text;
    // - ATTR_NAME_WWN_PORT: its text;
    // - ATTR_NAME_SAS_ADDRESS: the text of the first element of its list
    //   value (nothing for an empty list or another kind of value);
    // - any of the PCI domain, bus, device and function: the texts of those
    //   present in that order, each of the first three followed by "_";
    // - the text of the first present of ATTR_NAME_DEVICE_ID,
    //   ATTR_NAME_SUBSYSTEM_ID and ATTR_NAME_MARKETING_NAME;
    // - ":Fallthru:" when none is present.
    std::string toStringImpl() const override;

    // Another HostBusAdapter whose identity is the same text.
    bool operator==(Core::Device const& other) const override;

    // VisitorHostBusAdapter::visit, or ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE.
    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;

    // The commands that failed while the drives behind the adapter were
    // looked for, the adapter's own requests among them; replaced whole by
    // each discovery of its drives. Its diagnostic dump shows them.
    Storage::FindingFailures& findingFailures() { return m_findingFailures; }
    Storage::FindingFailures const& findingFailures() const { return m_findingFailures; }

    // The reads of the enclosure processors behind the adapter that failed
    // when its enclosures were last looked for (the processors keep no
    // records of their own); replaced whole by each such discovery. The
    // discovery of its drives, which comes after, adds them to the finding
    // failures.
    Storage::FindingFailures& enclosureFailures() { return m_enclosureFailures; }
    Storage::FindingFailures const& enclosureFailures() const { return m_enclosureFailures; }

private:
    Storage::FindingFailures m_findingFailures;
    Storage::FindingFailures m_enclosureFailures;
};

} // namespace Schema
