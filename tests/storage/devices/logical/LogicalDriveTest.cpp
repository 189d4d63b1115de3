/*
 * Checks how a logical drive builds its identity, compares with other devices, collects states,
 * judges its status and recognises the other half of a split mirror. Tests that depend on the
 * surroundings build a small tree of root, controller, array and drive with the LogicalTree
 * helpers, since the identity, the choice of block fields and the sibling test depend on the
 * controller. They then change attributes through put, Receive or Clear and ask the same question
 * again. The SplitMirror fixture starts from a pair that passes, so each test in it departs from a
 * known good state. The state and status tests need no tree and use drives without a parent.
 */
#include <gtest/gtest.h>

#include <string>

#include "storage/LogicalTree.h"
#include "common/containers/CopyPtr.h"
#include "common/containers/List.h"
#include "core/tree/DeviceAssociation.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/StorageVolumeVocabulary.h"

namespace LogicalDriveTest {

namespace {

using Schema::LogicalDrive;
using namespace LogicalTree;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
namespace SV = Interface::StorageMod::StorageVolume;
namespace MIRT = Interface::MIRTMod;

// Handles logical drives and answers with the identity of the drive it was given, so a test can
// tell that the right object arrived. The using declaration is needed because declaring visit here
// would otherwise hide the overloads inherited from Core::VisitorDevice.
class Visits : public Core::VisitorDevice, public Schema::VisitorLogicalDrive {
public:
    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(LogicalDrive& drive) override
    {
        Core::OperationReturn result;
        result.Receive(Core::Attribute("VISITED", Core::AttributeValue(drive.toString())));
        return result;
    }
};

TEST(LogicalDrive, AttributesIdentityAndDispatch)
{
    LogicalDrive zero(0, "info");
    EXPECT_EQ("ATTR_VALUE_TYPE_LOGICAL_DRIVE", zero.getValueFor(MIRT::Device::ATTR_NAME_TYPE));
    EXPECT_EQ("0", zero.getValueFor(LD::ATTR_NAME_DRIVE_NUMBER));
    // The largest 16-bit number has to come out unsigned; read as a signed 16-bit value it would
    // print as -1.
    EXPECT_EQ("65535", LogicalDrive(65535, "").getValueFor(LD::ATTR_NAME_DRIVE_NUMBER));
    // Without a parent the identity is the bare number.
    EXPECT_EQ("7", LogicalDrive(7, "").toString());

    DevicePtr const root = newRoot();
    DevicePtr const controller = addController(root, "5");
    // The drive hangs below an array, yet the array adds nothing to the identity: controller "5"
    // and drive 2 give "AC:5,LD:2".
    DevicePtr const device = addDrive(addArray(controller, 0, {0}), 2);
    EXPECT_EQ("AC:5,LD:2", device->toString());
    EXPECT_EQ("AC:5,LD:2", device->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID));
    EXPECT_EQ(2, drive(device).logicalDriveNumber());

    Visits visits;
    // A plain VisitorDevice does not implement the logical drive interface, so performImpl has no
    // handler to call and reports that through the status attribute of its result.
    Core::VisitorDevice nothing;
    EXPECT_EQ("AC:5,LD:2", device->performImpl(visits).getValueFor("VISITED"));
    EXPECT_EQ(MIRT::OperationReturn::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE,
              device->performImpl(nothing).getValueFor(MIRT::OperationReturn::ATTR_NAME_STATUS));

    // A clone keeps the class and the attributes.
    DevicePtr const copy = device->clone();
    // A fatal assertion, because the next line uses the copy as a logical drive and has no meaning
    // if the clone lost its class.
    ASSERT_NE(nullptr, dynamic_cast<LogicalDrive*>(copy.get()));
    EXPECT_EQ(2, drive(copy).logicalDriveNumber());
}

TEST(LogicalDrive, EqualityByTypeAndNumberAttributes)
{
    DevicePtr const root = newRoot();
    DevicePtr const controller = addController(root);
    DevicePtr const a = addDrive(addArray(controller, 0, {0}), 3);
    DevicePtr const b = addDrive(addArray(controller, 1, {1}), 3);
    EXPECT_TRUE(*a == *b); // below different arrays
    // Calling the operator by name through the pointer lets a temporary drive stand on the right
    // side. The number 4 differs from 3, and that is enough to make the drives unequal.
    EXPECT_FALSE(a->operator==(LogicalDrive(4, "")));

    // A device of another type with the same number attribute never matches.
    Schema::Array other(0, LogicalDriveMap(), PhysicalDriveMap(), PhysicalDriveMap(), PhysicalDriveMap(),
                        PhysicalDriveMap(), PhysicalDriveMap(), {}, Schema::Array::SPARE_TYPE_DEDICATED, false);
    // The array now carries the same number, 3, as the drive, which leaves the type attribute as
    // the reason for the refusal.
    other.Receive(Core::Attribute(LD::ATTR_NAME_DRIVE_NUMBER, Core::AttributeValue("3")));
    EXPECT_FALSE(a->operator==(other));
    // Any device typed as a logical drive can match: no class test.
    other.Receive(Core::Attribute(MIRT::Device::ATTR_NAME_TYPE, Core::AttributeValue(LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)));
    EXPECT_TRUE(a->operator==(other));

    // A rediscovered drive refreshes the existing one.
    DevicePtr const array = a->pParent();
    // False means that no new child was added. The array already holds drive 3, and equality by
    // type and number matches the new object to it although its first constructor argument
    // differs.
    EXPECT_FALSE(array->receive(DevicePtr(new LogicalDrive(3, "again"))));
}

TEST(LogicalDrive, AddStateAppendsWithoutDuplicateTest)
{
    LogicalDrive ld(1, "");
    ld.AddState(LD::ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP);
    ld.AddState(LD::ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP);
    // The state attribute holds a list of values, so it is fetched as a value and converted with
    // getAs instead of being read as a text.
    auto states = ld.getPublicValueFor(LD::ATTR_NAME_STATE).getAs<Common::list<Core::AttributeValue>>();
    // Two calls with the same state leave two entries. Code that counts states must not take the
    // count for a number of distinct states.
    ASSERT_EQ(2u, states.size());
    EXPECT_EQ("ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP", states.begin()->value.toString());

    LogicalDrive plain(2, "");
    // Here the state attribute holds a plain text and not a list. AddState starts a new list in
    // that case, so "A_TEXT" is lost and "B" is the single entry.
    plain.Receive(Core::Attribute(LD::ATTR_NAME_STATE, Core::AttributeValue("A_TEXT")));
    plain.AddState("B");
    states = plain.getPublicValueFor(LD::ATTR_NAME_STATE).getAs<Common::list<Core::AttributeValue>>();
    ASSERT_EQ(1u, states.size());
    EXPECT_EQ("B", states.begin()->value.toString());
}

TEST(LogicalDrive, StatusTests)
{
    struct Case {
        char const* status; // nullptr: no status attribute
        bool ok;
        bool badSED;
    };
    // The two answers are independent: a locked SED counts as OK and as a bad SED status at once,
    // while a managed locked SED is only OK. A drive with no status attribute counts as OK, so the
    // status test lists what is refused here and lets the absent value pass.
    Case const cases[] = {
        {nullptr, true, false},
        {"ATTR_VALUE_STATUS_OK", true, false},
        {"ATTR_VALUE_STATUS_INTERIM_RECOVERY", true, false},
        {"ATTR_VALUE_STATUS_FAILED", false, false},
        {"ATTR_VALUE_STATUS_NOT_CONFIGURED", false, false},
        {"ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED", false, false},
        {"ATTR_VALUE_STATUS_NOT_YET_AVAILABLE", false, false},
        {"ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED", false, false},
        {"ATTR_VALUE_STATUS_EJECTED", false, false},
        {"ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", false, false},
        {"ATTR_VALUE_STATUS_RPI_IN_PROGRESS", false, false},
        {"ATTR_VALUE_STATUS_SED_LOCKED", true, true},
        {"ATTR_VALUE_STATUS_SED_QUAL_IN_PROGRESS", true, true},
        {"ATTR_VALUE_STATUS_SED_QUAL_FAILED", true, true},
        {"ATTR_VALUE_STATUS_MANAGED_SED_LOCKED", true, false},
    };
    for (Case const& c : cases) {
        // A new drive for each row, so that no status from the row before remains, above all in
        // the row that sets none.
        LogicalDrive ld(1, "");
        if (c.status != nullptr) {
            ld.Receive(Core::Attribute(LD::ATTR_NAME_STATUS, Core::AttributeValue(c.status)));
        }
        EXPECT_EQ(c.ok, LogicalDrive::IsStatusOK(&ld)) << (c.status ? c.status : "none");
        EXPECT_EQ(c.badSED, ld.hasBadSEDStatus()) << (c.status ? c.status : "none");
    }
    // The test is a static function taking a pointer, so it can be asked about no drive at all.
    // The answer is false, unlike that for a drive without a status, which is true.
    EXPECT_FALSE(LogicalDrive::IsStatusOK(nullptr));
}

TEST(LogicalDrive, InUseFollowsTheFirstAssociatedVolume)
{
    DevicePtr const root = newRoot();
    DevicePtr const controller = addController(root);
    DevicePtr const device = addDrive(addArray(controller, 0, {0}), 1);
    EXPECT_FALSE(drive(device).isLogicalDriveInUse());

    DevicePtr const volume = addDrive(controller, 9); // any device can stand for the volume
    // The drive finds its volume through an association with this name; a plain parent or child
    // link is not used here.
    Common::shared_ptr<Core::DeviceAssociation> association(new Core::DeviceAssociation(SV::ASSOCIATION_STORAGE_VOLUME_DEVICE));
    association->receive(volume);
    device->receive(association);
    // The volume is linked but has no in-use attribute yet, and a missing attribute reads as not
    // in use.
    EXPECT_FALSE(drive(device).isLogicalDriveInUse());
    // Changed on the volume after it was linked. The drive gives the new answer without being
    // touched, so it looks the attribute up through the association at the time of the call.
    put(volume, SV::ATTR_NAME_VOLUME_IN_USE, SV::ATTR_VALUE_VOLUME_IN_USE_TRUE);
    EXPECT_TRUE(drive(device).isLogicalDriveInUse());
}

TEST(LogicalDrive, DataOffsetAndBlocksPerDriveBeyondTwoTebibytes)
{
    DevicePtr const root = newRoot();
    DevicePtr const controller = addController(root);
    DevicePtr const device = addDrive(addArray(controller, 0, {0}), 1);
    Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> config;
    // The 32-bit and 64-bit fields get different values, so each result shows which field it was
    // read from.
    config->dwDataOffset = 0xFFFFFFFF;
    config->dwBlocksPerDrive = 0x1000;
    config->qwExtendedOffsetToData = 0x123456789ULL;
    config->qwExtendedBlocksPerDrive = 0x987654321ULL;

    std::uint64_t offset = 0;
    std::uint64_t blocks = 0;
    // The controller does not claim support for drives over 2 TiB yet, so both results come from
    // the 32-bit fields, even where the offset is 0xFFFFFFFF.
    LogicalDrive::ReadDataOffsetAndBlocksPerDrive(*device, config, offset, blocks);
    EXPECT_EQ(0xFFFFFFFFULL, offset);
    EXPECT_EQ(0x1000u, blocks);

    put(controller, AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
        AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);
    // With the support attribute set, the two values are chosen separately: the offset now comes
    // from the 64-bit field, while the block count 0x1000 is still taken from its 32-bit field.
    LogicalDrive::ReadDataOffsetAndBlocksPerDrive(*device, config, offset, blocks);
    EXPECT_EQ(0x123456789ULL, offset);
    EXPECT_EQ(0x1000u, blocks);
    // Once the 32-bit block count is at its maximum, 0xFFFFFFFF, the extended count 0x987654321 is
    // read in its place.
    config->dwBlocksPerDrive = 0xFFFFFFFF;
    LogicalDrive::ReadDataOffsetAndBlocksPerDrive(*device, config, offset, blocks);
    EXPECT_EQ(0x987654321ULL, blocks);
}

// Two halves of a split RAID 0 mirror with every attribute the test reads.
class SplitMirror : public ::testing::Test {
protected:
    // Root is already set by its member initializer when this body runs. The signatures are
    // crossed: a has 100 and names 200, b has 200 and names 100. The loop gives both drives equal
    // values for the rest, so a test has to change just one side to break the match.
    SplitMirror()
    {
        controller = addController(root);
        DevicePtr const array = addArray(controller, 0, {0, 1});
        a = addDrive(array, 1);
        b = addDrive(array, 2);
        put(a, LD::ATTR_NAME_SIGNATURE, "100");
        put(a, LD::ATTR_NAME_SIGNATURE_OTHER, "200");
        put(b, LD::ATTR_NAME_SIGNATURE, "200");
        put(b, LD::ATTR_NAME_SIGNATURE_OTHER, "100");
        for (DevicePtr const& d : {a, b}) {
            put(d, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0);
            put(d, LD::ATTR_NAME_TOTAL_BLOCKS, "1000");
            put(d, LD::ATTR_NAME_STRIPE_SIZE, "128");
            put(d, LD::ATTR_NAME_SECTORS, "32");
            put(d, LD::ATTR_NAME_ARRAY_ACCELERATOR, "ENABLED");
            put(d, LD::ATTR_NAME_DATA_OFFSET, "0");
        }
    }

    // Asks from the side of a only; a test that needs the view from b calls isSplitMirrorSibling
    // itself.
    bool siblings() const { return drive(a).isSplitMirrorSibling(controller, drive(b)); }

public:
    // Public because the table in EachStepCanRefuse forms pointers such as &SplitMirror::b. From a
    // derived test class, C++ does not allow that for a protected member named through the base.
    DevicePtr root = newRoot();
    DevicePtr controller;
    DevicePtr a;
    DevicePtr b;
};

TEST_F(SplitMirror, StripedHalvesWithCrossLinkedSignatures)
{
    EXPECT_TRUE(siblings());
    EXPECT_TRUE(drive(b).isSplitMirrorSibling(controller, drive(a)));
    // A drive is never its own sibling.
    put(a, LD::ATTR_NAME_SIGNATURE_OTHER, "100");
    // Signature and other signature of a are now both 100, so a comparison of signatures alone
    // would accept the drive as its own partner.
    EXPECT_FALSE(drive(a).isSplitMirrorSibling(controller, drive(a)));
}

TEST_F(SplitMirror, EachStepCanRefuse)
{
    struct Case {
        char const* what;
        // A pointer to member instead of a device, so the row names a side of the pair and the
        // loop applies it to the current fixture object.
        DevicePtr SplitMirror::*device;
        char const* name;
        char const* value; // nullptr: remove
    };
    Case const cases[] = {
        {"other signature missing", &SplitMirror::b, LD::ATTR_NAME_SIGNATURE_OTHER, nullptr},
        {"signature not cross-linked", &SplitMirror::b, LD::ATTR_NAME_SIGNATURE, "201"},
        {"mirrored level without n-way", &SplitMirror::b, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1},
        {"both mirrored", &SplitMirror::a, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_5},
        {"sizes differ", &SplitMirror::b, LD::ATTR_NAME_TOTAL_BLOCKS, "1001"},
        {"stripe size differs", &SplitMirror::b, LD::ATTR_NAME_STRIPE_SIZE, "256"},
        {"sectors missing", &SplitMirror::a, LD::ATTR_NAME_SECTORS, nullptr},
        {"accelerator differs", &SplitMirror::b, LD::ATTR_NAME_ARRAY_ACCELERATOR, "DISABLED"},
        {"data offset differs", &SplitMirror::b, LD::ATTR_NAME_DATA_OFFSET, "8"},
    };
    for (Case const& c : cases) {
        DevicePtr const& target = this->*c.device;
        // The stored value is saved in its own form, not as a text, so that it can be put back
        // unchanged. Whether the attribute existed is kept separately, because an attribute that
        // was absent has to be cleared again and not set.
        Core::AttributeValue const saved = target->getPublicValueFor(c.name);
        bool const had = target->hasAttribute(c.name);
        if (c.value == nullptr) {
            target->Clear(std::string(c.name));
        } else {
            put(target, c.name, c.value);
        }
        EXPECT_FALSE(siblings()) << c.what;
        if (had) {
            target->Receive(Core::Attribute(c.name, saved));
        } else {
            target->Clear(std::string(c.name));
        }
        // Fatal, since the following rows assume an intact pair; after a failed restore their
        // refusals would prove nothing.
        ASSERT_TRUE(siblings()) << "restored after " << c.what;
    }
}

TEST_F(SplitMirror, NWayMirrorHalvesTheMirroredSize)
{
    put(b, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1);
    // A mirrored drive counts with half its blocks: 2000 / 2 = 1000, which equals the 1000 of the
    // RAID 0 half. This is accepted only after the controller has n-way mirroring enabled.
    put(b, LD::ATTR_NAME_TOTAL_BLOCKS, "2000");
    EXPECT_FALSE(siblings());
    put(controller, AC::ATTR_NAME_NWAY_MIRRORING_ENABLED, AC::ATTR_VALUE_NWAY_MIRRORING_ENABLED_TRUE);
    EXPECT_TRUE(siblings());
    put(b, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_10);
    EXPECT_TRUE(siblings());
    put(a, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1);
    EXPECT_FALSE(siblings()); // two mirrored drives

    // Drives without block counts both read 0.
    put(a, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0);
    put(b, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0);
    // With the counts gone, 0 is compared with 0 and the pair still matches. The encryption
    // attribute behaves differently: missing on both sides, it makes the test refuse.
    a->Clear(std::string(LD::ATTR_NAME_TOTAL_BLOCKS));
    b->Clear(std::string(LD::ATTR_NAME_TOTAL_BLOCKS));
    EXPECT_TRUE(siblings());
}

TEST_F(SplitMirror, EncryptionStateMustMatchOnAnEncryptingController)
{
    // The encryption attributes are looked at only when the controller has encryption enabled; the
    // other tests of this fixture pass without setting them.
    put(controller, AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE);
    EXPECT_FALSE(siblings()); // encryption attribute missing on both
    put(a, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF);
    put(b, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF);
    EXPECT_TRUE(siblings()); // not on: the key states are not compared

    put(a, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON);
    put(b, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON);
    char const* const keyStates[] = {
        LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT,
        LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING,
        LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING};
    // In each round the names already handled are present and equal, and the current one is
    // missing on both drives, which must still refuse. Only after the fifth name is set does the
    // pair match, so a further compared key state would need an entry here.
    for (char const* name : keyStates) {
        EXPECT_FALSE(siblings()) << name << " missing";
        put(a, name, "FALSE");
        put(b, name, "FALSE");
    }
    EXPECT_TRUE(siblings()); // volatile keys absent on both

    // The volatile key attribute may be absent, but then on both drives: set on one side it
    // refuses, equal on both it matches, and different values refuse again.
    put(a, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE, "TRUE");
    EXPECT_FALSE(siblings());
    put(b, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE, "TRUE");
    EXPECT_TRUE(siblings());
    put(b, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE, "FALSE");
    EXPECT_FALSE(siblings());
}

} // namespace

}  // namespace LogicalDriveTest
