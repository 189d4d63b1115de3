#include "command/iterators/LogicalDeviceIterator.h"

#include <algorithm>

#include "command/cache/CommandCache.h"
#include "command/scsi/ConcreteSCSIDevice.h"

LogicalDeviceIterator::LogicalDeviceIterator(const ConcreteSCSIDevice& controller)
    : controllerHandle(controller.handle())
{
    ProcessLogicalDeviceIterator(controllerHandle, logicalDevices, logicalDevicesByNumber);
    for (const auto& entry : logicalDevicesByNumber) {
        listedNumbers.push_back(entry.first);
    }
}

LogicalDeviceIterator::DeviceMap::iterator LogicalDeviceIterator::findInternal(std::uint16_t number)
{
    const auto found = logicalDevicesByNumber.find(number);
    if (found != logicalDevicesByNumber.end()) {
        return found;
    }
    ProcessMaskedLogicalDevice(controllerHandle, number, logicalDevicesByNumber);
    return logicalDevicesByNumber.find(number);
}

std::string LogicalDeviceIterator::handleOf(std::uint16_t number)
{
    const auto found = findInternal(number);
    return found != logicalDevicesByNumber.end() ? found->second : std::string();
}

std::string LogicalDeviceIterator::listedHandleOf(std::uint16_t number) const
{
    if (!std::binary_search(listedNumbers.begin(), listedNumbers.end(), number)) {
        return std::string();
    }
    const auto found = logicalDevicesByNumber.find(number);
    return found != logicalDevicesByNumber.end() ? found->second : std::string();
}
