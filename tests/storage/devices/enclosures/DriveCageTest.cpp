/*
 * Attaches drive cages to a small device tree and checks how they identify themselves, compare and
 * refresh. The fixture builds the tree from the root down, and the tests then offer cages to an
 * enclosure through receive(), whose result shows whether the cage was added or matched one
 * already there. Identity rests on bus, target and port together with the device above the
 * enclosure. The drive map is payload: it is replaced on a match and copied on a clone.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/MIRTModVocabulary.h"
#include "core/operations/OperationRegistry.h"
#include "core/tree/ModRoot.h"
#include "storage/TypedDevice.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/enclosures/DriveCage.h"

namespace DriveCageTest {

namespace {

using StorageTest::DevicePtr;
using StorageTest::typed;
namespace MIRT = Interface::MIRTMod;

// root > AC:17 > enclosure SE; root > AC:18; root > adapter HBA:5 > enclosure SE2.
class DriveCages : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can rely on every device
    // being attached.
    void SetUp() override
    {
        root = (new Schema::ModRoot())->getDevicePtr();
        ac17 = DevicePtr(new Schema::ArrayController("h", false, 1, 1, "17"));
        ac18 = DevicePtr(new Schema::ArrayController("h", false, 1, 1, "18"));
        hba = typed("ATTR_VALUE_TYPE_HBA", "HBA:5");
        ASSERT_TRUE(root->receive(ac17));
        ASSERT_TRUE(root->receive(ac18));
        ASSERT_TRUE(root->receive(hba));
        enclosure = typed("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "SE");
        hbaEnclosure = typed("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "SE2");
        ASSERT_TRUE(ac17->receive(enclosure));
        ASSERT_TRUE(hba->receive(hbaEnclosure));
    }

    DevicePtr root, ac17, ac18, hba, enclosure, hbaEnclosure;
};

TEST_F(DriveCages, TypeAndDispatchWithoutHandlers)
{
    DevicePtr cage(new Schema::DriveCage(1, 2, "1I", PhysicalDriveMap()));
    EXPECT_EQ(cage->getValueFor(MIRT::Device::ATTR_NAME_TYPE), "ATTR_VALUE_TYPE_DRIVE_CAGE");
    EXPECT_NE(dynamic_cast<Core::OperationRegistry*>(cage.get()), nullptr);
    // An operation that the cage has no handler for must come back with a status, not as an
    // exception or an empty result.
    Core::VisitorDevice nothing;
    EXPECT_EQ(cage->performImpl(nothing).getValueFor(MIRT::OperationReturn::ATTR_NAME_STATUS),
              MIRT::OperationReturn::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
}

PhysicalDriveMap drives(std::initializer_list<unsigned int> numbers)
{
    PhysicalDriveMap map;
    for (unsigned int number : numbers) {
        map.set(number);
    }
    return map;
}

TEST_F(DriveCages, DriveCageIdentityAndEquality)
{
    // The typed pointer is kept because busNumber() and targetNumber() are called on it later; the
    // enclosure shares the same object.
    auto cage = Common::shared_ptr<Schema::DriveCage>(new Schema::DriveCage(2, 5, "1I", drives({1})));
    ASSERT_TRUE(enclosure->receive(cage));
    // The prefix comes from the controller, and the enclosure's own name SE does not appear in it.
    EXPECT_EQ(cage->toString(), "AC:17,DC:2:5:1I");
    EXPECT_EQ(cage->getValueFor("ATTR_NAME_PORT"), "1I");
    EXPECT_EQ(cage->busNumber(), 2);
    EXPECT_EQ(cage->targetNumber(), 5);

    auto adapterCage = Common::shared_ptr<Schema::DriveCage>(new Schema::DriveCage(0, 0, "", drives({})));
    ASSERT_TRUE(hbaEnclosure->receive(adapterCage));
    // An empty port still leaves its separator, so the text ends in a colon.
    EXPECT_EQ(adapterCage->toString(), "HBA:5,DC:0:0:");

    struct Case {
        unsigned char bus, target;
        char const* port;
        unsigned char otherBus, otherTarget;
        char const* otherPort;
        bool equal;
    };
    Case const cases[] = {
        {2, 5, "1I", 2, 5, "1I", true},  {2, 5, "1I", 2, 5, "2I", false}, {2, 5, "1I", 2, 6, "1I", false},
        {2, 5, "1I", 3, 5, "1I", false}, {1, 12, "P", 11, 2, "P", false}, {2, 5, "1I", 2, 51, "I", false},
    };
    int boxes = 0;
    for (Case const& item : cases) {
        Schema::DriveCage one(item.bus, item.target, item.port, drives({}));
        // The drive maps differ in every row, so the equal row also proves that the map plays no
        // part in equality.
        Schema::DriveCage other(item.otherBus, item.otherTarget, item.otherPort, drives({7}));
        EXPECT_EQ(one == other, item.equal) << int(item.bus) << "/" << int(item.target) << "/" << item.port;
        // Under one enclosure, cages that are different devices never share an identity.
        auto first = Common::shared_ptr<Schema::DriveCage>(new Schema::DriveCage(one));
        auto second = Common::shared_ptr<Schema::DriveCage>(new Schema::DriveCage(other));
        // Each row gets a fresh enclosure, box1 to box6, so a cage left by an earlier row cannot
        // match this one's.
        DevicePtr box = typed("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "box" + std::to_string(++boxes));
        ASSERT_TRUE(ac18->receive(box));
        ASSERT_TRUE(box->receive(first));
        EXPECT_EQ(box->receive(second), !item.equal);
        if (!item.equal) {
            EXPECT_NE(first->toString(), second->toString());
        }
    }
}

TEST_F(DriveCages, RediscoveredCageTakesTheNewDriveList)
{
    auto cage = Common::shared_ptr<Schema::DriveCage>(new Schema::DriveCage(2, 5, "1I", drives({1, 2})));
    ASSERT_TRUE(enclosure->receive(cage));

    PhysicalDriveMap newer = drives({3});
    DevicePtr again(new Schema::DriveCage(2, 5, "1I", newer));
    newer.set(4); // the cage keeps its own copy
    EXPECT_FALSE(enclosure->receive(again));
    // Drive 1 is gone because the new map replaces the old one; the two are not merged.
    EXPECT_FALSE(cage->installedDriveList().isSet(1));
    EXPECT_TRUE(cage->installedDriveList().isSet(3));
    EXPECT_FALSE(cage->installedDriveList().isSet(4));

    // Refreshing from another class changes nothing; a clone copies the map.
    cage->UpdateWith(typed("ATTR_VALUE_TYPE_DRIVE_CAGE", "x"));
    EXPECT_TRUE(cage->installedDriveList().isSet(3));
    DevicePtr copy = cage->clone();
    auto const& cloned = dynamic_cast<Schema::DriveCage const&>(*copy);
    EXPECT_TRUE(cloned.installedDriveList().isSet(3));
    EXPECT_EQ(cloned.installedDriveList().length(), cage->installedDriveList().length());
    // Equal lengths at different addresses show that the clone has storage of its own, so changing
    // one map cannot reach the other.
    EXPECT_NE(cloned.installedDriveList().data(), cage->installedDriveList().data());
}

} // namespace

}  // namespace DriveCageTest
