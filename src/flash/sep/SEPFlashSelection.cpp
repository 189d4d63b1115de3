#include "flash/sep/SEPFlashSelection.h"

#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceFinder.h"
#include "storage/models/FlashProductIds.h"
#include "storage/models/ProductIds.h"
#include "storage/models/ZoningProductIds.h"
#include "storage/vocabulary/SEPVocabulary.h"

namespace Flash {

Common::list<Common::shared_ptr<Core::Device>> SEPsBelow(Common::shared_ptr<Core::Device> const& device)
{
    Common::list<Common::shared_ptr<Core::Device>> found;
    if (!device) {
        return found;
    }
    Core::DeviceFinder finder(device);
    finder.AddAttribute(Common::pair<std::string, Core::AttributeValue>(
        Interface::MIRTMod::Device::ATTR_NAME_TYPE, Core::AttributeValue(Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP)));
    finder.find(found, Core::DeviceFinder::DOWN);
    return found;
}

bool IsBatchOfEightProduct(std::string const& productId)
{
    return productId == PRODUCT_ID_DOLMANT || productId == PRODUCT_ID_DRENNIC || productId == PRODUCT_ID_GRISTAN ||
           productId == PRODUCT_ID_SNORVA;
}

bool IsDeviceNumberOrderProduct(std::string const& productId)
{
    return productId == PRODUCT_ID_CANTLOR || productId == PRODUCT_ID_GALLOCK || productId == PRODUCT_ID_FLORTAN;
}

} // namespace Flash
