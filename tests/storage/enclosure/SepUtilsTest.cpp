/*
 * Checks how SepUtils::getProductId reduces a device's product id attribute to a family id. The
 * first test asks about devices that stand alone, so nothing above them can influence the answer.
 * The second builds a tree with two controllers, because ids beginning with "IE" or "EE" are
 * answered by what the controller above the device says. Devices come from product() and must be
 * linked through receive() before they are asked about, since the lookup walks up the tree.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/tree/ModRoot.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/enclosure/SepUtils.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/models/ProductIds.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/TypedDevice.h"

namespace SepUtilsTest {

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;
namespace AC = Interface::StorageMod::ArrayController;
namespace SEP = Interface::StorageMod::SEP;

using StorageTest::put;

// A device with the given product id (none for nullptr), standing for a
// backplane processor, expander or enclosure.
DevicePtr product(char const* id, unsigned short number = 0)
{
    DevicePtr device = StorageTest::typed("ATTR_VALUE_TYPE_SEP", "S" + std::to_string(number));
    // A missing attribute and an empty one are different inputs; the family table test has a row
    // for each, and both must give an empty id.
    if (id != nullptr) {
        put(device, SEP::ATTR_NAME_PRODUCT_ID, id);
    }
    return device;
}

TEST(SepUtils, FamilyTableReducesMembersToTheirFamily)
{
    struct Case {
        char const* id; // nullptr: no product id
        std::string expected;
    };
    // The table matches ids at their full width of 16 characters, trailing spaces included:
    // "Gristan 15 LFF" has 14 characters and needs exactly two spaces, so neither 14 nor 17
    // characters match.
    Case const cases[] = {
        {nullptr, ""},
        {"", ""},
        {"Gristan 15 LFF  ", PRODUCT_ID_GRISTAN},
        {"Gristan 30 SFF  ", PRODUCT_ID_GRISTAN},
        {"Mundro 24 SFF   ", PRODUCT_ID_MUNDRO},
        {"Pronkel Link 12G", PRODUCT_ID_PRONKEL},
        {PRODUCT_ID_MORLIND_LFF_1, PRODUCT_ID_MORLIND},
        {PRODUCT_ID_MORLIND_SFF_1, SEP::ATTR_VALUE_PRODUCT_ID_MORLIND},
        {"Boskar 4U SW    ", PRODUCT_ID_BOSKAR},
        {"IntExp 12G Rev B", PRODUCT_ID_IDP_INTERNAL_EXPANDER},
        {"ExtExp 12G Rev A", PRODUCT_ID_IDP_EXTERNAL_EXPANDER},
        // Whole ids only: trimmed, padded differently or in another case, an id stays as it is.
        {"Gristan 15 LFF", "Gristan 15 LFF"},
        {"Gristan 15 LFF   ", "Gristan 15 LFF   "},
        {"gristan 15 lff  ", "gristan 15 lff  "},
        {"Unknown Product ", "Unknown Product "},
        {"IE", "IE"},
        {"E", "E"},
        // A family id maps to itself (it is not in the table).
        {PRODUCT_ID_GRISTAN, PRODUCT_ID_GRISTAN},
    };
    for (Case const& item : cases) {
        EXPECT_EQ(SepUtils::getProductId(product(item.id)), item.expected) << (item.id ? item.id : "(absent)");
    }
    EXPECT_EQ(SepUtils::getProductId(DevicePtr()), "");
}

TEST(SepUtils, ExpanderIdsDependOnTheControllerFamily)
{
    DevicePtr root = (new Schema::ModRoot())->getDevicePtr();
    DevicePtr belsko(new Schema::ArrayController("h", false, 1, 1, "1"));
    // Both controllers need a name, because the walk upwards stops at the nearest device that has
    // one and reads the firmware family there.
    put(belsko, AC::ATTR_NAME_CONTROLLER_NAME, "ATTR_VALUE_CONTROLLER_NAME_X");
    put(belsko, AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_XRB_BELSKO);
    DevicePtr other(new Schema::ArrayController("h", false, 1, 1, "2"));
    put(other, AC::ATTR_NAME_CONTROLLER_NAME, "ATTR_VALUE_CONTROLLER_NAME_Y");
    put(other, AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO);
    ASSERT_TRUE(root->receive(belsko));
    ASSERT_TRUE(root->receive(other));

    // Two levels below the Belsko controller, one below the other.
    DevicePtr enclosure = product(nullptr, 1);
    ASSERT_TRUE(belsko->receive(enclosure));
    DevicePtr internal = product("IE Anything 1234", 2);
    DevicePtr external = product("EE Anything 1234", 3);
    DevicePtr member = product("Gristan 25 SFF  ", 4);
    ASSERT_TRUE(enclosure->receive(internal));
    ASSERT_TRUE(enclosure->receive(external));
    ASSERT_TRUE(enclosure->receive(member));
    DevicePtr foreign = product("IE Anything 1234", 5);
    ASSERT_TRUE(other->receive(foreign));
    DevicePtr orphan = product("EE Anything 1234", 6);

    // The enclosure names no controller yet, so the walk passes it and reaches the Belsko
    // controller, whose family turns the "IE" prefix into the internal expander id.
    EXPECT_EQ(SepUtils::getProductId(internal), PRODUCT_ID_IDP_INTERNAL_EXPANDER);
    EXPECT_EQ(SepUtils::getProductId(external), PRODUCT_ID_IDP_EXTERNAL_EXPANDER);
    EXPECT_EQ(SepUtils::getProductId(member), PRODUCT_ID_GRISTAN);
    EXPECT_EQ(SepUtils::getProductId(foreign), "IE Anything 1234");
    EXPECT_EQ(SepUtils::getProductId(orphan), "EE Anything 1234");

    // The nearest device naming a controller decides, even when it names no family.
    put(enclosure, AC::ATTR_NAME_CONTROLLER_NAME, "ATTR_VALUE_CONTROLLER_NAME_Z");
    // The walk now ends at the enclosure, before the Belsko controller, so the device that gave an
    // expander family above keeps its raw id.
    EXPECT_EQ(SepUtils::getProductId(internal), "IE Anything 1234");
}

} // namespace

}  // namespace SepUtilsTest
