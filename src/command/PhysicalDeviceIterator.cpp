/*
 * Keeps a controller's physical device handles grouped by device type and offers them as one
 * sequence or by device index. The constructor fills the groups through the command cache; the
 * combined list and the index map are derived from them on first use. GetDeviceInfo can add a
 * masked device to a group, so it drops both derived containers. The remaining methods take a
 * handle and use no state of the object.
 */
#include "command/PhysicalDeviceIterator.h"

#include "command/CommandCache.h"
#include "command/ConcreteSCSIDevice.h"
#include "common/Conversion.h"
#include "sysmod/DeviceInfo.h"

PhysicalDeviceIterator::PhysicalDeviceIterator(const ConcreteSCSIDevice& controller)
{
    ProcessPhysicalDeviceIterator(controller.handle(), m_devicesByType);
}

void PhysicalDeviceIterator::BuildCombinedList()
{
    // A non-empty list counts as current, so code that changes m_devicesByType must clear
    // m_devices as well.
    if (!m_devices.empty()) {
        return;
    }
    for (const auto& group : m_devicesByType) {
        for (const std::string& handle : group.second) {
            m_devices.push_back(handle);
        }
    }
}

PhysicalDeviceIterator::DeviceList::iterator PhysicalDeviceIterator::begin()
{
    BuildCombinedList();
    return m_devices.begin();
}

std::size_t PhysicalDeviceIterator::size(std::uint8_t deviceType) const
{
    const auto found = m_devicesByType.find(deviceType);
    return found == m_devicesByType.end() ? 0 : found->second.size();
}

std::string PhysicalDeviceIterator::find(std::uint16_t index)
{
    if (m_devicesByIndex.empty()) {
        BuildCombinedList();
        Core::SysMod::DeviceInfoArray fields;
        for (const std::string& handle : m_devices) {
            Core::SysMod::toPropertyTable(handle, fields);
            // If two handles report the same index, the later one in the list replaces the
            // earlier.
            m_devicesByIndex[Conversion::toNumber<unsigned short>(fields[Core::SysMod::DEVICE_INFO_DEVICE_INDEX])] =
                handle;
        }
    }
    const auto found = m_devicesByIndex.find(index);
    // An unknown index gives an empty string.
    return found == m_devicesByIndex.end() ? std::string() : found->second;
}

std::string PhysicalDeviceIterator::GetDeviceInfo(const ConcreteSCSIDevice& controller, std::uint16_t index,
                                                  std::uint8_t deviceType)
{
    // Indexing the map creates the type's group when it is absent, so discovery has a list to work
    // on.
    ProcessMaskedPhysicalDevice(controller.handle(), index,
                                static_cast<Interface::SysMod::Discovery::EnPhysicalDeviceType>(deviceType),
                                m_devicesByType[deviceType]);
    // Clear both: with m_devices still filled, BuildCombinedList would return at once and find
    // would rebuild the index without the new handle. Iterators obtained from begin() are invalid
    // after this.
    m_devices.clear();
    m_devicesByIndex.clear();
    return find(index);
}

std::string PhysicalDeviceIterator::getSasAddress(const std::string& handle)
{
    return Core::SysMod::getSasAddress(handle);
}

void PhysicalDeviceIterator::getSasAddress(const std::string& handle, std::uint8_t* address)
{
    Core::SysMod::getSasAddress(handle, address);
}

std::string PhysicalDeviceIterator::getParentSasAddress(const std::string& handle)
{
    return Core::SysMod::getParentSasAddress(handle);
}

std::uint8_t PhysicalDeviceIterator::getPhyIdentifier(const std::string& handle)
{
    return Core::SysMod::getPhyIdentifier(handle);
}

std::uint8_t PhysicalDeviceIterator::getParentPhyIdentifier(const std::string& handle)
{
    return Core::SysMod::getParentPhyIdentifier(handle);
}

std::uint8_t PhysicalDeviceIterator::getDeviceType(const std::string& handle)
{
    return static_cast<std::uint8_t>(Core::SysMod::getDeviceType(handle));
}
