#include "flash/sep/ControllerFirmwareRules.h"

#include <string>

#include "common/text/Conversion.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace Flash {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using Key = ControllerFirmwareRule::Key;

constexpr ControllerFirmwareRule SEP_FLASH_RULES[] = {
    {Key::Name, AC::ATTR_VALUE_CONTROLLER_NAME_KALVERN, 1.72f},
    {Key::Family, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUOMBY, 1.94f},
    {Key::Family, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KORRAT, 1.54f},
    {Key::Name, AC::ATTR_VALUE_CONTROLLER_NAME_HOBRIX, 2.49f},
    {Key::Family, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_XRB_BELSKO, 1.54f},
    {Key::Family, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO, 0.02f},
    {Key::Family, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX, 0.01f},
    {Key::Family, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR, 0.0f, true},
    {Key::Family, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, 0.0f, true},
    {Key::Family, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1, 0.0f, true},
    {Key::Family, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OBRANTE, 0.0f, true},
};

} // namespace

std::span<ControllerFirmwareRule const> SEPFlashFirmwareRules()
{
    return SEP_FLASH_RULES;
}

bool PassesControllerFirmwareRules(Core::Device const& controller, std::span<ControllerFirmwareRule const> rules)
{
    float version = 0.0f;
    std::string name;
    if (controller.hasAttribute(AC::ATTR_NAME_FIRMWARE_VERSION)) {
        version = Conversion::toNumber<float>(controller.getValueFor(AC::ATTR_NAME_FIRMWARE_VERSION));
        name = controller.getValueFor(AC::ATTR_NAME_CONTROLLER_NAME);
    }
    std::string const family = controller.getValueFor(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
    for (ControllerFirmwareRule const& rule : rules) {
        std::string const& actual = rule.key == ControllerFirmwareRule::Key::Name ? name : family;
        if (actual == rule.value && (rule.anyVersion || version >= rule.minimumVersion)) {
            return true;
        }
    }
    return false;
}

} // namespace Flash
