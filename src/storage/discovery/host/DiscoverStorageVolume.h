#pragma once

#include <string>

#include "command/scsi/ConcreteSCSIDevice.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/Filter.h"
#include "core/tree/Device.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/discovery/DiscoverOperation.h"

namespace Operations {

// Availability of volume discovery. An array controller: the activation
// rule's refusal first (FilterOFAStatus, pending let through), then refused
// (ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "No physical drives means
// no possible logical drives or storage volumes") unless its
// ATTR_NAME_PHYSICAL_DRIVE_COUNT is present and not 0. A host bus adapter:
// refused ("No physical drives means no possible storage volumes") unless
// some drive beside the controllers lies anywhere below it. Any other
// device: allowed.
class DiscoverStorageVolumeFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

// Finds the operating system's block volumes of an array controller or host
// bus adapter (OPERATION_DISCOVER_STORAGE_VOLUMES) from the system layer
// alone, without a command: one Schema::StorageVolume child per volume of
// the adapter's volume list (through the command cache), in list order,
// with its access name, bus type, in-use state, the size and geometry the
// system could read, and the vital product data pages its discovery could
// not read (VolumePageFailures.h). A volume found again (same identity key and access
// name) is the same child. The result is always success.
class DiscoverStorageVolume : public Schema::VisitorArrayController,
                              public Schema::VisitorHostBusAdapter,
                              public DiscoverOperation {
public:
    DiscoverStorageVolume() = default;
    ~DiscoverStorageVolume() override = default;

    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;

    std::string nameImpl() const override;

    // A new DiscoverStorageVolumeFilter on every call.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // The worker of both visits: the volumes of the adapter whose device-info
    // string `commands` carries, handed to `adapter`. Always success.
    Core::OperationReturn discover(Core::Device& adapter, ConcreteSCSIDevice& commands);
};

} // namespace Operations
