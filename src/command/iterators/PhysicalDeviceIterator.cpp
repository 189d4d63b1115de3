#include "command/iterators/PhysicalDeviceIterator.h"

#include <iterator>

#include "command/cache/CommandCache.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "common/text/Conversion.h"
#include "sysmod/discovery/DeviceInfo.h"

PhysicalDeviceIterator::PhysicalDeviceIterator(const ConcreteSCSIDevice& controller)
{
    ProcessPhysicalDeviceIterator(controller.handle(), m_devicesByType);
}

void PhysicalDeviceIterator::BuildCombinedList()
{
    if (!m_devices.empty() && !m_combinedStale) {
        return;
    }
    m_devices.clear();
    m_combinedStale = false;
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

void PhysicalDeviceIterator::Index(const std::string& handle, std::uint16_t deviceType)
{
    // Only the index field is read, in place.
    const auto number = Conversion::toNumber<unsigned short>(
        std::string(Core::SysMod::DeviceInfoFieldView(handle, Core::SysMod::DEVICE_INFO_DEVICE_INDEX)));
    // Kinds come in ascending order in the combined list, handles of one
    // kind in their group's order: the later one wins.
    const auto held = m_devicesByIndex.find(number);
    if (held == m_devicesByIndex.end() || held->second.first <= deviceType) {
        m_devicesByIndex[number] = {deviceType, handle};
    }
}

std::string PhysicalDeviceIterator::find(std::uint16_t index)
{
    if (!m_indexed) {
        m_indexed = true;
        for (const auto& group : m_devicesByType) {
            for (const std::string& handle : group.second) {
                Index(handle, group.first);
            }
        }
    }
    const auto found = m_devicesByIndex.find(index);
    return found == m_devicesByIndex.end() ? std::string() : found->second.second;
}

std::string PhysicalDeviceIterator::GetDeviceInfo(const ConcreteSCSIDevice& controller, std::uint16_t index,
                                                  std::uint8_t deviceType)
{
    DeviceList& group = m_devicesByType[deviceType];
    const std::size_t before = group.size();
    ProcessMaskedPhysicalDevice(controller.handle(), index,
                                static_cast<Interface::SysMod::Discovery::EnPhysicalDeviceType>(deviceType), group);
    // Only what was appended is indexed: a controller reporting thousands
    // of drives that discovery does not find must not cost a re-reading of
    // every handle per drive.
    if (group.size() != before) {
        m_combinedStale = true;
        if (m_indexed) {
            for (auto appended = std::next(group.begin(), static_cast<std::ptrdiff_t>(before)); appended != group.end();
                 ++appended) {
                Index(*appended, deviceType);
            }
        }
    }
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
