#include "flash/backplane/WriteFlashBackplanePIC.h"

#include <cstdint>

#include "core/MIRTModVocabulary.h"
#include "core/operations/Filter.h"
#include "flash/FlashModVocabulary.h"
#include "flash/controller/ControllerImageCommand.h"
#include "flash/download/FlashCapability.h"
#include "flash/download/ImageArguments.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"

namespace Operations {

namespace {

namespace SE = Interface::StorageMod::StorageEnclosure;
namespace EnclosureNames = Interface::FlashMod::StorageEnclosure;
namespace Reason = Interface::FlashMod::UnavailableOperationReason;
namespace Result = Interface::MIRTMod::OperationReturn;
namespace Caps = Interface::MIRTMod::Capability;

// The controller that owns the enclosure and the enclosure's box under it;
// null when either is missing.
Schema::ArrayController* backplaneRoute(Common::shared_ptr<Core::Device> const& enclosure, std::uint8_t& box)
{
    Schema::ArrayController* const controller = ::Flash::ArrayControllerAbove(enclosure);
    std::uint64_t number = 0;
    if (controller == nullptr || !enclosure->hasAttribute(SE::ATTR_NAME_BOX_INDEX) ||
        !::Flash::ReadDecimalNumber(enclosure->getValueFor(SE::ATTR_NAME_BOX_INDEX), 0xFF, number)) {
        return nullptr;
    }
    box = static_cast<std::uint8_t>(number);
    return controller;
}

class WriteFlashBackplanePICFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer;
        std::uint8_t box = 0;
        Schema::ArrayController* const controller = device ? backplaneRoute(device, box) : nullptr;
        if (controller == nullptr) {
            answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE;
            return answer;
        }
        answer = FilterOFAStatus(1).applyImpl(controller->getDevicePtr());
        if (answer.isAllowed() &&
            !device->hasAttributeAndIs(SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE)) {
            answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE;
            answer.Comment("The operation is only supported for when the backplane has PIC present.");
        }
        return answer;
    }
};

} // namespace

WriteFlashBackplanePIC::WriteFlashBackplanePIC() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

Core::OperationReturn WriteFlashBackplanePIC::visit(Schema::StorageEnclosure& enclosure)
{
    Core::OperationReturn result;
    if (!::Flash::RecordMissingImageArguments(*this, result)) {
        return result;
    }
    std::uint8_t box = 0;
    Schema::ArrayController* const controller = backplaneRoute(enclosure.getDevicePtr(), box);
    if (controller == nullptr) {
        return Core::OperationReturn(Result::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    }
    ::Flash::ImageView image;
    if (::Flash::ReadImageArguments(*this, ::Flash::MAXIMUM_SINGLE_COMMAND_IMAGE, image, result)) {
        ::Flash::SendControllerImage(*controller, ::Flash::ControllerImageTarget::BackplanePIC(box), image, result);
    }
    return result;
}

Common::shared_ptr<Core::Capability> WriteFlashBackplanePIC::getCapabilityPtr(Common::shared_ptr<Core::Device>)
{
    ::Flash::CapabilityPtr const root(new Core::Capability());
    for (char const* name : {EnclosureNames::ATTR_NAME_BUFFER_ADDRESS, EnclosureNames::ATTR_NAME_BUFFER_SIZE}) {
        root->Subscribe(::Flash::NewSingleInstanceClass(name, Caps::ATTR_VALUE_INSTANCE_TYPE_NUMERIC,
                                                        Caps::ATTR_VALUE_INSTANCE_RANGE_OPEN, Core::AttributeValue("")));
    }
    return root;
}

std::string WriteFlashBackplanePIC::nameImpl() const
{
    return EnclosureNames::OPERATION_WRITE_FLASH_BACKPLANE_PIC;
}

int WriteFlashBackplanePIC::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteFlashBackplanePIC::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashBackplanePICFilter());
}

} // namespace Operations
