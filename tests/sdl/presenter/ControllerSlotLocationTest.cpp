// Slot, location and label of a controller from its marketing name, slot and
// blade bay attributes.

#include <gtest/gtest.h>

#include <string>

#include "sdl/NameTestTree.h"
#include "sdl/presenter/ControllerSlotLocation.h"

namespace ControllerSlotLocationTest {

namespace {

using namespace NameTest;

TEST(ControllerSlotLocation, EachPlaceGivesItsSlotLocationAndLabel)
{
    struct Case {
        char const* what;
        Attributes attributes;
        bool embedded;
        char const* slot;
        char const* location;
        char const* label;
    };
    Attributes const name = {{"ATTR_NAME_MARKETING_NAME", "Zephra 800"}};
    auto with = [&name](Attributes more) {
        more.insert(more.begin(), name.begin(), name.end());
        return more;
    };
    Case const cases[] = {
        {"slot 3", with({{"ATTR_NAME_SLOT", "3"}}), false, "3", "Slot 3", "Zephra 800 in Slot 3"},
        {"slot 3, blade bay 2", with({{"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_BLADE_SLOT", "2"}}), false, "2:3",
         "Blade Bay 2 : Slot 3", "Zephra 800 in Blade Bay 2 : Slot 3"},
        {"slot 3, blade bay 0", with({{"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_BLADE_SLOT", "0"}}), false, "3", "Slot 3",
         "Zephra 800 in Slot 3"},
        {"embedded", with({{"ATTR_NAME_SLOT", "0"}, {"ATTR_NAME_BLADE_SLOT", "0"}}), true, "0", "Embedded",
         "Embedded Zephra 800 (Slot 0)"},
        {"embedded, blade bay 5", with({{"ATTR_NAME_SLOT", "0"}, {"ATTR_NAME_BLADE_SLOT", "5"}}), true, "5:0",
         "Blade Bay 5 Embedded (Slot 0)", "Zephra 800 in Blade Bay 5 : Embedded (Slot 0)"},
        {"slot 00 is an ordinary slot", with({{"ATTR_NAME_SLOT", "00"}}), false, "00", "Slot 00",
         "Zephra 800 in Slot 00"},
        {"unknown slot, blade bay 2", with({{"ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN"}, {"ATTR_NAME_BLADE_SLOT", "2"}}),
         false, "", "Unknown", "Zephra 800 in Unknown Slot"},
        {"no slot", name, false, "", "Unknown", ""},
        {"no marketing name", {{"ATTR_NAME_SLOT", "3"}}, false, "", "Unknown", ""},
    };
    for (Case const& c : cases) {
        DevicePtr const controller = make("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", c.attributes);
        // Every output is overwritten, whatever it held.
        bool embedded = !c.embedded;
        std::string slot = "old";
        std::string location = "old";
        std::string label = "old";
        TVKSDL_PRIVATE::_GetControllerSlotLocationAndLabel(controller, embedded, slot, location, label);
        EXPECT_EQ(embedded, c.embedded) << c.what;
        EXPECT_EQ(slot, c.slot) << c.what;
        EXPECT_EQ(location, c.location) << c.what;
        EXPECT_EQ(label, c.label) << c.what;
    }
}

} // namespace

}  // namespace ControllerSlotLocationTest
