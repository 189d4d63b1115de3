#include "flash/download/PlatformTransferSize.h"

#include "core/MIRTModVocabulary.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"

namespace Flash {

std::uint32_t getMaxPlatformTransferSize(Common::shared_ptr<Core::Device> const& device)
{
    if (!device) {
        return MAXIMUM_TRANSFER_SIZE;
    }
    if (device->hasAttributeAndIs(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                                  Interface::StorageMod::NonVelaArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE)) {
        return MAXIMUM_TRANSFER_SIZE;
    }
    Common::shared_ptr<Core::Device> const controller = arrayControllerFinder(device);
    if (!controller) {
        return MAXIMUM_TRANSFER_SIZE;
    }
    namespace AC = Interface::StorageMod::ArrayController;
    if (controller->hasAttributeAndIs(AC::ATTR_NAME_DRIVER_NAME, "archba.sys") ||
        controller->hasAttributeAndIs(AC::ATTR_NAME_DRIVER_NAME, "aacraid")) {
        return AACRAID_MAXIMUM_TRANSFER_SIZE;
    }
    return MAXIMUM_TRANSFER_SIZE;
}

} // namespace Flash
