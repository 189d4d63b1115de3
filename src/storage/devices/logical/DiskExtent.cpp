#include "storage/devices/logical/DiskExtent.h"

#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceFinder.h"
#include "storage/vocabulary/DiskExtentVocabulary.h"
#include "storage/vocabulary/StorageVolumeVocabulary.h"

namespace Schema {

namespace DE = Interface::StorageMod::DiskExtent;
namespace MIRT = Interface::MIRTMod;

DiskExtent::DiskExtent(std::uint32_t const& number, std::uint64_t const& offset, std::uint64_t const& size,
                       std::string const& name, std::string const& mountPoint, bool windowsDynamicDisk)
{
    Receive(Core::Attribute(MIRT::Device::ATTR_NAME_TYPE, Core::AttributeValue(DE::ATTR_VALUE_TYPE_DISK_EXTENT)));
    Receive(Core::Attribute(DE::ATTR_NAME_DISK_EXTENT_NUMBER, Core::AttributeValue(std::to_string(number))));
    Receive(Core::Attribute(DE::ATTR_NAME_DISK_EXTENT_OFFSET, Core::AttributeValue(std::to_string(offset))));
    Receive(Core::Attribute(DE::ATTR_NAME_DISK_EXTENT_SIZE, Core::AttributeValue(std::to_string(size))));
    Receive(Core::Attribute(DE::ATTR_NAME_DISK_EXTENT_NAME, Core::AttributeValue(name)));
    Receive(Core::Attribute(DE::ATTR_NAME_DISK_EXTENT_MOUNT_POINT, Core::AttributeValue(mountPoint)));
    Receive(Core::Attribute(DE::ATTR_NAME_DISK_EXTENT_WINDOWS_DYNAMIC_DISK,
                            Core::AttributeValue(windowsDynamicDisk ? DE::ATTR_VALUE_DISK_EXTENT_WINDOWS_DYNAMIC_DISK_TRUE
                                                                    : DE::ATTR_VALUE_DISK_EXTENT_WINDOWS_DYNAMIC_DISK_FALSE)));
}

std::string DiskExtent::toStringImpl() const
{
    std::string volumeIdentity;
    if (DevicePtr const start = pParent()) {
        Core::DeviceFinder finder(start);
        finder.AddAttribute(MIRT::Device::ATTR_NAME_TYPE,
                            Interface::StorageMod::StorageVolume::ATTR_VALUE_TYPE_STORAGE_VOLUME);
        if (DevicePtr const volume = finder.find(Core::DeviceFinder::UP)) {
            volumeIdentity = volume->toString();
        }
    }
    return volumeIdentity + ",DE:" + getValueFor(DE::ATTR_NAME_DISK_EXTENT_NUMBER);
}

bool DiskExtent::operator==(Core::Device const& other) const
{
    return other.hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, DE::ATTR_VALUE_TYPE_DISK_EXTENT) &&
           hasAttribute(DE::ATTR_NAME_DISK_EXTENT_NUMBER) && other.hasAttribute(DE::ATTR_NAME_DISK_EXTENT_NUMBER) &&
           getValueFor(DE::ATTR_NAME_DISK_EXTENT_NUMBER) == other.getValueFor(DE::ATTR_NAME_DISK_EXTENT_NUMBER);
}

Core::OperationReturn DiskExtent::performImpl(Core::VisitorDevice& visitor)
{
    return dispatchVisit(visitor, *this);
}

} // namespace Schema
