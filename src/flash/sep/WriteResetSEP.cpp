#include "flash/sep/WriteResetSEP.h"

#include "command/firmware/FlashSESFirmware.h"
#include "command/sending/DeviceCommandReturn.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/Filter.h"
#include "flash/FlashModVocabulary.h"
#include "flash/download/StorageSystemOf.h"
#include "flash/sep/ControllerFirmwareRules.h"
#include "flash/sep/WriteFlashSEPFirmware.h"
#include "storage/filters/FilterControllerStatus.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using Rule = Flash::ControllerFirmwareRule;
using Key = Flash::ControllerFirmwareRule::Key;

constexpr std::uint32_t ACTIVATION_CHUNK = 4096;

// The lowest controller firmware that lets a SEP behind it be reset.
constexpr Rule FIRMWARE_RULES[] = {
    {Key::Name, AC::ATTR_VALUE_CONTROLLER_NAME_TIRNAK, 1.94f},
    {Key::Name, AC::ATTR_VALUE_CONTROLLER_NAME_KALVERN, 1.72f},
    {Key::Name, AC::ATTR_VALUE_CONTROLLER_NAME_VANTREC, 1.94f},
    {Key::Name, AC::ATTR_VALUE_CONTROLLER_NAME_CULBRY, 1.94f},
    {Key::Name, AC::ATTR_VALUE_CONTROLLER_NAME_PIRSKO, 1.94f},
    {Key::Name, AC::ATTR_VALUE_CONTROLLER_NAME_FRALIX, 1.94f},
    {Key::Name, AC::ATTR_VALUE_CONTROLLER_NAME_NALVOR, 1.54f},
    {Key::Name, AC::ATTR_VALUE_CONTROLLER_NAME_YANTRI, 1.54f},
    {Key::Name, AC::ATTR_VALUE_CONTROLLER_NAME_SKELBO, 1.54f},
    {Key::Name, AC::ATTR_VALUE_CONTROLLER_NAME_JELVAR, 1.54f},
    {Key::Name, AC::ATTR_VALUE_CONTROLLER_NAME_HOBRIX, 2.49f},
    {Key::Name, AC::ATTR_VALUE_CONTROLLER_NAME_DROVIK, 1.54f},
    {Key::Name, AC::ATTR_VALUE_CONTROLLER_NAME_GLEMSA, 1.54f},
    {Key::Family, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_XRB_BELSKO, 1.54f},
    {Key::Family, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO, 0.02f},
    {Key::Family, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX, 0.01f},
    {Key::Family, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR, 0.0f, true},
    {Key::Family, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, 0.0f, true},
    {Key::Family, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1, 0.0f, true},
    {Key::Family, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OBRANTE, 0.0f, true},
};

class WriteResetSEPFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer;
        Flash::StorageSystemOf const owner(device);
        if (owner.unreachable()) {
            answer = Interface::MIRTMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
            return answer;
        }
        answer = FilterOFAStatus(1).applyImpl(owner.storageSystem);
        if (answer.isAllowed() && !owner.hba) {
            answer = FilterControllerStatus().applyImpl(owner.storageSystem);
        }
        if (!answer.isAllowed() ||
            !device->hasAttributeAndIs(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                                       Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP)) {
            return answer;
        }
        if (!WriteFlashSEPFirmware::checkIsSEPModelRegisteredForFlashing(device) ||
            !WriteFlashSEPFirmware::checkIsSEPModelResetable(device)) {
            answer = Interface::FlashMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_SEP_CANNOT_BE_RESET;
            return answer;
        }
        if (!owner.hba && !Flash::PassesControllerFirmwareRules(*owner.controller, FIRMWARE_RULES)) {
            answer = Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE;
        }
        return answer;
    }
};

} // namespace

WriteResetSEP::WriteResetSEP() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

Core::OperationReturn WriteResetSEP::visit(Schema::SEP& sep)
{
    Core::OperationReturn result;
    FlashSESFirmware activate(FlashSESFirmware::ACTIVATE_DEFERRED, nullptr, 0, ACTIVATION_CHUNK, 0);
    DeviceCommandReturn::executeCommand(activate, sep, result);
    return result;
}

std::string WriteResetSEP::nameImpl() const
{
    return Interface::FlashMod::SEP::OPERATION_WRITE_RESET_SEP;
}

int WriteResetSEP::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteResetSEP::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteResetSEPFilter());
}

} // namespace Operations
