#include "core/tree/DeviceFinder.h"

#include "core/tree/Device.h"

namespace Core {

DeviceFinder::DeviceFinder(DevicePtr root_) : root(root_) {}

void DeviceFinder::AddAttribute(Common::pair<std::string, AttributeValue> const& attribute)
{
    std::string scratch;
    AddAttribute(attribute.first, attribute.second.text(scratch));
}

void DeviceFinder::AddAttribute(std::string_view name, std::string_view text)
{
    attributes.insert_or_assign(name, std::string(text));
}

void DeviceFinder::AddOperation(std::string const& name)
{
    operationNames.push_back(name);
}

void DeviceFinder::AddAssociation(std::string const& name)
{
    associationNames.push_back(name);
}

void DeviceFinder::AddFilter(Common::shared_ptr<Filter> filter)
{
    filters.push_back(filter);
}

void DeviceFinder::find(DeviceList& found, EnDirection direction)
{
    recursiveFind(root, found, direction);
}

DeviceFinder::DevicePtr DeviceFinder::find(EnDirection direction)
{
    return find(root, direction);
}

DeviceFinder::DevicePtr DeviceFinder::find(DevicePtr start, EnDirection direction)
{
    if (!start || !start->isValid()) {
        return DevicePtr();
    }
    if (isMatchFound(start)) {
        return start;
    }
    if (direction == UP) {
        return start->hasParent() ? find(start->pParent(), UP) : DevicePtr();
    }
    if (direction == DOWN) {
        for (DevicePtr const& child : start->childSnapshot()) {
            DevicePtr const match = find(child, DOWN);
            if (match) {
                return match;
            }
        }
    }
    return DevicePtr();
}

bool DeviceFinder::isMatchFound(DevicePtr const& device) const
{
    if (!device) {
        return false;
    }
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        if (!device->hasAttributeAndIs(it->first, it->second)) {
            return false;
        }
    }
    for (auto it = operationNames.begin(); it != operationNames.end(); ++it) {
        if (!device->hasOperation(*it)) {
            return false;
        }
    }
    for (auto it = filters.begin(); it != filters.end(); ++it) {
        if (!*it || !(*it)->applyImpl(device).isAllowed()) {
            return false;
        }
    }
    for (auto it = associationNames.begin(); it != associationNames.end(); ++it) {
        if (!device->hasAssociation(*it)) {
            return false;
        }
    }
    return true;
}

void DeviceFinder::recursiveFind(DevicePtr const& device, DeviceList& found, EnDirection direction)
{
    if (device && device->isValid()) {
        collect(device, found, direction);
    }
}

void DeviceFinder::collect(DevicePtr const& device, DeviceList& found, EnDirection direction)
{
    if (isMatchFound(device)) {
        found.push_back(device);
    }
    if (direction == UP) {
        if (device->hasParent()) {
            recursiveFind(device->pParent(), found, UP);
        }
    } else if (direction == DOWN) {
        for (DevicePtr const& child : device->childSnapshot()) {
            recursiveFind(child, found, DOWN);
        }
    }
}

DeletedDeviceFinder::DeletedDeviceFinder(DevicePtr root_) : DeviceFinder(root_) {}

void DeletedDeviceFinder::recursiveFind(DevicePtr const& device, DeviceList& found, EnDirection direction)
{
    if (device) {
        collect(device, found, direction);
    }
}

} // namespace Core
