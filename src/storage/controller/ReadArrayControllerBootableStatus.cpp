#include "storage/controller/ReadArrayControllerBootableStatus.h"

#include <cstdint>

#include "common/text/Conversion.h"
#include "core/attributes/AttributePublisher.h"
#include "core/MIRTModVocabulary.h"
#include "sysmod/firmware/BootUtils.h"
#include "sysmod/firmware/FirmwareVariables.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/vocabulary/controller/ControllerStatusReadVocabulary.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace CoreReason = Interface::MIRTMod::UnavailableOperationReason;
namespace StorageReason = Interface::StorageMod::UnavailableOperationReason;

// The filter carries the operation's name, as the operation dump lists it.
class ReadArrayControllerBootableStatusFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer;
        if (!device || !device->hasAttributeAndIs(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                                                  AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
            answer = CoreReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
        } else if (!Interface::SysMod::System::IsLegacyEVSupported()) {
            answer = StorageReason::ATTR_VALUE_UNAVAILABLE_REASON_EV_NOT_SUPPORTED;
        } else if (!device->hasAttribute(AC::ATTR_NAME_SLOT) || !device->hasAttribute(AC::ATTR_NAME_SUBSYSTEM_ID) ||
                   device->hasAttributeAndIs(AC::ATTR_NAME_SLOT, AC::ATTR_VALUE_SLOT_UNKNOWN) ||
                   device->hasAttribute(AC::ATTR_NAME_CABINET)) {
            answer = CoreReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
        }
        return answer;
    }
};

} // namespace

ReadArrayControllerBootableStatus::ReadArrayControllerBootableStatus() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT)
{
}

std::string ReadArrayControllerBootableStatus::nameImpl() const
{
    return AC::OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS;
}

int ReadArrayControllerBootableStatus::eTypeImpl() const
{
    return OPERATION_TYPE_READ;
}

Common::shared_ptr<Core::Filter> ReadArrayControllerBootableStatus::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadArrayControllerBootableStatusFilter());
}

Core::OperationReturn ReadArrayControllerBootableStatus::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    std::string slotText = controller.getValueFor(AC::ATTR_NAME_SLOT);
    std::uint32_t const subsystemId = Conversion::toNumber<std::uint32_t>(controller.getValueFor(AC::ATTR_NAME_SUBSYSTEM_ID));
    // This family reports its slot with a trailing letter.
    if (controller.hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                     AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK) &&
        slotText.size() > 1) {
        slotText.pop_back();
    }
    std::uint8_t const slot = Conversion::toNumber<std::uint8_t>(slotText);
    bool const boot = Core::SysMod::BootUtils::IsBootController(slot, subsystemId);
    controller.Receive(Core::Attribute(AC::ATTR_NAME_IS_BOOT_CONTROLLER,
                                       Core::AttributeValue(boot ? AC::ATTR_VALUE_IS_BOOT_CONTROLLER_TRUE
                                                                 : AC::ATTR_VALUE_IS_BOOT_CONTROLLER_FALSE)));
    return result;
}

} // namespace Operations
