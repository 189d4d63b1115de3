#include "storage/filters/FilterExtendedDrivemapController.h"

#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceFinder.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

Core::FilterReturn FilterExtendedDrivemapController::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    Core::FilterReturn answer;
    Common::shared_ptr<Core::Device> controller;
    if (device) {
        Core::DeviceFinder finder(device);
        finder.AddAttribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                            Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
        controller = finder.find(Core::DeviceFinder::DOWN);
    }
    auto const* arrayController = dynamic_cast<Schema::ArrayController const*>(controller.get());
    if (arrayController == nullptr || !arrayController->extendedDrivemapSupport()) {
        answer = Interface::StorageMod::UnavailableOperationReason::
            ATTR_VALUE_UNAVAILABLE_REASON_EXTENDED_DRIVEMAP_NOT_SUPPORTED;
    }
    return answer;
}
