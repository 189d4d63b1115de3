#include "storage/filters/FilterControllerStatusForDiscovery.h"

#include "storage/devices/DeviceFinders.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/filters/FilterControllerStatusNoEncryptionLockoutCheck.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

Core::FilterReturn FilterControllerStatusForDiscovery::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    namespace AC = Interface::StorageMod::ArrayController;
    Common::shared_ptr<Core::Device> const controller = arrayControllerFinder(device);
    auto const* array = dynamic_cast<Schema::ArrayController const*>(controller.get());
    if (array != nullptr && array->statusReadFailedOnly() &&
        array->hasAttributeAndIs(AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_NOT_OK)) {
        return Core::FilterReturn();
    }
    return FilterControllerStatusNoEncryptionLockoutCheck().applyImpl(device);
}
