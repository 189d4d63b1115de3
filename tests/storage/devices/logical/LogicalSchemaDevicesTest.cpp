/*
 * Checks the type texts, identities, equality rules and visitor dispatch of the smaller devices
 * around a logical drive: disk extents, storage and remote volumes, servers, and parity and mirror
 * groups. A shared table runs type, dispatch and clone over the classes, and the later tests take
 * the rules of one class or a related pair. Identities that include a parent are read only after
 * the parent has received the device. Several tests hand a parent a second object equal to a child
 * it has, and then look at the first object to see what was taken over.
 */
#include <gtest/gtest.h>

#include <string>

#include "storage/LogicalTree.h"
#include "common/containers/List.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/logical/DiskExtent.h"
#include "storage/devices/logical/MirrorGroup.h"
#include "storage/devices/logical/ParityGroup.h"
#include "storage/devices/logical/RemoteVolume.h"
#include "storage/devices/Server.h"
#include "storage/devices/logical/StorageVolume.h"
#include "storage/vocabulary/DiskExtentVocabulary.h"
#include "storage/vocabulary/MirrorGroupVocabulary.h"
#include "storage/vocabulary/ParityGroupVocabulary.h"
#include "storage/vocabulary/RemoteVolumeVocabulary.h"
#include "storage/vocabulary/StorageVolumeVocabulary.h"

namespace LogicalSchemaDevicesTest {

namespace {

using namespace LogicalTree;
namespace DE = Interface::StorageMod::DiskExtent;
namespace RV = Interface::StorageMod::RemoteVolume;
namespace MIRT = Interface::MIRTMod;

// An operation that handles every class of this file.
class Everything : public Core::VisitorDevice,
                   public Schema::VisitorDiskExtent,
                   public Schema::VisitorServer,
                   public Schema::VisitorStorageVolume,
                   public Schema::VisitorParityGroup,
                   public Schema::VisitorMirrorGroup {
public:
    using Core::VisitorDevice::visit;
    // Each overload answers with its own tag, so the result shows which one the device chose.
    // Remote volumes have no overload here, which makes them the class that even this visitor does
    // not reach.
    Core::OperationReturn visit(Schema::DiskExtent&) override { return answer("DE"); }
    Core::OperationReturn visit(Schema::Server&) override { return answer("SERVER"); }
    Core::OperationReturn visit(Schema::StorageVolume&) override { return answer("SV"); }
    Core::OperationReturn visit(Schema::ParityGroup&) override { return answer("PG"); }
    Core::OperationReturn visit(Schema::MirrorGroup&) override { return answer("MG"); }

private:
    static Core::OperationReturn answer(char const* which)
    {
        Core::OperationReturn result;
        result.Receive(Core::Attribute("VISITED", Core::AttributeValue(which)));
        return result;
    }
};

// Appends in the order given, and that order matters: the rediscovery test compares the members of
// a group one by one.
Common::list<unsigned short> members(std::initializer_list<unsigned short> numbers)
{
    Common::list<unsigned short> list;
    for (unsigned short n : numbers) {
        list.push_back(n);
    }
    return list;
}

TEST(LogicalSchemaDevices, TypesAndVisitorDispatch)
{
    struct Case {
        DevicePtr device;
        char const* type;
        char const* visited; // nullptr: no operation reaches the class
    };
    // The devices have no parent, so type, dispatch and clone are shown to work outside a tree. A
    // new class in this table also needs its visitor interface in Everything, unless its expected
    // tag is nullptr.
    Case const cases[] = {
        {DevicePtr(new Schema::DiskExtent(1, 0, 0, "", "", false)), "ATTR_VALUE_TYPE_DISK_EXTENT", "DE"},
        {DevicePtr(new Schema::Server()), "ATTR_VALUE_TYPE_SERVER", "SERVER"},
        {DevicePtr(new Schema::StorageVolume("info", "id", "", "", "")), "ATTR_VALUE_TYPE_STORAGE_VOLUME", "SV"},
        {DevicePtr(new Schema::RemoteVolume()), "ATTR_VALUE_TYPE_REMOTE_VOLUME", nullptr},
        {DevicePtr(new Schema::ParityGroup(1, {})), "ATTR_VALUE_TYPE_PARITY_GROUP", "PG"},
        {DevicePtr(new Schema::MirrorGroup(1, {})), "ATTR_VALUE_TYPE_MIRROR_GROUP", "MG"},
    };
    Everything everything;
    Core::VisitorDevice nothing;
    for (Case const& c : cases) {
        EXPECT_EQ(c.type, c.device->getValueFor(MIRT::Device::ATTR_NAME_TYPE));
        Core::OperationReturn const handled = c.device->performImpl(everything);
        if (c.visited != nullptr) {
            EXPECT_EQ(c.visited, handled.getValueFor("VISITED")) << c.type;
        } else {
            // Without a matching interface the device still returns a result, whose status says
            // that the operation could not reach it.
            EXPECT_EQ(MIRT::OperationReturn::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE,
                      handled.getValueFor(MIRT::OperationReturn::ATTR_NAME_STATUS));
        }
        // A visitor that implements none of the class interfaces gets the same status from the
        // devices of the table, the ones handled above included.
        EXPECT_EQ(MIRT::OperationReturn::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE,
                  c.device->performImpl(nothing).getValueFor(MIRT::OperationReturn::ATTR_NAME_STATUS))
            << c.type;
        // The identity text is compared because the clone is a different object.
        DevicePtr const copy = c.device->clone();
        EXPECT_EQ(c.device->toString(), copy->toString()) << c.type;
    }
}

TEST(DiskExtent, Attributes)
{
    // The size is the largest unsigned 64-bit value, 2^64 - 1, so a signed or narrower conversion
    // on the way to the text would show.
    Schema::DiskExtent const extent(3, 0, 0xFFFFFFFFFFFFFFFFULL, "sda3", "/boot", true);
    EXPECT_EQ("3", extent.getValueFor(DE::ATTR_NAME_DISK_EXTENT_NUMBER));
    EXPECT_EQ("0", extent.getValueFor(DE::ATTR_NAME_DISK_EXTENT_OFFSET));
    EXPECT_EQ("18446744073709551615", extent.getValueFor(DE::ATTR_NAME_DISK_EXTENT_SIZE));
    EXPECT_EQ("sda3", extent.getValueFor(DE::ATTR_NAME_DISK_EXTENT_NAME));
    EXPECT_EQ("/boot", extent.getValueFor(DE::ATTR_NAME_DISK_EXTENT_MOUNT_POINT));
    EXPECT_EQ("ATTR_VALUE_DISK_EXTENT_WINDOWS_DYNAMIC_DISK_TRUE",
              extent.getValueFor(DE::ATTR_NAME_DISK_EXTENT_WINDOWS_DYNAMIC_DISK));
    EXPECT_EQ("ATTR_VALUE_DISK_EXTENT_WINDOWS_DYNAMIC_DISK_FALSE",
              Schema::DiskExtent(1, 2, 3, "", "", false).getValueFor(DE::ATTR_NAME_DISK_EXTENT_WINDOWS_DYNAMIC_DISK));
}

TEST(DiskExtent, IdentityFromTheVolumeAboveAndEqualityByNumber)
{
    DevicePtr const root = newRoot();
    DevicePtr const controller = addController(root, "5");
    // A stand-in volume with the storage volume's type and identity "SV".
    DevicePtr const volume = addDrive(controller, 9);
    // Only the type attribute is changed; the object remains a logical drive and keeps its own
    // identity text. The extent accepts it as its volume, so the search goes by the attribute and
    // not by the class.
    put(volume, MIRT::Device::ATTR_NAME_TYPE, Interface::StorageMod::StorageVolume::ATTR_VALUE_TYPE_STORAGE_VOLUME);
    DevicePtr const extent(new Schema::DiskExtent(1, 0, 100, "a", "", false));
    // The extent needs its parent before the identity is read, since the first part of the text is
    // the identity of the volume above.
    volume->receive(extent);
    EXPECT_EQ(volume->toString() + ",DE:1", extent->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID));

    // Below a child of the volume the volume above is found.
    DevicePtr const nested(new Schema::DiskExtent(2, 0, 1, "", "", false));
    // The parent of the nested extent is extent 1, yet the result is the volume followed by
    // ",DE:2". The search passes over the extent in between, and its ",DE:1" does not appear.
    extent->receive(nested);
    EXPECT_EQ(volume->toString() + ",DE:2", nested->toString());

    // Equal numbers, other sizes: the same extent, refreshed in place.
    EXPECT_FALSE(volume->receive(DevicePtr(new Schema::DiskExtent(1, 7, 200, "b", "/x", true))));
    // Read through the pointer held since before the second receive: the values were copied into
    // the existing extent, and the new object did not take its place.
    EXPECT_EQ("200", extent->getValueFor(DE::ATTR_NAME_DISK_EXTENT_SIZE));

    // Another type with the number attribute never equals an extent.
    Schema::Server other;
    // The server now has the same number, 1, as the extent, so the refusal must come from the
    // type.
    other.Receive(Core::Attribute(DE::ATTR_NAME_DISK_EXTENT_NUMBER, Core::AttributeValue("1")));
    EXPECT_FALSE(extent->operator==(other));
    // Without its number an extent is equal to nothing, itself included.
    extent->Clear(std::string(DE::ATTR_NAME_DISK_EXTENT_NUMBER));
    EXPECT_FALSE(extent->operator==(*extent));
}

TEST(StorageVolume, AttributesAndSubstituteIdentities)
{
    namespace SV = Interface::StorageMod::StorageVolume;
    DevicePtr const root = newRoot();
    DevicePtr const controller = addController(root, "5");

    // The blanks around the serial number are deliberate input. The attribute publishes the text
    // as given, while trimming applies where the serial number serves as an identity.
    DevicePtr const named(new Schema::StorageVolume("info", "600508B1", "LOGICAL VOLUME", " PDNLH0BRH9 ", "/dev/sda"));
    controller->receive(named);
    EXPECT_EQ("AC:5,SV:600508B1", named->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID));
    EXPECT_EQ("LOGICAL VOLUME", named->getValueFor(SV::ATTR_NAME_VOLUME_MODEL));
    EXPECT_EQ(" PDNLH0BRH9 ", named->getValueFor(SV::ATTR_NAME_VOLUME_SERIAL_NUMBER));
    EXPECT_EQ("/dev/sda", named->getValueFor(SV::ATTR_NAME_DRIVE_ACCESS_NAME));

    // Without a unique id: the trimmed serial number, else the CRC-32 of the
    // device record; the published identifier stays empty.
    DevicePtr const serial(new Schema::StorageVolume("info", "", "", " PDNLH0BRH9 ", "/dev/sdb"));
    controller->receive(serial);
    EXPECT_EQ("AC:5,SV:VSN_PDNLH0BRH9", serial->toString());
    // The substitute appears in the identity only. The published identifier is present but empty,
    // so a reader can still see that the volume reported none.
    EXPECT_EQ("", serial->getValueFor(SV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER));
    EXPECT_TRUE(serial->hasAttribute(SV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER));
    // "123456789" is the usual check input for CRC-32, whose result is 0xCBF43926, or 3421780262
    // in decimal. With neither id nor serial number, the record passed as the first argument is
    // what gets summed.
    Schema::StorageVolume const checked("123456789", "", "", "", "/dev/sdc");
    EXPECT_EQ("CHK_3421780262", checked.uniqueId());
    // The access names differ and the ids do not, so the access name takes no part in the
    // checksum. One changed character in the record is enough to give another id.
    EXPECT_EQ(checked.uniqueId(), Schema::StorageVolume("123456789", "", "", "", "").uniqueId());
    EXPECT_NE(checked.uniqueId(), Schema::StorageVolume("123456780", "", "", "", "").uniqueId());
}

TEST(StorageVolume, EqualityByIdAndTrimmedAccessName)
{
    Schema::StorageVolume const volume("a", "ID", "", "", "/dev/sda");
    // Record, model and serial number differ, and the access name trims to "/dev/sda", so only the
    // id and the trimmed name decide.
    EXPECT_TRUE(volume.operator==(Schema::StorageVolume("b", "ID", "m", "s", " /dev/sda\t")));
    EXPECT_FALSE(volume.operator==(Schema::StorageVolume("a", "ID", "", "", "/dev/sdb")));
    EXPECT_FALSE(volume.operator==(Schema::StorageVolume("a", "ID2", "", "", "/dev/sda")));
    EXPECT_FALSE(volume.operator==(Schema::Server()));
    // Substitutes compare like given ids.
    EXPECT_TRUE(Schema::StorageVolume("a", "", "", "S1", "x").operator==(Schema::StorageVolume("b", "", "", "S1 ", "x")));
}

TEST(ServerAndRemoteVolume, Identities)
{
    // A server starts with an empty id, and its identity is then the bare prefix. Two such servers
    // are equal, which changes as soon as one of them gets an id.
    Schema::Server server;
    EXPECT_EQ("SERVER:", server.toString());
    EXPECT_TRUE(server.operator==(Schema::Server()));
    server.SetUniqueID("1234-ABCD");
    EXPECT_EQ("SERVER:1234-ABCD", server.toString());
    EXPECT_EQ("1234-ABCD", server.UniqueID());
    EXPECT_FALSE(server.operator==(Schema::Server()));

    Schema::RemoteVolume volume;
    EXPECT_EQ("RV:", volume.toString());
    // The number part is added only when the attribute exists, while the id part is left empty if
    // missing: "RV:" becomes "RV:,V:3" and then "RV:600508B1,V:3".
    volume.Receive(Core::Attribute(RV::ATTR_NAME_VOLUME_NUMBER, Core::AttributeValue("3")));
    EXPECT_EQ("RV:,V:3", volume.toString());
    volume.Receive(Core::Attribute(RV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, Core::AttributeValue("600508B1")));
    EXPECT_EQ("RV:600508B1,V:3", volume.toString());

    Schema::RemoteVolume same;
    same.Receive(Core::Attribute(RV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, Core::AttributeValue("600508B1")));
    // The ids agree, but one volume has no number, and that already makes them unequal. Both
    // attributes must match.
    EXPECT_FALSE(volume.operator==(same));
    same.Receive(Core::Attribute(RV::ATTR_NAME_VOLUME_NUMBER, Core::AttributeValue("3")));
    EXPECT_TRUE(volume.operator==(same));
    EXPECT_FALSE(volume.operator==(server));
}

TEST(DriveGroups, NumbersIdentitiesAndEquality)
{
    EXPECT_EQ("0", Schema::ParityGroup(0, {}).getValueFor("ATTR_NAME_PARITY_GROUP_NUMBER"));
    EXPECT_EQ("255", Schema::MirrorGroup(255, {}).getValueFor("ATTR_NAME_MIRROR_GROUP_NUMBER"));
    EXPECT_TRUE(Schema::ParityGroup(0, {}).groupList().empty());

    DevicePtr const root = newRoot();
    DevicePtr const controller = addController(root, "5");
    DevicePtr const drive = addDrive(addArray(controller, 0, {0}), 2);
    DevicePtr const parity(new Schema::ParityGroup(1, members({4, 5})));
    DevicePtr const mirror(new Schema::MirrorGroup(1, members({6})));
    drive->receive(parity);
    drive->receive(mirror);
    // Both groups have number 1 below the same drive. The tags PG and MG keep their identities
    // apart.
    EXPECT_EQ("AC:5,LD:2,PG:1", parity->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID));
    EXPECT_EQ("AC:5,LD:2,MG:1", mirror->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID));

    // Same number, other members: equal; a mirror group never equals a parity group.
    EXPECT_TRUE(parity->operator==(Schema::ParityGroup(1, members({9}))));
    // The opposite case to the line before: equal members with another number do not match, so the
    // member list has no say in equality.
    EXPECT_FALSE(parity->operator==(Schema::ParityGroup(2, members({4, 5}))));
    EXPECT_FALSE(parity->operator==(*mirror));
    EXPECT_FALSE(mirror->operator==(*parity));
}

TEST(DriveGroups, RediscoveryTakesOverTheMembersInTheirOrder)
{
    DevicePtr const root = newRoot();
    DevicePtr const drive = addDrive(addArray(addController(root), 0, {0}), 2);
    DevicePtr const group(new Schema::MirrorGroup(0, members({1, 2})));
    drive->receive(group);
    // A reference to the object that the drive received. If rediscovery replaced the child instead
    // of updating it, this list would still show the old two members.
    auto const& kept = dynamic_cast<Schema::MirrorGroup&>(*group);

    EXPECT_FALSE(drive->receive(DevicePtr(new Schema::MirrorGroup(0, members({3, 1, 2})))));
    // Fatal, because the three dereferences below need three elements.
    ASSERT_EQ(3u, kept.groupList().size());
    auto it = kept.groupList().begin();
    // Appending only the new member would give 1, 2, 3. The expected 3, 1, 2 shows that the new
    // list replaces the old one as a whole.
    EXPECT_EQ(3, *it++);
    EXPECT_EQ(1, *it++);
    EXPECT_EQ(2, *it);

    // A device of another class changes nothing; a clone keeps the members.
    group->UpdateWith(DevicePtr(new Schema::ParityGroup(0, members({8}))));
    // The parity group has the same number 0 and a single member, so a list of three shows that
    // the class was tested before anything was copied.
    EXPECT_EQ(3u, kept.groupList().size());
    DevicePtr const copy = group->clone();
    EXPECT_EQ(3u, dynamic_cast<Schema::MirrorGroup&>(*copy).groupList().size());
}

} // namespace

}  // namespace LogicalSchemaDevicesTest
