/*
 * Checks what happens when discovery hands a parent device a child it already holds: the existing
 * object stays in place and takes over the newcomer's data, while an unequal device is added as a
 * new child. Equality is therefore the central rule, and the tests pin down which constructor
 * arguments take part in it for each device class. Further tests exercise the steps around that
 * decision: the attributes a constructor publishes, the strings the command senders are bound to,
 * what UpdateWith drops or takes over, and what a clone retains. Trees are built from the root
 * downwards, because a device's identity text starts with its parent's.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "storage/SchemaTestDevices.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace SchemaRediscoveryTest {

namespace {

using namespace SchemaTest;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace MIRT = Interface::MIRTMod;

using Attributes = std::map<std::string, std::string>;

// Copies the attributes into a sorted map, so one comparison covers the complete set: an
// unexpected extra attribute fails a test just as a missing one does.
Attributes attributesOf(Core::Device const& device)
{
    Attributes result;
    for (auto it = device.beginAttribute(); it != device.endAttribute(); ++it) {
        result[it->first] = it->second.value.toString();
    }
    return result;
}

// Returns borrowed pointers, valid only while the parent holds its children. Comparing addresses
// shows that the very same object stayed in the tree, which comparing with the devices' own
// equality could not show.
std::vector<Core::Device const*> children(Core::Device const& device)
{
    std::vector<Core::Device const*> result;
    for (auto it = device.beginChild(); it != device.endChild(); ++it) {
        result.push_back(it->get());
    }
    return result;
}

// Builds an adapter that can be compared. The constructor publishes only the type, so the node
// name and channel are supplied here as attributes. The channel is the same for each adapter,
// which leaves the node name to tell two of them apart.
DevicePtr adapter(std::string const& info, char const* node)
{
    DevicePtr device(new Schema::HostBusAdapter(info));
    device->Receive(Core::Attribute(HBA::ATTR_NAME_DEVICE_NODE_NAME, Core::AttributeValue(node)));
    device->Receive(Core::Attribute(HBA::ATTR_NAME_DEVICE_IDE_CHANNEL, Core::AttributeValue("0")));
    return device;
}

// SEP_INFO and SEP_SAME_DEVICE share "SAS:1" and count as one device although the number changes
// from 5 to 6. SEP_OTHER_DEVICE keeps the number 5 but has "SAS:2", so it is a different one: the
// address outranks the number.
std::string const SEP_INFO = deviceInfo("sep", "5", "SAS:1");
std::string const SEP_SAME_DEVICE = deviceInfo("sep", "6", "SAS:1", "/dev/sg9");
std::string const SEP_OTHER_DEVICE = deviceInfo("sep", "5", "SAS:2");
// Units of a controller whose unit list could not be read: no address.
std::string const UNADDRESSED = deviceInfo("sep", "16", "CISS:");
// With nothing after "CISS:" the number has to decide. 16 and 16 are the same device even though
// the last argument differs, while 16 and 18 are two devices.
std::string const UNADDRESSED_SAME = deviceInfo("sep", "16", "CISS:", "/dev/sg9");
std::string const UNADDRESSED_OTHER = deviceInfo("sep", "18", "CISS:");

// Each row runs the same three steps: the first device is accepted, an equal one is refused but
// merged into it, and a different one is accepted as a second child.
TEST(SchemaRediscovery, AnEqualDeviceUpdatesTheExistingChildAndADifferentOneIsAdded)
{
    using Make = std::function<DevicePtr()>;
    // Holds factories instead of finished devices, so the objects of a row are created inside the
    // loop, next to the tree they are used with.
    struct Case {
        char const* what;
        Make existing;
        Make equal;
        Make different;
    };
    using PDrive = Schema::PhysicalDrive;
    // In each row the equal device varies what must not matter and the different device varies
    // what must. For the tape drive, "a" against "b" with number 2 is equal, while "a" with number
    // 3 is not.
    std::vector<Case> const cases = {
        {"tape drive: same number, other device-info", [] { return DevicePtr(new Schema::TapeDrive("a", 2)); },
         [] { return DevicePtr(new Schema::TapeDrive("b", 2)); },
         [] { return DevicePtr(new Schema::TapeDrive("a", 3)); }},
        {"physical drive: same number, other type",
         [] { return DevicePtr(new PDrive("a", 5, PDrive::DRIVE_TYPE_DATA)); },
         [] { return DevicePtr(new PDrive("b", 5, PDrive::DRIVE_TYPE_SPARE)); },
         [] { return DevicePtr(new PDrive("a", 6, PDrive::DRIVE_TYPE_DATA)); }},
        {"non-array drive: same strings", [] { return DevicePtr(new Schema::NonVelaArrayPhysicalDrive("x", "y")); },
         [] { return DevicePtr(new Schema::NonVelaArrayPhysicalDrive("x", "y")); },
         [] { return DevicePtr(new Schema::NonVelaArrayPhysicalDrive("x", "z")); }},
        {"enclosure: same identifier, other box and serial",
         [] { return DevicePtr(new Schema::StorageEnclosure(1, "SN1", "ID")); },
         [] { return DevicePtr(new Schema::StorageEnclosure(9, "SN2", "ID")); },
         [] { return DevicePtr(new Schema::StorageEnclosure(1, "SN1", "ID2")); }},
        {"enclosure: same unprintable identifier",
         [] { return DevicePtr(new Schema::StorageEnclosure(1, "SN1", "ID\x01")); },
         [] { return DevicePtr(new Schema::StorageEnclosure(1, "SN1", "ID\x01")); },
         [] { return DevicePtr(new Schema::StorageEnclosure(1, "SN1", "ID\x02")); }},
        {"SEP: same device, other index, flag and name", [] { return DevicePtr(new Schema::SEP(SEP_INFO, false, "")); },
         [] { return DevicePtr(new Schema::SEP(SEP_SAME_DEVICE, true, "5000c5")); },
         [] { return DevicePtr(new Schema::SEP(SEP_OTHER_DEVICE, false, "")); }},
        {"SEP without an address: its number", [] { return DevicePtr(new Schema::SEP(UNADDRESSED, false, "")); },
         [] { return DevicePtr(new Schema::SEP(UNADDRESSED_SAME, false, "")); },
         [] { return DevicePtr(new Schema::SEP(UNADDRESSED_OTHER, false, "")); }},
        {"expander without an address: its number", [] { return DevicePtr(new Schema::Expander(UNADDRESSED)); },
         [] { return DevicePtr(new Schema::Expander(UNADDRESSED_SAME)); },
         [] { return DevicePtr(new Schema::Expander(UNADDRESSED_OTHER)); }},
        {"expander: same device, other index", [] { return DevicePtr(new Schema::Expander(SEP_INFO)); },
         [] { return DevicePtr(new Schema::Expander(SEP_SAME_DEVICE)); },
         [] { return DevicePtr(new Schema::Expander(SEP_OTHER_DEVICE)); }},
        {"external controller: same device, other index",
         [] { return DevicePtr(new Schema::ExternalArrayController(SEP_INFO)); },
         [] { return DevicePtr(new Schema::ExternalArrayController(SEP_SAME_DEVICE)); },
         [] { return DevicePtr(new Schema::ExternalArrayController(SEP_OTHER_DEVICE)); }},
        {"adapter: same identity, other device-info", [] { return adapter("a", "/dev/sg0"); },
         [] { return adapter("b", "/dev/sg0"); }, [] { return adapter("a", "/dev/sg1"); }},
    };
    // A new root and controller per row keep the child counts at the end of the loop free of
    // devices from earlier rows.
    for (Case const& c : cases) {
        DevicePtr root = newRoot();
        DevicePtr parent = arrayController(root);
        DevicePtr existing = c.existing();
        ASSERT_TRUE(parent->receive(existing)) << c.what;
        // Read after the insertion, because the text includes the parent's part once the device is
        // attached, as in "AC:ctl,TD:2".
        std::string const identity = existing->toString();

        DevicePtr equal = c.equal();
        // Here one device has a parent and the other has none, so equality must not depend on the
        // position in the tree.
        ASSERT_TRUE(*existing == *equal) << c.what;
        // The marker is put on the newcomer only. Finding it on the existing device afterwards
        // proves that the attributes were carried over from the object that was not added.
        equal->Receive(Core::Attribute("ATTR_NAME_REDISCOVERED", Core::AttributeValue("yes")));
        // A false result means "merged, not added". It is no error, and the child list must still
        // consist of the one original object.
        EXPECT_FALSE(parent->receive(equal)) << c.what;
        EXPECT_EQ(children(*parent), std::vector<Core::Device const*>{existing.get()}) << c.what;
        EXPECT_EQ(existing->getValueFor("ATTR_NAME_REDISCOVERED"), "yes") << c.what << ": attributes merged";
        // The merge brings in the newcomer's attributes, but the unique id has to remain the one
        // that belongs to the existing place in the tree.
        EXPECT_EQ(existing->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID), identity) << c.what;

        DevicePtr different = c.different();
        EXPECT_FALSE(*existing == *different) << c.what;
        EXPECT_TRUE(parent->receive(different)) << c.what;
        EXPECT_EQ(children(*parent).size(), 2u) << c.what;
    }
}

// Gives eight classes the same device-info or the number 2, so that only the class itself can keep
// them apart.
TEST(SchemaRediscovery, NoClassEqualsAnotherOnTheSameNumberOrDeviceInfo)
{
    std::string const info = deviceInfo("dev", "2", "SAS:1");
    std::vector<DevicePtr> const devices = {
        DevicePtr(new Schema::TapeDrive(info, 2)),
        DevicePtr(new Schema::PhysicalDrive(info, 2, Schema::PhysicalDrive::DRIVE_TYPE_DATA)),
        DevicePtr(new Schema::NonVelaArrayPhysicalDrive(info, info)),
        DevicePtr(new Schema::StorageEnclosure(2, "", info)),
        DevicePtr(new Schema::SEP(info, false, "")),
        DevicePtr(new Schema::Expander(info)),
        DevicePtr(new Schema::ExternalArrayController(info)),
        adapter(info, "/dev/sg0"),
    };
    // Compares the full 8 by 8 matrix, so each pair is tried from both sides and each device is
    // also compared with itself. Only the diagonal may be equal.
    for (std::size_t i = 0; i < devices.size(); ++i) {
        for (std::size_t j = 0; j < devices.size(); ++j) {
            EXPECT_EQ(*devices[i] == *devices[j], i == j) << devices[i]->toString() << " vs " << devices[j]->toString();
        }
    }
    // Same identity text, another class.
    DevicePtr lookalike(
        new TypedDevice(Interface::StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA, devices.back()->toString()));
    // The stand-alone typed device repeats the adapter's type and identity text, so equality has
    // to look at the class and not just at those two strings.
    EXPECT_FALSE(*devices.back() == *lookalike);
}

// Compares the complete attribute set of devices that were never attached. No unique id may appear
// yet, since that attribute arrives when a parent receives the device.
TEST(SchemaRediscovery, ConstructorsPublishTypeAndIdentityAttributesOnly)
{
    struct Case {
        DevicePtr device;
        Attributes expected;
    };
    // The number is written with leading zeros on purpose: "0012" must be published as "12".
    std::string const info = deviceInfo("dev", "0012", "SAS:1");
    // Tape drive numbers 0 and 65535 are the two ends of a 16-bit range. For the enclosure, an
    // empty serial number is still published as an attribute with an empty value, whereas the
    // identifier "ID" is not published at all.
    std::vector<Case> const cases = {
        {DevicePtr(new Schema::TapeDrive(info, 0)),
         {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TAPE_DRIVE"}, {"ATTR_NAME_DEVICE_NUMBER", "0"}}},
        {DevicePtr(new Schema::TapeDrive(info, 65535)),
         {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TAPE_DRIVE"}, {"ATTR_NAME_DEVICE_NUMBER", "65535"}}},
        {DevicePtr(new Schema::NonVelaArrayPhysicalDrive(info, info)),
         {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE"}}},
        {DevicePtr(new Schema::StorageEnclosure(7, "", "ID")),
         {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"},
          {"ATTR_NAME_BOX", "7"},
          {"ATTR_NAME_SERIAL_NUMBER", ""}}},
        {DevicePtr(new Schema::SEP(info, true, "name")),
         {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP"}, {"ATTR_NAME_DEVICE_NUMBER", "12"}}},
        {DevicePtr(new Schema::Expander(info)),
         {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_EXPANDER"}, {"ATTR_NAME_DEVICE_NUMBER", "12"}}},
        {DevicePtr(new Schema::ExternalArrayController(info)),
         {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER"}, {"ATTR_NAME_DEVICE_NUMBER", "12"}}},
        {DevicePtr(new Schema::HostBusAdapter(info)), {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA"}}},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(attributesOf(*c.device), c.expected) << c.device->toString();
    }
}

// A device class may inherit several senders, each with a handle of its own. The test fixes which
// constructor string each sender receives.
TEST(SchemaRediscovery, SendersAreBoundToTheDeviceInfoGiven)
{
    std::string const own = deviceInfo("disk", "1", "SAS:1");
    std::string const listed = deviceInfo("nvme", "", "");
    // The two strings must differ, or a sender bound to the wrong one would go unnoticed.
    Schema::NonVelaArrayPhysicalDrive drive(own, listed);
    // The calls name the base class because more than one base offers a handle, and the
    // qualification selects the one under test.
    EXPECT_EQ(drive.ConcreteSCSIDevice::handle(), own);
    EXPECT_EQ(drive.ConcreteATADevice::Handle(), own);
    EXPECT_EQ(drive.CSMIHandle(), own);
    EXPECT_EQ(drive.ConcreteNVMEDevice::Handle(), listed) << "NVMe commands go to the second string";

    Schema::SEP sep(own, true, "name");
    EXPECT_EQ(sep.ConcreteSCSIDevice::handle(), own);
    EXPECT_EQ(sep.CSMIHandle(), own);

    // A clone keeps its handles.
    Schema::PhysicalDrive physical(own, 1, Schema::PhysicalDrive::DRIVE_TYPE_DATA);
    DevicePtr copy = physical.cloneImpl();
    // The clone comes back as a general device pointer, so the cast both gives access to the
    // handles and proves that the clone is still a PhysicalDrive.
    auto const* copied = dynamic_cast<Schema::PhysicalDrive const*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->ConcreteSCSIDevice::handle(), own);
    EXPECT_EQ(copied->ConcreteATADevice::Handle(), own);
    for (DevicePtr const& device :
         {DevicePtr(new Schema::TapeDrive(own, 1)), DevicePtr(new Schema::Expander(own)),
          DevicePtr(new Schema::ExternalArrayController(own)), DevicePtr(new Schema::HostBusAdapter(own))}) {
        // Casting to a reference throws if the clone is no SCSI device, and that fails the test
        // without a separate null check. The temporary clone lives until the comparison has
        // finished.
        EXPECT_EQ(dynamic_cast<ConcreteSCSIDevice&>(*device->cloneImpl()).handle(), own) << device->toString();
    }
}

// Walks the numeric values of the drive type and checks the attribute published for each. The
// position in the list is the enum value, so the order of the entries matters.
TEST(SchemaRediscovery, PhysicalDrivePublishesItsDriveType)
{
    // Several values may share one text: positions 0 and 5 both publish the data type, 1 and 6
    // both the spare type. The final nullptr, at position 9, stands for a value that publishes no
    // drive type attribute.
    std::vector<char const*> const expected = {
        PD::ATTR_VALUE_DRIVE_TYPE_DATA,
        PD::ATTR_VALUE_DRIVE_TYPE_SPARE,
        PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED,
        PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE,
        PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING,
        PD::ATTR_VALUE_DRIVE_TYPE_DATA,
        PD::ATTR_VALUE_DRIVE_TYPE_SPARE,
        PD::ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID,
        PD::ATTR_VALUE_DRIVE_TYPE_UNKNOWN,  // its role went unread
        nullptr,
    };
    for (unsigned int type = 0; type < expected.size(); ++type) {
        // The number 300 does not fit into one byte, so a narrowed drive number would show up in
        // both the attribute and the getter.
        Schema::PhysicalDrive drive("", 300, static_cast<Schema::PhysicalDrive::EnDriveType>(type));
        Attributes want = {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_DEVICE_NUMBER", "300"}};
        if (expected[type] != nullptr) {
            want["ATTR_NAME_DRIVE_TYPE"] = expected[type];
        }
        EXPECT_EQ(attributesOf(drive), want) << "drive type " << type;
        // The getter returns the stored value itself. It tells 0 from 5 although both publish the
        // same text, and it works for 9, which publishes none.
        EXPECT_EQ(drive.driveType(), type);
        EXPECT_EQ(drive.physicalDriveNumber(), 300);
    }
}

// Looks at a drive update in two stages: first UpdateWith by itself, then the whole path through
// the parent's receive, which adds the new attributes after the old ones were dropped.
TEST(SchemaRediscovery, RediscoveredDrivesDropWhatOperationsAddedAndTakeTheNewType)
{
    DevicePtr root = newRoot();
    DevicePtr controller = arrayController(root);
    // The raw pointer is for reading the drive type without a cast. Ownership goes to the shared
    // pointer built from it when the drive is attached.
    auto* drive = new Schema::PhysicalDrive("a", 5, Schema::PhysicalDrive::DRIVE_TYPE_SPARE);
    DevicePtr existing = attach(controller, DevicePtr(drive));
    existing->Receive(Core::Attribute("ATTR_NAME_MODEL", Core::AttributeValue("read earlier")));

    // UpdateWith alone leaves no attribute at all.
    Schema::PhysicalDrive copy(*drive);
    // Works on a separate copy, so that the effect of UpdateWith can be seen without the parent's
    // merge and without disturbing the attached drive.
    copy.UpdateWith(DevicePtr(new Schema::PhysicalDrive("b", 5, Schema::PhysicalDrive::DRIVE_TYPE_DATA)));
    EXPECT_TRUE(attributesOf(copy).empty());
    EXPECT_EQ(copy.driveType(), Schema::PhysicalDrive::DRIVE_TYPE_DATA);
    // The tape drive has the same number 5, yet the stored type must survive because only another
    // PhysicalDrive can supply one.
    copy.UpdateWith(DevicePtr(new Schema::TapeDrive("b", 5)));
    EXPECT_EQ(copy.driveType(), Schema::PhysicalDrive::DRIVE_TYPE_DATA) << "another class brings no type";

    EXPECT_FALSE(
        controller->receive(DevicePtr(new Schema::PhysicalDrive("b", 5, Schema::PhysicalDrive::DRIVE_TYPE_DATA))));
    EXPECT_EQ(drive->driveType(), Schema::PhysicalDrive::DRIVE_TYPE_DATA);
    // The exact set shows the net result: the model read earlier is gone, the type has changed
    // from spare to data, and the unique id is there with its parent part.
    EXPECT_EQ(attributesOf(*drive), (Attributes{{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
                                                {"ATTR_NAME_DEVICE_NUMBER", "5"},
                                                {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"},
                                                {"ATTR_NAME_UNIQUE_ID", "AC:ctl,PD:5"}}));

    auto* plain = new Schema::NonVelaArrayPhysicalDrive("x", "y");
    DevicePtr nonArray = attach(root, DevicePtr(plain));
    nonArray->Receive(Core::Attribute("ATTR_NAME_MODEL", Core::AttributeValue("read earlier")));
    // Even a null pointer clears the attributes of this class, so the clearing must not depend on
    // what the argument points to.
    plain->UpdateWith(DevicePtr());
    EXPECT_TRUE(attributesOf(*plain).empty());
}

// The members of an enclosure follow different rules on update: locations and processor are
// replaced, the drive list stays. The test uses different values on both sides so that each rule
// is visible.
TEST(SchemaRediscovery, EnclosureUpdateTakesOverLocationsAndProcessorButKeepsItsDriveList)
{
    using Location = Schema::StorageEnclosure::DriveCageLocation;
    Schema::StorageEnclosure existing(1, "SN", "ID");
    existing.AddDriveCageLocation(Location(1, 0));
    existing.AddDriveCageLocation(Location(1, 0));
    existing.m_deviceInfoList.push_back("drive-a");
    EXPECT_EQ(existing.driveCageLocationList().size(), 2u) << "duplicates are kept";

    // freshPtr owns the enclosure. The raw pointer next to it gives access to members that a
    // general device pointer does not offer, and must not be deleted.
    auto* fresh = new Schema::StorageEnclosure(1, "SN", "ID");
    DevicePtr freshPtr(fresh);
    // The locations are added as 3 and then 2, so the later comparison also proves that their
    // order is kept and not sorted.
    fresh->AddDriveCageLocation(Location(3, 1));
    fresh->AddDriveCageLocation(Location(2, 1));
    fresh->m_sepDevice = DevicePtr(new Schema::SEP(SEP_INFO, true, "5000c5"));
    fresh->m_deviceInfoList.push_back("drive-b");

    // Neither a device of another class nor a null pointer has locations to give, and the two
    // existing entries must remain.
    existing.UpdateWith(DevicePtr(new Schema::TapeDrive("", 1)));
    existing.UpdateWith(DevicePtr());
    EXPECT_EQ(existing.driveCageLocationList().size(), 2u) << "another class changes nothing";

    existing.UpdateWith(freshPtr);
    std::vector<Location> locations(existing.driveCageLocationList().begin(), existing.driveCageLocationList().end());
    // Two old and two new entries would make four if the lists were joined. Exactly the two new
    // ones must be left.
    EXPECT_EQ(locations, (std::vector<Location>{Location(3, 1), Location(2, 1)}));
    EXPECT_TRUE(existing.m_sepDevice == fresh->m_sepDevice) << "the processor is shared";
    // "drive-b" from the new enclosure must neither replace "drive-a" nor be added to it.
    EXPECT_EQ(std::vector<std::string>(existing.m_deviceInfoList.begin(), existing.m_deviceInfoList.end()),
              std::vector<std::string>{"drive-a"});

    // A clone copies all four members; the processor is shared.
    DevicePtr clone = fresh->cloneImpl();
    auto const* copy = dynamic_cast<Schema::StorageEnclosure const*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->uniqueIdentifier(), "ID");
    EXPECT_EQ(copy->driveCageLocationList().size(), 2u);
    EXPECT_TRUE(copy->m_sepDevice == fresh->m_sepDevice);
    EXPECT_EQ(copy->m_deviceInfoList.size(), 1u);
}

// Clones a tree with two levels below the controller and compares the identity texts in walking
// order, which covers both the copied devices and their links to the copied parents.
TEST(SchemaRediscovery, AClonedTreeKeepsEveryIdentity)
{
    DevicePtr root = newRoot();
    DevicePtr controller = arrayController(root);
    DevicePtr enclosure = attach(controller, DevicePtr(new Schema::StorageEnclosure(1, "SN", "ID")));
    std::vector<DevicePtr> const devices = {
        attach(controller, DevicePtr(new Schema::TapeDrive("", 2))),
        attach(controller, DevicePtr(new Schema::PhysicalDrive("", 3, Schema::PhysicalDrive::DRIVE_TYPE_SPARE))),
        attach(enclosure, DevicePtr(new Schema::SEP(SEP_INFO, true, "5000c5"))),
        attach(enclosure, DevicePtr(new Schema::Expander(SEP_OTHER_DEVICE))),
        attach(controller, DevicePtr(new Schema::ExternalArrayController(SEP_INFO))),
    };
    DevicePtr copiedRoot = root->clone();
    // The controller is the root's only child, so the first child of the copied root is its copy.
    DevicePtr copy = *copiedRoot->beginChild();

    std::vector<std::string> original;
    std::vector<std::string> copied;
    // Visits a device's children depth first, each parent before its own children. The starting
    // device itself is not recorded. It is a std::function because the lambda has to call itself
    // by name.
    std::function<void(DevicePtr const&, std::vector<std::string>&)> walk = [&](DevicePtr const& d,
                                                                                std::vector<std::string>& out) {
        for (auto it = d->beginChild(); it != d->endChild(); ++it) {
            out.push_back((*it)->toString());
            walk(*it, out);
        }
    };
    walk(controller, original);
    walk(copy, copied);
    EXPECT_EQ(copied, original);
    // Six are the enclosure and the five devices in the list. The count also rules out that two
    // empty lists compared equal.
    EXPECT_EQ(original.size(), 6u);
    EXPECT_EQ(devices.front()->toString(), "AC:ctl,TD:2");
}

} // namespace

}  // namespace SchemaRediscoveryTest
