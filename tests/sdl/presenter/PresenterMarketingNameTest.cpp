// Marketing names by device type and the device an association designates,
// on small trees.

#include <gtest/gtest.h>

#include <string>

#include "sdl/PresenterTrees.h"
#include "sdl/presenter/DeviceDisplayNames.h"
#include "sdl/presenter/KVRPresenter.h"

namespace PresenterMarketingNameTest {

namespace {

using namespace PresenterTest;
using TVKSDL_PRIVATE::CKVRPresenter;

char const CONTROLLER[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
char const HBA[] = "ATTR_VALUE_TYPE_HBA";
char const ENCLOSURE[] = "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE";
char const PHYSICAL_DRIVE[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
char const NON_ARRAY_DRIVE[] = "ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE";
char const EXPANDER[] = "ATTR_VALUE_TYPE_EXPANDER";

// Types whose name the front end's builders give.
TEST(PresenterMarketingName, DelegatedTypesUseTheFrontEndNames)
{
    auto tree = buildTree({
        {"controller", CONTROLLER, "",
         {{"ATTR_NAME_MARKETING_NAME", "Zephra 800"}, {"ATTR_NAME_SLOT", "3"}}},
        {"failed", "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER", "", {{"ATTR_NAME_SLOT", "4"}}},
        {"enclosure", ENCLOSURE, "controller", {{"ATTR_NAME_PORT", "1E"}, {"ATTR_NAME_BOX", "1"}}},
        {"drive", PHYSICAL_DRIVE, "enclosure",
         {{"ATTR_NAME_PORT", "1E"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "3"},
          {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}}},
        {"tape", "ATTR_VALUE_TYPE_TAPE_DRIVE", "controller", {}},
        {"array", "ATTR_VALUE_TYPE_ARRAY", "controller",
         {{"ATTR_NAME_ARRAY_LABEL", "A"}, {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}}},
        {"logical", "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "array", {{"ATTR_NAME_DRIVE_NUMBER", "0"}}},
        {"sep", "ATTR_VALUE_TYPE_SEP", "enclosure", {}},
    });
    struct Case {
        char const* device;
        std::string (*builder)(Common::shared_ptr<Core::Device>);
    };
    Case const cases[] = {
        {"controller", TVKCOMMON::GetControllerName},       {"failed", TVKCOMMON::GetControllerName},
        {"enclosure", TVKCOMMON::GetStorageEnclosureName}, {"drive", TVKCOMMON::GetPhysicalOrTapeDriveName},
        {"tape", TVKCOMMON::GetPhysicalOrTapeDriveName},   {"array", TVKCOMMON::GetArrayName},
        {"logical", TVKCOMMON::GetLogicalDriveName},       {"sep", TVKCOMMON::GetSEPName},
    };
    for (Case const& c : cases) {
        DevicePtr const device = tree.at(c.device);
        std::string const expected = c.builder(device);
        EXPECT_FALSE(expected.empty()) << c.device;
        EXPECT_EQ(CKVRPresenter::marketingName(device), expected) << c.device;
    }
}

TEST(PresenterMarketingName, NamesBuiltHere)
{
    auto tree = buildTree({
        {"controller", CONTROLLER, "", {}},
        {"enclosure", ENCLOSURE, "controller", {}},
        {"nvme", HBA, "",
         {{"ATTR_NAME_MARKETING_NAME", "Tarnel 16e"}, {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_NVME"}}},
        {"named adapter", HBA, "", {{"ATTR_NAME_MARKETING_NAME", "Tarnel 16e"}}},
        {"adapter", HBA, "", {}},
        {"blank adapter", HBA, "", {{"ATTR_NAME_MARKETING_NAME", ""}}},
        {"cage on port", "ATTR_VALUE_TYPE_DRIVE_CAGE", "controller", {{"ATTR_NAME_PORT", "2I"}}},
        {"cage", "ATTR_VALUE_TYPE_DRIVE_CAGE", "controller", {}},
        {"enclosure expander", EXPANDER, "enclosure", {}},
        {"controller expander", EXPANDER, "controller", {}},
        {"disk", NON_ARRAY_DRIVE, "adapter",
         {{"ATTR_NAME_TOTAL_BLOCKS", "585937500"},
          {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
          {"ATTR_NAME_SERIAL_NUMBER", "  ABC  "}}},
        {"4K disk", NON_ARRAY_DRIVE, "adapter",
         {{"ATTR_NAME_TOTAL_BLOCKS", "366210938"},
          {"ATTR_NAME_BLOCK_SIZE", "4096"},
          {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME_SSD_4K"}}},
        {"uncounted disk", NON_ARRAY_DRIVE, "adapter",
         {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"}, {"ATTR_NAME_SERIAL_NUMBER", "XYZ"}}},
        {"unknown disk", NON_ARRAY_DRIVE, "adapter",
         {{"ATTR_NAME_TOTAL_BLOCKS", "585937500"}, {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_UNKNOWN"}}},
        {"disk of an unread medium", NON_ARRAY_DRIVE, "adapter",
         {{"ATTR_NAME_TOTAL_BLOCKS", "585937500"}, {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_UNKNOWN"}}},
        {"port", "ATTR_VALUE_TYPE_PORT", "controller", {{"ATTR_NAME_PORT", "1I"}}},
    });
    struct Case {
        char const* device;
        char const* name;
    };
    Case const cases[] = {
        {"nvme", "Standard NVM Express Controller"},
        {"named adapter", "Tarnel 16e"},
        {"adapter", "Host Bus Adapter"},
        {"blank adapter", "Host Bus Adapter"},
        {"cage on port", "Drive Cage on Port 2I"},
        {"cage", "Drive Cage"},
        {"enclosure expander", "Enclosure Expander"},
        {"controller expander", "Expander"},
        {"disk", "300 GB SAS HDD (SN: ABC)"},
        {"4K disk", "1.5 TB NVMe 4Kn SSD"},
        // A size no read gave is unknown, as a controller's drive is named.
        {"uncounted disk", "Unknown SATA SSD (SN: XYZ)"},
        {"unknown disk", "300 GB "},
        {"disk of an unread medium", "300 GB SATA"},
        {"port", ""},
        {"root", ""},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(CKVRPresenter::marketingName(tree.at(c.device)), c.name) << c.device;
    }
    EXPECT_EQ(CKVRPresenter::marketingName(NameTest::make(EXPANDER, {})), "Expander"); // no parent
    EXPECT_EQ(CKVRPresenter::marketingName(DevicePtr()), "");
}

TEST(PresenterMarketingName, AssociatedDevices)
{
    auto tree = buildTree({
        {"controller", CONTROLLER, "", {{"ATTR_NAME_MARKETING_NAME", "Zephra 800"}}},
        {"enclosure", ENCLOSURE, "controller", {}},
        {"drive", PHYSICAL_DRIVE, "enclosure", {{"ATTR_NAME_DEVICE_NUMBER", "5"}}},
        {"removed", PHYSICAL_DRIVE, "controller", {{"ATTR_NAME_DEVICE_NUMBER", "7"}}},
        {"logical", "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "controller", {{"ATTR_NAME_DRIVE_NUMBER", "0"}}},
        {"other controller", CONTROLLER, "", {{"ATTR_NAME_MARKETING_NAME", "Zephra 400"}}},
        {"other drive", PHYSICAL_DRIVE, "other controller", {{"ATTR_NAME_DEVICE_NUMBER", "6"}}},
        {"loose", NON_ARRAY_DRIVE, "",
         {{"ATTR_NAME_SERIAL_NUMBER", "XYZ"}, {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA"}}},
    });
    dynamic_cast<StorageTest::TypedDevice&>(*tree.at("removed")).markDeleted();

    auto criteria = [](std::string const& name, Core::AttributeValue const& value) {
        CKVRPresenter::CriteriaMap map;
        map[name] = value;
        return map;
    };
    struct Case {
        char const* what;
        CKVRPresenter::CriteriaMap criteria;
        char const* from;
        std::string name;
    };
    Case const cases[] = {
        {"a drive below the controller",
         criteria("ATTR_NAME_DEVICE_NUMBER", Core::AttributeValue(static_cast<unsigned short>(5))), "logical",
         CKVRPresenter::marketingName(tree.at("drive"))},
        {"the controller itself", criteria("ATTR_NAME_TYPE", Core::AttributeValue(CONTROLLER)), "drive",
         CKVRPresenter::marketingName(tree.at("controller"))},
        {"nothing matches", criteria("ATTR_NAME_DEVICE_NUMBER", Core::AttributeValue("9")), "logical", ""},
        {"no criteria", CKVRPresenter::CriteriaMap(), "logical", ""},
        {"a deleted device", criteria("ATTR_NAME_DEVICE_NUMBER", Core::AttributeValue("7")), "logical", ""},
        {"another controller's drive", criteria("ATTR_NAME_DEVICE_NUMBER", Core::AttributeValue("6")), "drive", ""},
        {"own subtree without a controller", criteria("ATTR_NAME_SERIAL_NUMBER", Core::AttributeValue("XYZ")),
         "loose", CKVRPresenter::marketingName(tree.at("loose"))},
        {"nothing outside it", criteria("ATTR_NAME_DEVICE_NUMBER", Core::AttributeValue("5")), "loose", ""},
        {"the root", criteria("ATTR_NAME_TYPE", Core::AttributeValue("ATTR_VALUE_TYPE_MOD_ROOT")), "root", ""},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(CKVRPresenter::findAssociatedDevice(c.criteria, tree.at(c.from)), c.name) << c.what;
    }
    EXPECT_NE(CKVRPresenter::marketingName(tree.at("drive")), "");
    EXPECT_EQ(CKVRPresenter::findAssociatedDevice(criteria("ATTR_NAME_DEVICE_NUMBER", Core::AttributeValue("5")),
                                                  DevicePtr()),
              "");

    // Asked again, after the device found last time stopped meeting the
    // criteria, or after a device on the way to it was deleted.
    auto const five = criteria("ATTR_NAME_DEVICE_NUMBER", Core::AttributeValue("5"));
    std::string const driveName = CKVRPresenter::marketingName(tree.at("drive"));
    EXPECT_EQ(CKVRPresenter::findAssociatedDevice(five, tree.at("logical")), driveName);
    EXPECT_EQ(CKVRPresenter::findAssociatedDevice(five, tree.at("logical")), driveName);
    tree.at("drive")->Receive(Core::Attribute("ATTR_NAME_DEVICE_NUMBER", Core::AttributeValue("8")));
    EXPECT_EQ(CKVRPresenter::findAssociatedDevice(five, tree.at("logical")), "");
    tree.at("drive")->Receive(Core::Attribute("ATTR_NAME_DEVICE_NUMBER", Core::AttributeValue("5")));
    EXPECT_EQ(CKVRPresenter::findAssociatedDevice(five, tree.at("logical")), driveName);
    dynamic_cast<StorageTest::TypedDevice&>(*tree.at("enclosure")).markDeleted();
    EXPECT_EQ(CKVRPresenter::findAssociatedDevice(five, tree.at("logical")), "");

    // The controller a device belongs to.
    EXPECT_EQ(TVKSDL_PRIVATE::getController(tree.at("drive")), tree.at("controller"));
    EXPECT_EQ(TVKSDL_PRIVATE::getController(tree.at("controller")), tree.at("controller"));
    EXPECT_EQ(TVKSDL_PRIVATE::getController(tree.at("loose")), tree.at("loose"));
    EXPECT_EQ(TVKSDL_PRIVATE::getController(DevicePtr()), DevicePtr());
    EXPECT_TRUE(TVKSDL_PRIVATE::isControllerType(tree.at("controller")));
    EXPECT_FALSE(TVKSDL_PRIVATE::isControllerType(tree.at("enclosure")));
}

} // namespace

}  // namespace PresenterMarketingNameTest
