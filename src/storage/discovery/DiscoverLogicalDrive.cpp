/*
 * Gives an array its logical drives in one of two ways. An ordinary visit rebuilds them from the
 * numbers and handles stored in the array, while a re-enumeration aimed at this very array walks
 * its drive map and looks up each handle again through the controller.
 */
#include "storage/discovery/DiscoverLogicalDrive.h"

#include <cstdint>

#include "command/iterators/LogicalDeviceIterator.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/OperationContext.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/vocabulary/ArrayVocabulary.h"

namespace Operations {

std::string DiscoverLogicalDrive::nameImpl() const
{
    return Interface::StorageMod::Array::OPERATION_DISCOVER_LOGICAL_DRIVES;
}

bool DiscoverLogicalDrive::isTargeted(Schema::Array const& array) const
{
    // Both the context item and the array's own id must be present before they are compared, so
    // two missing values never count as a match.
    std::string const& item = Core::OperationContext::ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID;
    char const* const uniqueId = Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID;
    ContextPtr const context = getOperationContext();
    return context && context->hasContextItem(item) && array.hasAttribute(uniqueId) &&
           context->getContextItemValue(item) == array.getValueFor(uniqueId);
}

Core::OperationReturn DiscoverLogicalDrive::visit(Schema::Array& array)
{
    Core::OperationReturn result;
    if (!isTargeted(array)) {
        for (Schema::Array::LogicalDriveDetails const& details : array.logicalDriveDetails()) {
            handOverChild(array, new Schema::LogicalDrive(details.logicalDriveNumber, details.deviceInfo));
        }
        return result;
    }
    auto* controller = dynamic_cast<Schema::ArrayController*>(arrayControllerFinder(array.pParent()).get());
    if (controller == nullptr) {
        // Without an array controller above there is nothing to look handles up with, so no drive
        // is handed over and the result is still a success.
        return result;
    }
    LogicalDeviceIterator logicalDevices(*controller);
    LogicalDriveMap const& numbers = array.logicalDriveMap();
    // The index in the map is the logical drive number: with bits 0 and 2 set, drives 0 and 2 are
    // handed over.
    for (std::uint64_t number = 0; number < numbers.size(); ++number) {
        if (!numbers.isSet(number)) {
            continue;
        }
        auto const drive = static_cast<unsigned short>(number);
        handOverChild(array, new Schema::LogicalDrive(drive, logicalDevices.handleOf(drive)));
    }
    return result;
}

} // namespace Operations
