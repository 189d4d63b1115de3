/*
 * Turns the system layer's extent records for a volume into child devices of that volume, and
 * decides through a filter whether this may be done at all. The filter judges the controller above
 * the volume, while the visit itself looks only at the volume's handle. Each child is fully
 * described before it is handed to the volume.
 */
#include "storage/discovery/host/DiscoverDiskExtent.h"

#include "command/iterators/StorageExtentIterator.h"
#include "core/MIRTModVocabulary.h"
#include "core/attributes/AttributePublisher.h"
#include "core/tree/DeviceFinder.h"
#include "storage/devices/logical/DiskExtent.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/vocabulary/DiskExtentVocabulary.h"
#include "storage/vocabulary/StorageVolumeVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

namespace {

namespace DE = Interface::StorageMod::DiskExtent;

void publishEvenEmpty(Core::Device& extent, char const* name, std::string const& value)
{
    Core::AttributePublisher::Publish(extent, Core::Attribute(name, Core::AttributeValue(value)), true);
}

} // namespace

Core::FilterReturn DiscoverDiskExtentFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    Core::DeviceFinder finder(device);
    finder.AddAttribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                        Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    Common::shared_ptr<Core::Device> const controller = finder.find(Core::DeviceFinder::UP);
    // With no array controller above, the default answer stands and no status is looked at.
    if (!controller) {
        return Core::FilterReturn();
    }
    // The status filter is given the controller that was found, not the device the caller asked
    // about.
    return FilterOFAStatus(0).applyImpl(controller);
}

std::string DiscoverDiskExtent::nameImpl() const
{
    return Interface::StorageMod::StorageVolume::OPERATION_DISCOVER_DISK_EXTENTS;
}

Common::shared_ptr<Core::Filter> DiscoverDiskExtent::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverDiskExtentFilter());
}

Core::OperationReturn DiscoverDiskExtent::visit(Schema::StorageVolume& volume)
{
    StorageExtentIterator const extents(volume.handle());
    // A volume without records is an ordinary success that adds no child.
    if (extents.size() == 0) {
        return Core::OperationReturn();
    }
    for (auto record = extents.beginExtent(); record != extents.endExtent(); ++record) {
        auto* extent = new Schema::DiskExtent(record->extentNumber, record->offset, record->size, record->name,
                                              record->mountPoint, record->dynamicDisk);
        // Both identifiers are published before the hand-over, because a record with a repeated
        // number refreshes an existing child and this object need not be the one that stays in the
        // tree. For the same reason the pointer is not used after handOverChild.
        publishEvenEmpty(*extent, DE::ATTR_NAME_DISK_EXTENT_GUID, record->partitionIdentifier);
        publishEvenEmpty(*extent, DE::ATTR_NAME_DISK_EXTENT_TYPE_GUID, record->partitionType);
        handOverChild(volume, extent);
    }
    return Core::OperationReturn();
}

} // namespace Operations
