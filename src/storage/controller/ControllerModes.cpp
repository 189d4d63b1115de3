#include "storage/controller/ControllerModes.h"

#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"

namespace ControllerModes {

namespace AC = Interface::StorageMod::ArrayController;

namespace {

bool hbaModeEnabled(Core::Device const& controller)
{
    return controller.hasAttributeAndIs(AC::ATTR_NAME_HBA_MODE_ENABLED, AC::ATTR_VALUE_HBA_MODE_ENABLED_TRUE);
}

} // namespace

bool inHBAModeByEither(Core::Device const& controller)
{
    return controller.hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA) ||
           controller.hasAttributeAndIsTrue(AC::ATTR_NAME_HBA_MODE_ENABLED);
}

bool inHBAMode(Core::Device const& controller)
{
    if (controller.hasAttribute(AC::ATTR_NAME_CONTROLLER_MODE)) {
        return controller.hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA);
    }
    return hbaModeEnabled(controller);
}

bool hbaModePending(Core::Device const& controller)
{
    if (controller.hasAttribute(AC::ATTR_NAME_PENDING_CONTROLLER_MODE)) {
        return controller.hasAttributeAndIs(AC::ATTR_NAME_PENDING_CONTROLLER_MODE,
                                            AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA);
    }
    return hbaModeEnabled(controller);
}

bool hbaMixedModeSupported(Core::Device const& controller)
{
    return controller.hasAttributeAndIsTrue(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED);
}

} // namespace ControllerModes
