#include "flash/download/StorageSystemOf.h"

#include <string>

#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceFinder.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Flash {

StorageSystemOf::StorageSystemOf(Common::shared_ptr<Core::Device> const& device)
    : storageSystem(storageSystemFinder(device))
{
    namespace Type = Interface::MIRTMod::Device;
    if (!storageSystem) {
        return;
    }
    hba = storageSystem->hasAttributeAndIs(Type::ATTR_NAME_TYPE, Interface::StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA);
    if (hba) {
        return;
    }
    Core::DeviceFinder finder(storageSystem);
    finder.AddAttribute(Common::pair<std::string, Core::AttributeValue>(
        Type::ATTR_NAME_TYPE,
        Core::AttributeValue(Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)));
    controller = finder.find(Core::DeviceFinder::DOWN);
}

} // namespace Flash
