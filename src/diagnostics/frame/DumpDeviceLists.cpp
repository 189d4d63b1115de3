/*
 * Gathers one attribute from all devices of a type under the storage system that the given device
 * belongs to.
 */
#include "diagnostics/frame/DumpDeviceLists.h"

#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceFinder.h"
#include "storage/devices/DeviceFinders.h"

Common::CompoundList attributeListBelow(Common::shared_ptr<Core::Device> const& device, char const* type,
                                        char const* attribute)
{
    Common::CompoundList list(false);
    Common::shared_ptr<Core::Device> const storageSystem = storageSystemFinder(device);
    // Without a storage system there is no root to search from, so the still empty list is the
    // answer.
    if (!storageSystem) {
        return list;
    }
    Core::DeviceFinder finder(storageSystem);
    // The type is the finder's only condition, so devices on any level below count.
    finder.AddAttribute(Core::Attribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE, Core::AttributeValue(type)));
    Core::DeviceFinder::DeviceList found;
    finder.find(found, Core::DeviceFinder::DOWN);
    for (Common::shared_ptr<Core::Device> const& each : found) {
        list.Add(each->getValueFor(attribute));
    }
    return list;
}
