#include "storage/devices/StorageSystemIdentity.h"

#include "storage/devices/DeviceFinders.h"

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

std::string controllerChildIdentity(Core::Device const& device, std::string const& suffix)
{
    Core::Device::DevicePtr const parent = device.pParent();
    if (!parent) {
        return "xxx";
    }
    Core::Device::DevicePtr const controller = arrayControllerFinder(parent);
    return (controller ? controller->toString() : std::string()) + suffix;
}

} // namespace Schema
