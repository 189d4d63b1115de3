#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/Filter.h"
#include "core/tree/Device.h"
#include "storage/devices/logical/StorageVolume.h"
#include "storage/discovery/DiscoverOperation.h"

namespace Operations {

// Availability of extent discovery on a volume: the answer of
// FilterOFAStatus (pending let through) for the nearest array controller
// above it; a volume without one (below a host bus adapter) is allowed.
class DiscoverDiskExtentFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

// Finds the extents of a storage volume (OPERATION_DISCOVER_DISK_EXTENTS)
// from the system layer alone: one Schema::DiskExtent child per extent
// record of the volume (the mounted partitions, or the whole device as
// number 0), in record order, with its GUID and type GUID also when empty.
// Extents are matched by number: a record whose number an earlier one had
// refreshes that child. The result is always success.
class DiscoverDiskExtent : public Schema::VisitorStorageVolume, public DiscoverOperation {
public:
    DiscoverDiskExtent() = default;
    ~DiscoverDiskExtent() override = default;

    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::StorageVolume& volume) override;

    std::string nameImpl() const override;

    // A new DiscoverDiskExtentFilter on every call.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
