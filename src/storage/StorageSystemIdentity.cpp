#include "storage/StorageSystemIdentity.h"

#include "storage/DeviceFinders.h"

namespace Schema {

std::string storageSystemIdentity(Core::Device const& device)
{
    Core::Device::DevicePtr const parent = device.pParent();
    if (!parent) {
        return std::string();
    }
    Core::Device::DevicePtr const storageSystem = storageSystemFinder(parent);
    return storageSystem ? storageSystem->toString() : std::string();
}

} // namespace Schema
