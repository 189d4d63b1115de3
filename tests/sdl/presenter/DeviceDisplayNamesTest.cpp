// Display names of devices on small hand-built trees. Attribute names and
// values are written out as the texts the devices publish.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdl/NameTestTree.h"
#include "sdl/presenter/DeviceDisplayNames.h"

namespace DeviceDisplayNamesTest {

namespace {

using namespace NameTest;

char const CONTROLLER[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
char const PORT[] = "ATTR_VALUE_TYPE_PORT";

// A controller with a name of its own, as discovery publishes one.
Attributes controllerWith(Attributes more)
{
    more.insert(more.begin(), {"ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_KESH_8I"});
    return more;
}

Attributes const raidMode = {{"ATTR_NAME_MARKETING_NAME", "Zephra 800"},
                             {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_VELA_HBA"},
                             {"ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE"},
                             {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_VELAARRAY"}};
Attributes const location = {{"ATTR_NAME_CABINET", "1"},
                             {"ATTR_NAME_CELL", "2"},
                             {"ATTR_NAME_IO_CABINET", "3"},
                             {"ATTR_NAME_IO_BAY", "4"},
                             {"ATTR_NAME_IO_CHASSIS", "5"}};
std::pair<std::string, std::string> const hbaMode = {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"};
std::pair<std::string, std::string> const portInHbaMode = {"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"};

Attributes operator+(Attributes left, Attributes const& right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

TEST(DeviceDisplayNames, ControllerNames)
{
    struct Case {
        char const* what;
        std::string type;
        Attributes attributes;
        std::vector<Attributes> ports; // each a port child
        std::string name;
    };
    Case const cases[] = {
        {"RAID mode, slot 3", CONTROLLER, raidMode + Attributes{{"ATTR_NAME_SLOT", "3"}}, {},
         "Zephra 800 (RAID Mode) in slot 3"},
        {"embedded slot", CONTROLLER, raidMode + Attributes{{"ATTR_NAME_SLOT", "0"}}, {},
         "Zephra 800 (RAID Mode) in Embedded Slot"},
        {"unknown slot", CONTROLLER, raidMode + Attributes{{"ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN"}}, {},
         "Zephra 800 (RAID Mode) in Unknown Slot"},
        {"location without slot", CONTROLLER, raidMode + location, {}, "Zephra 800 (RAID Mode)"},
        {"slot and location", CONTROLLER, raidMode + location + Attributes{{"ATTR_NAME_SLOT", "3"}}, {},
         "Zephra 800 (RAID Mode) in slot 3 (1,2,3,4,5)"},
        {"four of five location parts", CONTROLLER,
         raidMode + Attributes(location.begin(), location.end() - 1) + Attributes{{"ATTR_NAME_SLOT", "3"}}, {},
         "Zephra 800 (RAID Mode) in slot 3"},
        {"HBA mode supported, not in RAID mode", CONTROLLER,
         {{"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_VELA_HBA"},
          {"ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE"}},
         {}, "Vela HBA Controller (Unsupported Mode)"},
        {"RAID mode needs HBA mode support", CONTROLLER,
         {{"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_VELA_HBA"},
          {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_VELAARRAY"}},
         {}, "Vela HBA Controller"},
        {"generic controller", CONTROLLER,
         {{"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER"}}, {},
         "Generic Array Controller"},
        {"no name, no adapter type", CONTROLLER, {}, {}, "Vela RAID Controller"},
        {"other adapter type", "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER", {{"ATTR_NAME_ADAPTER_TYPE", "X"}}, {},
         "Vela RAID Controller"},
        {"HBA mode, no ports", CONTROLLER, {{"ATTR_NAME_MARKETING_NAME", "Zephra 400"}, hbaMode}, {},
         "Zephra 400 (HBA Mode)"},
        {"HBA mode, every port in HBA mode", CONTROLLER, {{"ATTR_NAME_MARKETING_NAME", "Zephra 400"}, hbaMode},
         {{portInHbaMode}, {portInHbaMode}}, "Zephra 400 (HBA Mode)"},
        {"HBA mode, a port without mode", CONTROLLER, {{"ATTR_NAME_MARKETING_NAME", "Zephra 400"}, hbaMode},
         {{portInHbaMode}, {}}, "Zephra 400"},
        {"HBA mode, a port in RAID mode", CONTROLLER, {{"ATTR_NAME_MARKETING_NAME", "Zephra 400"}, hbaMode},
         {{{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_VELAARRAY"}}, {portInHbaMode}}, "Zephra 400"},
        {"mixed mode support hides the mode", CONTROLLER,
         {{"ATTR_NAME_MARKETING_NAME", "Zephra 400"},
          hbaMode,
          {"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"},
          {"ATTR_NAME_SLOT", "2"}},
         {}, "Zephra 400 in slot 2"},
        {"host bus adapter", "ATTR_VALUE_TYPE_HBA",
         {{"ATTR_NAME_MARKETING_NAME", "Tarnel 16e"}, {"ATTR_NAME_SLOT", "3"}}, {}, "Tarnel 16e"},
        {"unnamed host bus adapter", "ATTR_VALUE_TYPE_HBA", {}, {}, "Host Bus Adapter"},
        {"NVMe adapter", "ATTR_VALUE_TYPE_HBA",
         {{"ATTR_NAME_MARKETING_NAME", "Tarnel 16e"}, {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_NVME"}},
         {}, "Standard NVM Express Controller"},
    };
    DevicePtr const top = newRoot();
    for (Case const& c : cases) {
        DevicePtr const controller = make(c.type, controllerWith(c.attributes), top);
        for (Attributes const& port : c.ports) {
            make(PORT, port, controller);
        }
        EXPECT_EQ(TVKCOMMON::GetControllerName(controller), c.name) << c.what;
    }
}

TEST(DeviceDisplayNames, PortsAreSearchedThroughTheWholeSubtree)
{
    DevicePtr const top = newRoot();
    DevicePtr const controller = make(CONTROLLER, controllerWith({hbaMode}), top);
    DevicePtr const expander = make("ATTR_VALUE_TYPE_EXPANDER", {}, controller);
    make(PORT, {portInHbaMode}, controller);
    DevicePtr const deep = make(PORT, {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_MIXED"}}, expander);
    EXPECT_FALSE(TVKCOMMON::IsControllerHBAOnly(controller));
    EXPECT_EQ(TVKCOMMON::GetControllerModeString(controller), "");
    StorageTest::put(deep, "ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA");
    EXPECT_EQ(TVKCOMMON::GetControllerModeString(controller), "HBA Mode");
}

TEST(DeviceDisplayNames, ControllerAboveADevice)
{
    DevicePtr const top = newRoot();
    DevicePtr const controller = make(CONTROLLER, controllerWith({}), top);
    DevicePtr const array = make("ATTR_VALUE_TYPE_ARRAY", {}, controller);
    DevicePtr const drive = make("ATTR_VALUE_TYPE_LOGICAL_DRIVE", {}, array);
    DevicePtr const loose = make("ATTR_VALUE_TYPE_ARRAY", {}, top);
    EXPECT_EQ(TVKCOMMON::GetController(drive), controller);
    EXPECT_EQ(TVKCOMMON::GetController(controller), controller);
    EXPECT_EQ(TVKCOMMON::GetController(loose), top);
    EXPECT_EQ(TVKCOMMON::GetController(DevicePtr()), DevicePtr());

    // Below a parent that is not a root and has no parent of its own, the
    // walk ends where no handle of the parent can be had.
    DevicePtr const detached = make("ATTR_VALUE_TYPE_ARRAY", {});
    DevicePtr const child = make("ATTR_VALUE_TYPE_LOGICAL_DRIVE", {}, detached);
    EXPECT_EQ(TVKCOMMON::GetController(child), child);
    EXPECT_EQ(TVKCOMMON::GetLogicalDriveName(child), "Logical Drive 1");
}

// A controller of the maker's vendor identification or of another, as the
// personality reads it.
DevicePtr controllerOfVendor(DevicePtr const& top, char const* vendor)
{
    return make(CONTROLLER, controllerWith({{"ATTR_NAME_CONTROLLER_VENDOR_ID", vendor}}), top);
}

TEST(DeviceDisplayNames, ArrayNames)
{
    struct Case {
        Attributes attributes;
        char const* vendor;
        std::string name;
    };
    std::pair<std::string, std::string> const labelA = {"ATTR_NAME_ARRAY_LABEL", "A"};
    std::pair<std::string, std::string> const cache = {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"};
    auto interface = [](char const* value) { return std::pair<std::string, std::string>("ATTR_NAME_INTERFACE", value); };
    Case const cases[] = {
        {{interface("ATTR_VALUE_INTERFACE_SAS"), labelA}, "QV", "SAS Array A"},
        {{interface("ATTR_VALUE_INTERFACE_SAS_SSD"), labelA}, "", "SAS SSD Array A"},
        {{interface("ATTR_VALUE_INTERFACE_SATA"), labelA}, "", "SATA Array A"},
        {{interface("ATTR_VALUE_INTERFACE_SATA_SSD"), labelA}, "", "SATA SSD Array A"},
        {{interface("ATTR_VALUE_INTERFACE_NVME_HDD"), labelA}, "", "NVMe HDD Array A"},
        {{interface("ATTR_VALUE_INTERFACE_NVME_SSD"), labelA}, "", "NVMe SSD Array A"},
        {{interface("ATTR_VALUE_INTERFACE_SAS_4K"), labelA}, "", "SAS 4Kn Array A"},
        {{interface("ATTR_VALUE_INTERFACE_SAS_SSD_4K"), labelA}, "", "SAS 4Kn SSD Array A"},
        {{interface("ATTR_VALUE_INTERFACE_SATA_4K"), labelA}, "", "SATA 4Kn Array A"},
        {{interface("ATTR_VALUE_INTERFACE_SATA_SSD_4K"), labelA}, "", "SATA 4Kn SSD Array A"},
        {{interface("ATTR_VALUE_INTERFACE_NVME_HDD_4K"), labelA}, "", "NVMe 4Kn HDD Array A"},
        {{interface("ATTR_VALUE_INTERFACE_NVME_SSD_4K"), labelA}, "", "NVMe 4Kn SSD Array A"},
        {{interface("ATTR_VALUE_INTERFACE_SEP"), labelA}, "", "Unknown Array A"},
        {{labelA}, "", "Unknown Array A"},
        {{interface("ATTR_VALUE_INTERFACE_SAS")}, "", "SAS Array "},
        {{interface("ATTR_VALUE_INTERFACE_SAS_SSD"), labelA, cache}, "QV", "SAS SSD VelaCache Array A"},
        {{interface("ATTR_VALUE_INTERFACE_SAS_SSD"), labelA, cache}, "Tarnel", "SAS SSD vavEdoza 4.0 Array A"},
    };
    DevicePtr const top = newRoot();
    for (Case const& c : cases) {
        DevicePtr const array = make("ATTR_VALUE_TYPE_ARRAY", c.attributes, controllerOfVendor(top, c.vendor));
        EXPECT_EQ(TVKCOMMON::GetArrayName(array), c.name);
    }
}

TEST(DeviceDisplayNames, LogicalDriveNames)
{
    struct Case {
        Attributes attributes;
        char const* vendor;
        std::string name;
    };
    std::pair<std::string, std::string> const cache = {"ATTR_NAME_LOGICAL_DRIVE_TYPE",
                                                        "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"};
    Case const cases[] = {
        {{{"ATTR_NAME_DRIVE_NUMBER", "0"}}, "", "Logical Drive 1"},
        {{{"ATTR_NAME_DRIVE_NUMBER", "41"}}, "", "Logical Drive 42"},
        {{{"ATTR_NAME_DRIVE_NUMBER", "65535"}}, "", "Logical Drive 0"},
        {{{"ATTR_NAME_DRIVE_NUMBER", "not a number"}}, "", "Logical Drive 1"},
        {{}, "", "Logical Drive 1"},
        {{{"ATTR_NAME_DRIVE_NUMBER", "1"}, cache, {"ATTR_NAME_PRIMARY_LUN", "2"}}, "Quevar",
         "Logical Drive 2 (VelaCache for Logical Drive 3)"},
        {{{"ATTR_NAME_DRIVE_NUMBER", "1"}, cache, {"ATTR_NAME_PRIMARY_LUN", "65535"}}, "",
         "Logical Drive 2 (vavEdoza 4.0 for Logical Drive 0)"},
        {{{"ATTR_NAME_DRIVE_NUMBER", "1"}, cache}, "QV", "Logical Drive 2"},
        {{{"ATTR_NAME_DRIVE_NUMBER", "1"}, {"ATTR_NAME_PRIMARY_LUN", "2"}}, "QV", "Logical Drive 2"},
    };
    DevicePtr const top = newRoot();
    for (Case const& c : cases) {
        DevicePtr const drive = make("ATTR_VALUE_TYPE_LOGICAL_DRIVE", c.attributes, controllerOfVendor(top, c.vendor));
        EXPECT_EQ(TVKCOMMON::GetLogicalDriveName(drive), c.name);
    }
}

TEST(DeviceDisplayNames, DriveNames)
{
    struct Case {
        char const* type;
        Attributes attributes;
        std::string name;
    };
    char const DRIVE[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
    auto kb = [](char const* value) { return std::pair<std::string, std::string>("ATTR_NAME_TOTAL_KB", value); };
    auto smr = [](char const* value) {
        return std::pair<std::string, std::string>("ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT", value);
    };
    Case const cases[] = {
        {DRIVE, {}, "Physical Drive (Unknown) "},
        // 1.2 * 10^12 bytes.
        {DRIVE,
         {kb("1171875000"),
          {"ATTR_NAME_PROTOCOL", "ATTR_VALUE_PROTOCOL_SAS"},
          {"ATTR_NAME_MEDIA_TYPE", "ATTR_VALUE_MEDIA_TYPE_HDD"},
          {"ATTR_NAME_PORT", "1I"},
          {"ATTR_NAME_BOX", "1"},
          {"ATTR_NAME_BAY", "3"}},
         "Physical Drive (1.2 TB SAS HDD) 1I:1:3"},
        {DRIVE,
         {kb("781422768"),
          {"ATTR_NAME_PROTOCOL", "ATTR_VALUE_PROTOCOL_SATA"},
          {"ATTR_NAME_BLOCK_SIZE", "512"},
          {"ATTR_NAME_NATIVE_BLOCK_SIZE", "4096"},
          smr("ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_DM"),
          {"ATTR_NAME_DRIVE_FEATURE_SED", "ATTR_VALUE_DRIVE_FEATURE_SED_TRUE"},
          {"ATTR_NAME_MEDIA_TYPE", "ATTR_VALUE_MEDIA_TYPE_SSD"}},
         "Physical Drive (800 GB SATA 512e SMR-DM SED SSD) "},
        {DRIVE,
         {{"ATTR_NAME_PROTOCOL", "ATTR_VALUE_PROTOCOL_NVME"},
          {"ATTR_NAME_BLOCK_SIZE", "4096"},
          smr("ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_HM")},
         "Physical Drive (Unknown NVMe 4Kn SMR-HM) "},
        {DRIVE,
         {{"ATTR_NAME_PROTOCOL", "ATTR_VALUE_PROTOCOL_OTHER"},
          {"ATTR_NAME_BLOCK_SIZE", "512"},
          smr("ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_HA"),
          {"ATTR_NAME_DRIVE_FEATURE_SED", "ATTR_VALUE_DRIVE_FEATURE_SED_FALSE"},
          {"ATTR_NAME_MEDIA_TYPE", "ATTR_VALUE_MEDIA_TYPE_OTHER"}},
         "Physical Drive (Unknown SMR-HA Drive) "},
        {DRIVE,
         {{"ATTR_NAME_BLOCK_SIZE", "512"},
          {"ATTR_NAME_NATIVE_BLOCK_SIZE", "512"},
          smr("ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE")},
         "Physical Drive (Unknown) "},
        // A native block size of its own is needed for 512e.
        {DRIVE, {{"ATTR_NAME_BLOCK_SIZE", "512"}}, "Physical Drive (Unknown) "},
        {DRIVE, {{"ATTR_NAME_NATIVE_BLOCK_SIZE", "4096"}}, "Physical Drive (Unknown) "},
        // A capacity beyond 64 bits of bytes is the largest, not a wrapped one.
        {DRIVE, {kb("18014398509481984")}, "Physical Drive (18446744 TB) "},
        // 143374738 blocks of 512 bytes: labelled 72 GB.
        {DRIVE, {kb("71687369")}, "Physical Drive (72 GB) "},
        // Locations.
        {DRIVE, {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "0"}, {"ATTR_NAME_BAY", "5"}},
         "Physical Drive (Unknown) 1I:5"},
        {DRIVE, {{"ATTR_NAME_BOX", "2"}, {"ATTR_NAME_BAY", "5"}}, "Physical Drive (Unknown) 2:5"},
        {DRIVE, {{"ATTR_NAME_BOX", "0"}, {"ATTR_NAME_BAY", "5"}}, "Physical Drive (Unknown) 5"},
        {DRIVE, {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BAY", "5"}}, "Physical Drive (Unknown) "},
        {DRIVE,
         {{"ATTR_NAME_PORT", "ATTR_VALUE_PORT_UNKNOWN"},
          {"ATTR_NAME_BOX", "ATTR_VALUE_BOX_UNKNOWN"},
          {"ATTR_NAME_BAY", "ATTR_VALUE_BAY_UNKNOWN"}},
         "Physical Drive (Unknown) Unknown:Unknown:Unknown"},
        {"ATTR_VALUE_TYPE_TAPE_DRIVE", {{"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "2"}, kb("5")}, "Tape Drive 1:2"},
        {"ATTR_VALUE_TYPE_TAPE_DRIVE", {}, "Tape Drive "},
        {"ATTR_VALUE_TYPE_SEP", {{"ATTR_NAME_BOX", "1"}}, "Unknown drive name1"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(TVKCOMMON::GetPhysicalOrTapeDriveName(make(c.type, c.attributes)), c.name);
    }
}

TEST(DeviceDisplayNames, EnclosureNames)
{
    struct Case {
        Attributes attributes;
        std::string name;
    };
    auto marketing = [](char const* value) {
        return std::pair<std::string, std::string>("ATTR_NAME_MARKETING_NAME", value);
    };
    std::pair<std::string, std::string> const internal = {"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"};
    std::pair<std::string, std::string> const product = {"ATTR_NAME_PRODUCT_ID", " KV-ENC 12  "};
    Case const cases[] = {
        {{}, "Storage Enclosure"},
        {{marketing("Storage Enclosure"), product}, " KV-ENC 12  "},
        {{marketing("Dravo Shelf"), product}, "Dravo Shelf"},
        {{internal, marketing("Dravo Cage"), {"ATTR_NAME_SERIAL_NUMBER", "S1"}}, "Dravo Cage"},
        {{internal, marketing("Dravo Cage"), {"ATTR_NAME_SERIAL_NUMBER", ""}}, "Internal Drive Cage"},
        {{internal, marketing("Dravo Cage")}, "Internal Drive Cage"},
        {{internal, product, {"ATTR_NAME_SERIAL_NUMBER", "S1"}}, "Internal Drive Cage"},
        {{{"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_EXTERNAL"}, product}, " KV-ENC 12  "},
        // An empty marketing name is still a marketing name.
        {{internal, marketing(""), product, {"ATTR_NAME_SERIAL_NUMBER", "S1"}}, " KV-ENC 12  "},
        {{marketing("Dravo Shelf"), {"ATTR_NAME_PORT", "1E"}, {"ATTR_NAME_BOX", "2"}},
         "Dravo Shelf at Port 1E : Box 2"},
        {{marketing("Dravo Shelf"), {"ATTR_NAME_PORT", "1E"}, {"ATTR_NAME_BOX", ""}}, "Dravo Shelf at Port 1E"},
        {{{"ATTR_NAME_BOX", "2"}}, "Storage Enclosure at Box 2"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(TVKCOMMON::GetStorageEnclosureName(make("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", c.attributes)),
                  c.name);
    }
}

TEST(DeviceDisplayNames, SepNames)
{
    DevicePtr const top = newRoot();
    DevicePtr const enclosure = make("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", {}, top);
    DevicePtr const controller = make(CONTROLLER, controllerWith({}), top);
    struct Case {
        DevicePtr parent;
        Attributes attributes;
        std::string name;
    };
    std::pair<std::string, std::string> const vendor = {"ATTR_NAME_VENDOR_ID", "VEND   "};
    std::pair<std::string, std::string> const product = {"ATTR_NAME_PRODUCT_ID", "  PROD 2 "};
    Case const cases[] = {
        {enclosure, {vendor, product}, "Enclosure SEP (VEND PROD 2)"},
        {enclosure, {{"ATTR_NAME_MARKETING_NAME", "SEP"}, product}, "Enclosure SEP (PROD 2)"},
        {enclosure, {{"ATTR_NAME_MARKETING_NAME", "Dravo Backplane"}, vendor}, "Dravo Backplane"},
        {controller, {}, "SEP ()"},
        {controller, {vendor}, "SEP (VEND )"},
        // Without a parent: named as one below a controller.
        {DevicePtr(), {vendor, product}, "SEP (VEND PROD 2)"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(TVKCOMMON::GetSEPName(make("ATTR_VALUE_TYPE_SEP", c.attributes, c.parent)), c.name);
    }
}

TEST(DeviceDisplayNames, StorageVolumeNames)
{
    std::pair<std::string, std::string> const id = {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "600508B1"};
    std::pair<std::string, std::string> const node = {"ATTR_NAME_DRIVE_ACCESS_NAME", "/dev/sda"};
    EXPECT_EQ(TVKCOMMON::GetStorageVolumeName(make("ATTR_VALUE_TYPE_STORAGE_VOLUME", {id, node})), "600508B1 /dev/sda");
    EXPECT_EQ(TVKCOMMON::GetStorageVolumeName(make("ATTR_VALUE_TYPE_STORAGE_VOLUME", {node})), " /dev/sda");
    EXPECT_EQ(TVKCOMMON::GetStorageVolumeName(make("ATTR_VALUE_TYPE_STORAGE_VOLUME", {id})), "600508B1");
}

TEST(DeviceDisplayNames, EmptyHandlesGiveEmptyNames)
{
    DevicePtr const none;
    EXPECT_EQ(TVKCOMMON::GetControllerName(none), "");
    EXPECT_EQ(TVKCOMMON::GetControllerModeString(none), "");
    EXPECT_FALSE(TVKCOMMON::IsControllerHBAOnly(none));
    EXPECT_EQ(TVKCOMMON::GetArrayName(none), "");
    EXPECT_EQ(TVKCOMMON::GetLogicalDriveName(none), "");
    EXPECT_EQ(TVKCOMMON::GetPhysicalOrTapeDriveName(none), "");
    EXPECT_EQ(TVKCOMMON::GetStorageEnclosureName(none), "");
    EXPECT_EQ(TVKCOMMON::GetSEPName(none), "");
    EXPECT_EQ(TVKCOMMON::GetStorageVolumeName(none), "");
}

} // namespace

}  // namespace DeviceDisplayNamesTest
