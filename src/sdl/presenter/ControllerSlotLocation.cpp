/*
 * Works out where an array controller sits from its name, slot and blade bay, and phrases the
 * answer as a slot text, a location and a label. The outputs first receive the values for an
 * unknown place, so an early return leaves them in a consistent state. After that, one branch for
 * each kind of placement overwrites what it knows.
 */
#include "sdl/presenter/ControllerSlotLocation.h"

#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"

namespace TVKSDL_PRIVATE {

namespace {
namespace AC = Interface::StorageMod::ArrayController;
} // namespace

void _GetControllerSlotLocationAndLabel(Common::shared_ptr<Core::Device> controller, bool& embedded,
                                        std::string& slot, std::string& location, std::string& label)
{
    embedded = false;
    slot.clear();
    location = "Unknown";
    label.clear();
    // A null controller ends like one without a name or slot: the defaults above are then the
    // whole answer.
    if (!controller || !controller->hasAttribute(AC::ATTR_NAME_MARKETING_NAME) ||
        !controller->hasAttribute(AC::ATTR_NAME_SLOT)) {
        return;
    }
    std::string const name = controller->getValueFor(AC::ATTR_NAME_MARKETING_NAME);
    std::string const slotValue = controller->getValueFor(AC::ATTR_NAME_SLOT);
    bool const hasBay = controller->hasAttribute(AC::ATTR_NAME_BLADE_SLOT);
    std::string const bay = hasBay ? controller->getValueFor(AC::ATTR_NAME_BLADE_SLOT) : std::string();
    bool const inBlade = hasBay && bay != "0";

    if (slotValue == AC::ATTR_VALUE_SLOT_UNKNOWN) {
        // Only the label changes here; the other outputs keep the defaults set at the top.
        label = name + " in Unknown Slot";
    } else if (slotValue == "0") {
        embedded = true;
        if (inBlade) {
            slot = bay + ":0";
            location = "Blade Bay " + bay + " Embedded (Slot 0)";
            label = name + " in Blade Bay " + bay + " : Embedded (Slot 0)";
        } else {
            slot = slotValue;
            location = "Embedded";
            label = "Embedded " + name + " (Slot 0)";
        }
    } else if (inBlade) {
        // Bay "3" and slot "1" give the slot text "3:1" and the location "Blade Bay 3 : Slot 1".
        slot = bay + ":" + slotValue;
        location = "Blade Bay " + bay + " : Slot " + slotValue;
        label = name + " in Blade Bay " + bay + " : Slot " + slotValue;
    } else {
        slot = slotValue;
        location = "Slot " + slotValue;
        label = name + " in Slot " + slotValue;
    }
}

} // namespace TVKSDL_PRIVATE
