#include "flash/controller/WriteFlashFBWC.h"

#include "core/operations/Filter.h"
#include "flash/FlashModVocabulary.h"
#include "flash/controller/ControllerImageCommand.h"
#include "flash/download/FlashCapability.h"
#include "flash/download/ImageArguments.h"
#include "storage/filters/FilterControllerStatus.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Reason = Interface::FlashMod::UnavailableOperationReason;

class WriteFlashFBWCFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer = FilterControllerStatus().applyImpl(device);
        if (answer.isAllowed()) {
            answer = FilterOFAStatus(1).applyImpl(device);
        }
        if (!answer.isAllowed() || !device) {
            return answer;
        }
        if (!device->hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX) &&
            !device->hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK)) {
            answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED;
        } else if (!device->hasAttributeAndIs(AC::ATTR_NAME_WOLDAX_CACHE_SUPPORTED,
                                              AC::ATTR_VALUE_WOLDAX_CACHE_SUPPORTED_TRUE)) {
            answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_WRITE_CACHE_NOT_SUPPORTED;
        } else if (!device->hasAttributeAndIs(AC::ATTR_NAME_WOLDAX_CACHE_INSTALLED,
                                              AC::ATTR_VALUE_WOLDAX_CACHE_INSTALLED_TRUE)) {
            answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_WRITE_CACHE_NOT_INSTALLED;
        }
        return answer;
    }
};

} // namespace

WriteFlashFBWC::WriteFlashFBWC() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

Core::OperationReturn WriteFlashFBWC::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    ::Flash::ImageView image;
    if (::Flash::RecordMissingImageArguments(*this, result) &&
        ::Flash::ReadImageArguments(*this, ::Flash::MAXIMUM_SINGLE_COMMAND_IMAGE, image, result)) {
        ::Flash::SendControllerImage(controller, ::Flash::ControllerImageTarget::CacheModule(), image, result);
    }
    return result;
}

Common::shared_ptr<Core::Capability> WriteFlashFBWC::getCapabilityPtr(Common::shared_ptr<Core::Device>)
{
    return ::Flash::FirmwareFileCapability(Interface::FlashMod::FBWC::ATTR_NAME_FIRMWARE_FILE_NAME);
}

std::string WriteFlashFBWC::nameImpl() const
{
    return Interface::FlashMod::FBWC::OPERATION_WRITE_FLASH_FBWC;
}

int WriteFlashFBWC::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteFlashFBWC::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashFBWCFilter());
}

} // namespace Operations
