#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

#include "storage/SchemaTestDevices.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/vocabulary/controller/ExternalArrayControllerVocabulary.h"

namespace SchemaIdentityTest {

namespace {

using namespace SchemaTest;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace MIRT = Interface::MIRTMod;

// The CRC-32 of "123456789", the standard check value.
constexpr char CHECK_TEXT[] = "123456789";
constexpr char CHECK_CRC[] = "3421780262";

std::string zlibCrc(std::string const& bytes)
{
    return std::to_string(crc32(0, reinterpret_cast<Bytef const*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

void publish(DevicePtr const& device, char const* name, Core::AttributeValue const& value)
{
    device->Receive(Core::Attribute(name, value));
}

// root -> controller "AC:ctl" -> enclosure "ENC1"; root -> adapter with an
// identity of its node name and channel; root -> failed controller "FAC:9".
struct Tree {
    DevicePtr root = newRoot();
    DevicePtr controller = arrayController(root);
    DevicePtr enclosure = attach(controller, DevicePtr(new Schema::StorageEnclosure(1, "SN", "ENC1")));
    DevicePtr adapter = makeAdapter(root);
    DevicePtr adapterEnclosure = attach(adapter, DevicePtr(new Schema::StorageEnclosure(2, "SN", "ENC2")));
    DevicePtr failed = failedController(root, "9");

    static DevicePtr makeAdapter(DevicePtr const& root)
    {
        DevicePtr adapter(new Schema::HostBusAdapter(deviceInfo("hba", "", "")));
        publish(adapter, HBA::ATTR_NAME_DEVICE_NODE_NAME, CHECK_TEXT);
        publish(adapter, HBA::ATTR_NAME_DEVICE_IDE_CHANNEL, "0");
        return attach(root, adapter);
    }
};

std::string const ADAPTER = std::string("HBA:") + CHECK_CRC + ":0";

struct IdentityCase {
    char const* what;
    std::function<DevicePtr(Tree&)> build;
    std::string expected;
};

DevicePtr below(DevicePtr const& parent, Core::Device* device)
{
    return attach(parent, DevicePtr(device));
}

DevicePtr externalController(DevicePtr const& parent, std::string const& index, char const* box)
{
    DevicePtr device(new Schema::ExternalArrayController(deviceInfo("ext", index, "CISS:1")));
    if (box != nullptr) {
        publish(device, Interface::StorageMod::ExternalArrayController::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX, box);
    }
    return attach(parent, device);
}

TEST(SchemaIdentity, EveryClassBuildsItsIdentityOnItsStorageSystem)
{
    std::vector<IdentityCase> const cases = {
        {"tape drive 0", [](Tree& t) { return below(t.controller, new Schema::TapeDrive("", 0)); }, "AC:ctl,TD:0"},
        {"tape drive 65535 below a failed controller",
         [](Tree& t) { return below(t.failed, new Schema::TapeDrive("", 65535)); }, "FAC:9,TD:65535"},
        {"tape drive in a drive cage (the cage is skipped)",
         [](Tree& t) {
             DevicePtr cage = below(t.controller, new TypedDevice("ATTR_VALUE_TYPE_DRIVE_CAGE", "AC:ctl,DC:1"));
             return below(cage, new Schema::TapeDrive("", 4));
         },
         "AC:ctl,TD:4"},
        {"physical drive 300",
         [](Tree& t) {
             return below(t.controller, new Schema::PhysicalDrive("", 300, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
         },
         "AC:ctl,PD:300"},
        {"enclosure", [](Tree& t) { return t.enclosure; }, "AC:ctl,SE:ENC1"},
        {"enclosure below an adapter", [](Tree& t) { return t.adapterEnclosure; }, ADAPTER + ",SE:ENC2"},
        {"enclosure with an empty identifier",
         [](Tree& t) { return below(t.controller, new Schema::StorageEnclosure(3, "", "")); }, "AC:ctl,SE:"},
        {"enclosure identifier of printable bytes, blanks included",
         [](Tree& t) { return below(t.controller, new Schema::StorageEnclosure(3, "", " a~Z 0 ")); },
         "AC:ctl,SE: a~Z 0 "},
        {"SEP by index in an enclosure",
         [](Tree& t) { return below(t.enclosure, new Schema::SEP(deviceInfo("sep", "5", "SAS:1"), false, "ignored")); },
         "AC:ctl,S:5"},
        {"SEP by name in an adapter's enclosure",
         [](Tree& t) {
             return below(t.adapterEnclosure, new Schema::SEP(deviceInfo("sep", "5", ""), true, "5000c500a1b2c3d4"));
         },
         ADAPTER + ",S:5000c500a1b2c3d4"},
        {"SEP by an empty name",
         [](Tree& t) { return below(t.controller, new Schema::SEP(deviceInfo("sep", "5", ""), true, "")); },
         "AC:ctl,S:"},
        {"expander 7 in an enclosure",
         [](Tree& t) { return below(t.enclosure, new Schema::Expander(deviceInfo("exp", "7", "SAS:2"))); },
         "AC:ctl,E:7"},
        {"expander 7 on the controller",
         [](Tree& t) { return below(t.controller, new Schema::Expander(deviceInfo("exp", "7", "SAS:2"))); },
         "AC:ctl,E:7"},
        {"expander without a device index",
         [](Tree& t) { return below(t.controller, new Schema::Expander(deviceInfo("exp", "n/a", "SAS:3"))); },
         "AC:ctl,E:0"},
        {"expander index cut to 16 bits",
         [](Tree& t) { return below(t.controller, new Schema::Expander(deviceInfo("exp", "65537", "SAS:4"))); },
         "AC:ctl,E:1"},
        {"external controller 12, box 3", [](Tree& t) { return externalController(t.controller, "12", "3"); },
         "AC:ctl,EAC:123"},
        {"external controller 12 before its box is known",
         [](Tree& t) { return externalController(t.controller, "12", nullptr); }, "AC:ctl,EAC:12noRemoteBoxIndex"},
        {"external controller 12 with an empty box", [](Tree& t) { return externalController(t.controller, "12", ""); },
         "AC:ctl,EAC:12"},
        {"array controller before a nearer failed controller",
         [](Tree& t) {
             DevicePtr failed = failedController(t.controller, "inner");
             return below(failed, new Schema::TapeDrive("", 1));
         },
         "AC:ctl,TD:1"},
        {"adapter before a nearer failed controller",
         [](Tree& t) {
             DevicePtr failed = failedController(t.adapter, "inner");
             return below(failed, new Schema::TapeDrive("", 1));
         },
         ADAPTER + ",TD:1"},
        {"no storage system above", [](Tree& t) { return below(t.root, new Schema::TapeDrive("", 3)); }, ",TD:3"},
        {"no parent",
         [](Tree&) { return DevicePtr(new Schema::PhysicalDrive("", 3, Schema::PhysicalDrive::DRIVE_TYPE_DATA)); },
         ",PD:3"},
    };
    for (IdentityCase const& c : cases) {
        Tree tree;
        DevicePtr device = c.build(tree);
        EXPECT_EQ(device->toString(), c.expected) << c.what;
        if (device->hasParent()) {
            EXPECT_EQ(device->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID), c.expected) << c.what;
        }
    }
}

TEST(SchemaIdentity, ExternalControllerIdentityFollowsItsBoxIndex)
{
    Tree tree;
    DevicePtr device = externalController(tree.controller, "12", nullptr);
    publish(device, Interface::StorageMod::ExternalArrayController::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX, "4");
    EXPECT_EQ(device->toString(), "AC:ctl,EAC:124");
}

TEST(SchemaIdentity, PhysicalDriveIdentityFollowsItsDeviceNumberAttribute)
{
    Tree tree;
    DevicePtr drive =
        below(tree.controller, new Schema::PhysicalDrive("", 300, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
    publish(drive, "ATTR_NAME_DEVICE_NUMBER", "301");
    EXPECT_EQ(drive->toString(), "AC:ctl,PD:301");
}

TEST(SchemaIdentity, HostBusAdapterTakesTheFirstBranchItsAttributesAllow)
{
    using Values = std::vector<std::pair<char const*, Core::AttributeValue>>;
    Common::list<Core::AttributeValue> addresses;
    addresses.push_back(Core::AttributeValue("5000c5"));
    addresses.push_back(Core::AttributeValue("6000c5"));

    struct Case {
        char const* what;
        Values attributes;
        std::string expected;
    };
    std::vector<Case> const cases = {
        {"node name and channel",
         {{HBA::ATTR_NAME_DEVICE_NODE_NAME, CHECK_TEXT}, {HBA::ATTR_NAME_DEVICE_IDE_CHANNEL, "0"}},
         ADAPTER},
        {"node name and empty channel",
         {{HBA::ATTR_NAME_DEVICE_NODE_NAME, CHECK_TEXT}, {HBA::ATTR_NAME_DEVICE_IDE_CHANNEL, ""}},
         std::string("HBA:") + CHECK_CRC + ":"},
        {"node name alone", {{HBA::ATTR_NAME_DEVICE_NODE_NAME, CHECK_TEXT}}, std::string("HBA:") + CHECK_CRC},
        // Adapters without a node are told apart by their device base id.
        {"empty node name",
         {{HBA::ATTR_NAME_DEVICE_NODE_NAME, ""}, {HBA::ATTR_NAME_DEVICE_IDE_CHANNEL, "1"}},
         "HBA:" + zlibCrc("hba") + ":1"},
        {"node name before WWN port",
         {{HBA::ATTR_NAME_WWN_PORT, "50014380"}, {HBA::ATTR_NAME_DEVICE_NODE_NAME, CHECK_TEXT}},
         std::string("HBA:") + CHECK_CRC},
        {"WWN port before PCI location",
         {{HBA::ATTR_NAME_WWN_PORT, "50014380"}, {HBA::ATTR_NAME_PCI_BUS, "5"}},
         "HBA:50014380"},
        {"SAS address list: its first element",
         {{HBA::ATTR_NAME_SAS_ADDRESS, Core::AttributeValue(addresses)}, {HBA::ATTR_NAME_PCI_BUS, "5"}},
         "HBA:5000c5"},
        {"SAS address as plain text", {{HBA::ATTR_NAME_SAS_ADDRESS, "5000c5"}}, "HBA:"},
        {"SAS address as an empty list",
         {{HBA::ATTR_NAME_SAS_ADDRESS, Core::AttributeValue(Common::list<Core::AttributeValue>())}},
         "HBA:"},
        {"PCI bus and function", {{HBA::ATTR_NAME_PCI_BUS, "5"}, {HBA::ATTR_NAME_PCI_FUNCTION, "1"}}, "HBA:5_1"},
        {"PCI domain alone", {{HBA::ATTR_NAME_PCI_DOMAIN, "0000"}}, "HBA:0000_"},
        {"full PCI location",
         {{HBA::ATTR_NAME_PCI_FUNCTION, "0"},
          {HBA::ATTR_NAME_PCI_DEVICE, "00"},
          {HBA::ATTR_NAME_PCI_BUS, "03"},
          {HBA::ATTR_NAME_PCI_DOMAIN, "0000"},
          {HBA::ATTR_NAME_DEVICE_ID, "0x1234"}},
         "HBA:0000_03_00_0"},
        {"device id before subsystem id",
         {{HBA::ATTR_NAME_SUBSYSTEM_ID, "0x0601"}, {HBA::ATTR_NAME_DEVICE_ID, "0x1234"}},
         "HBA:0x1234"},
        {"subsystem id before marketing name",
         {{HBA::ATTR_NAME_MARKETING_NAME, "Vela Array K8e"}, {HBA::ATTR_NAME_SUBSYSTEM_ID, "0x0601"}},
         "HBA:0x0601"},
        {"marketing name", {{HBA::ATTR_NAME_MARKETING_NAME, "Vela Array K8e"}}, "HBA:Vela Array K8e"},
        {"nothing to build on", {}, "HBA::Fallthru:"},
    };
    for (Case const& c : cases) {
        DevicePtr adapter(new Schema::HostBusAdapter(deviceInfo("hba", "", "")));
        for (auto const& [name, value] : c.attributes) {
            publish(adapter, name, value);
        }
        EXPECT_EQ(adapter->toString(), c.expected) << c.what;
    }
}

TEST(SchemaIdentity, NonArrayDriveKeyIsTheChecksumOfBothNormalisedStrings)
{
    // Two empty strings: 54 separators, checksummed as a zero-padded
    // 1024-byte block.
    std::string block;
    for (int i = 0; i < 54; ++i) {
        block += "\r\n";
    }
    block.resize(1024, '\0');
    Schema::NonVelaArrayPhysicalDrive empty("", "");
    EXPECT_EQ(empty.toString(), "NONVAPD:" + zlibCrc(block));
    EXPECT_EQ(empty.UniqueID(), empty.toString());

    // Missing trailing fields count as empty ones.
    std::string const full = deviceInfo("disk", "", "SAS:1");
    std::string const shortened = full.substr(0, full.find("SAS:1") + 5);
    ASSERT_NE(full, shortened);
    EXPECT_EQ(Schema::NonVelaArrayPhysicalDrive(shortened, shortened).toString(),
              Schema::NonVelaArrayPhysicalDrive(full, full).toString());

    // Both strings count, and their order.
    std::string const other = deviceInfo("nvme", "", "");
    EXPECT_NE(Schema::NonVelaArrayPhysicalDrive(full, full).toString(),
              Schema::NonVelaArrayPhysicalDrive(full, other).toString());
    EXPECT_NE(Schema::NonVelaArrayPhysicalDrive(full, other).toString(),
              Schema::NonVelaArrayPhysicalDrive(other, full).toString());

    // The key does not depend on the drive's place.
    Tree tree;
    DevicePtr placed = below(tree.adapterEnclosure, new Schema::NonVelaArrayPhysicalDrive(full, other));
    EXPECT_EQ(placed->toString(), Schema::NonVelaArrayPhysicalDrive(full, other).toString());
}

TEST(SchemaIdentity, NonArrayDrivesThatDifferOnlyPastTheFirstKilobyteStayApart)
{
    // Long device-info strings (a long model text in field 25) that agree in
    // their first 1023 bytes. The model is written in place: g++ 12 at -O1
    // takes std::string(1100, 'M') + "-A" for a copy past a short string.
    Core::SysMod::DeviceInfoArray fields;
    std::string model(1102, 'M');
    model[1100] = '-';
    model[1101] = 'A';
    fields[Core::SysMod::DEVICE_INFO_DEVICE_MODEL] = model;
    std::string const first = Core::SysMod::toDeviceInfo(fields);
    model[1101] = 'B';
    fields[Core::SysMod::DEVICE_INFO_DEVICE_MODEL] = model;
    std::string const second = Core::SysMod::toDeviceInfo(fields);

    Schema::NonVelaArrayPhysicalDrive a(first, first);
    Schema::NonVelaArrayPhysicalDrive b(second, second);
    EXPECT_NE(a.toString(), b.toString());
    EXPECT_FALSE(a == b);
    EXPECT_EQ(a.toString(), "NONVAPD:" + zlibCrc(first + first));
}

TEST(SchemaIdentity, UnprintableEnclosureIdentifierGetsTheSameCheckValueEveryTime)
{
    std::string const raw("AB\x01"
                          "C",
                          4);
    std::string const expected = "CHK_" + zlibCrc(raw);
    for (std::string const& identifier :
         {raw, std::string("\x7f"), std::string("\x1f"), std::string("A\0B", 3), std::string("\xc3\xa9")}) {
        Schema::StorageEnclosure first(1, identifier, identifier);
        Schema::StorageEnclosure second(1, identifier, identifier);
        EXPECT_EQ(first.uniqueIdentifier(), "CHK_" + zlibCrc(identifier));
        EXPECT_EQ(first.uniqueIdentifier(), second.uniqueIdentifier()) << "same identifier, same key";
        EXPECT_TRUE(first == second);
        EXPECT_EQ(first.getValueFor(Interface::StorageMod::StorageEnclosure::ATTR_NAME_SERIAL_NUMBER), identifier)
            << "the serial number is published as passed";
    }
    EXPECT_EQ(Schema::StorageEnclosure(1, "", raw).uniqueIdentifier(), expected);
    EXPECT_NE(Schema::StorageEnclosure(1, "", raw).uniqueIdentifier(), Schema::StorageEnclosure(1, "",
                                                                                                std::string("AB\x02"
                                                                                                            "C",
                                                                                                            4))
                                                                           .uniqueIdentifier());
}

} // namespace

}  // namespace SchemaIdentityTest
