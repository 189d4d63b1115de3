/*
 * Checks how sensors, tasks and ports name themselves, compare and react to rediscovery once a
 * controller has received them. The fixture builds a small tree, and the tests hand new devices to
 * its controllers through receive(), whose result tells a new child (true) from one already known
 * (false). Names gain the parent's identity as a prefix only after that step. Sensors and tasks
 * also count the controller as part of their equality, while ports do not.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "core/MIRTModVocabulary.h"
#include "core/operations/OperationRegistry.h"
#include "core/tree/ModRoot.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/FailedArrayController.h"
#include "storage/devices/controllers/Port.h"
#include "storage/devices/enclosures/Sensor.h"
#include "storage/devices/Tasks.h"
#include "storage/TypedDevice.h"

namespace ControllerChildrenTest {

namespace {

using StorageTest::DevicePtr;
using StorageTest::typed;
namespace MIRT = Interface::MIRTMod;

// Counts direct children only, by walking the child iterators; grandchildren are not included.
std::size_t childCount(DevicePtr const& device)
{
    return static_cast<std::size_t>(std::distance(device->beginChild(), device->endChild()));
}

// root > AC:17 and AC:18 and FAC:19; an enclosure under AC:17 and under an adapter.
class ControllerChildren : public ::testing::Test {
protected:
    // GoogleTest skips the test body when a fatal assertion fails here, so the tests can rely on
    // every device being in place.
    void SetUp() override
    {
        root = (new Schema::ModRoot())->getDevicePtr();
        ac17 = DevicePtr(new Schema::ArrayController("h", false, 1, 1, "17"));
        ac18 = DevicePtr(new Schema::ArrayController("h", false, 1, 1, "18"));
        fac19 = DevicePtr(new Schema::FailedArrayController("19"));
        hba = typed("ATTR_VALUE_TYPE_HBA", "HBA:5");
        ASSERT_TRUE(root->receive(ac17));
        ASSERT_TRUE(root->receive(ac18));
        ASSERT_TRUE(root->receive(fac19));
        ASSERT_TRUE(root->receive(hba));
        enclosure = typed("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "SE");
        hbaEnclosure = typed("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "SE2");
        ASSERT_TRUE(ac17->receive(enclosure));
        ASSERT_TRUE(hba->receive(hbaEnclosure));
    }

    // GoogleTest builds a new fixture for each test, so children added to ac17 in one test never
    // show up in the next.
    DevicePtr root, ac17, ac18, fac19, hba, enclosure, hbaEnclosure;
};

// With no handler behind it, performing a plain visitor must report "not reachable" instead of
// failing in some other way.
TEST_F(ControllerChildren, TypesAndDispatchWithoutHandlers)
{
    DevicePtr const devices[] = {DevicePtr(new Schema::Sensor("h", 0)), DevicePtr(new Schema::Tasks("h", "T")),
                                 DevicePtr(new Schema::Port("h", 1))};
    // Parallel to the devices array: entry i is the type expected of device i, so both must be
    // extended together.
    char const* const types[] = {"ATTR_VALUE_TYPE_SENSOR", "ATTR_VALUE_TYPE_TASK", "ATTR_VALUE_TYPE_PORT"};
    Core::VisitorDevice nothing;
    for (std::size_t i = 0; i < std::size(devices); ++i) {
        EXPECT_EQ(devices[i]->getValueFor(MIRT::Device::ATTR_NAME_TYPE), types[i]);
        // The core finds a device's registered operations through its class registry.
        EXPECT_NE(dynamic_cast<Core::OperationRegistry*>(devices[i].get()), nullptr);
        EXPECT_EQ(devices[i]->performImpl(nothing).getValueFor(MIRT::OperationReturn::ATTR_NAME_STATUS),
                  MIRT::OperationReturn::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    }
}

TEST_F(ControllerChildren, SensorIdentityAndRediscovery)
{
    Schema::Sensor loose("h", 0);
    // A device without a parent has no full identity yet and answers with the placeholder "xxx".
    EXPECT_EQ(loose.toString(), "xxx");
    // Equality ignores the first constructor argument ("h" against "other") and goes by the sensor
    // number.
    EXPECT_TRUE(loose == Schema::Sensor("other", 0));
    EXPECT_FALSE(loose == Schema::Sensor("h", 1));

    auto sensor0 = Common::shared_ptr<Schema::Sensor>(new Schema::Sensor("h", 0));
    auto sensor1 = Common::shared_ptr<Schema::Sensor>(new Schema::Sensor("h", 1));
    ASSERT_TRUE(ac17->receive(sensor0));
    ASSERT_TRUE(ac17->receive(sensor1));
    // The name is the parent's identity, a comma and the sensor's own part: "AC:17" and "Sensor:0"
    // give "AC:17,Sensor:0". The unique ID attribute follows the same form.
    EXPECT_EQ(sensor0->toString(), "AC:17,Sensor:0");
    EXPECT_EQ(sensor1->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID), "AC:17,Sensor:1");

    // A later sensor discovery refreshes the sensors it finds again.
    std::size_t const before = childCount(ac17);
    DevicePtr again(new Schema::Sensor("h", 0));
    again->Receive(Core::Attribute("ATTR_NAME_TEMPERATURE", Core::AttributeValue("41")));
    // The new object equals sensor0, so receive() returns false and adds no child, but its
    // attributes move over: the temperature 41 is read from sensor0 below, not from the object
    // handed in.
    EXPECT_FALSE(ac17->receive(again));
    EXPECT_EQ(childCount(ac17), before);
    EXPECT_EQ(sensor0->getValueFor("ATTR_NAME_TEMPERATURE"), "41");

    // The same number under another controller is another sensor.
    auto other0 = Common::shared_ptr<Schema::Sensor>(new Schema::Sensor("h", 0));
    ASSERT_TRUE(ac18->receive(other0));
    EXPECT_EQ(other0->toString(), "AC:18,Sensor:0");
    // Both have number 0, so the different parents alone make them unequal.
    EXPECT_FALSE(*sensor0 == *other0);

    // Below a failed controller the failed controller names it.
    auto failed0 = Common::shared_ptr<Schema::Sensor>(new Schema::Sensor("h", 0));
    ASSERT_TRUE(fac19->receive(failed0));
    EXPECT_EQ(failed0->toString(), "FAC:19,Sensor:0");
}

// Tasks follow the same pattern as sensors, with the task name in place of the number.
TEST_F(ControllerChildren, TaskIdentityAndRediscovery)
{
    Schema::Tasks loose("h", "SurfaceScan");
    EXPECT_EQ(loose.toString(), "xxx");
    EXPECT_TRUE(loose == Schema::Tasks("other", "SurfaceScan"));
    EXPECT_FALSE(loose == Schema::Tasks("h", "Rebuild"));
    EXPECT_EQ(loose.taskName(), "SurfaceScan");

    auto scan17 = Common::shared_ptr<Schema::Tasks>(new Schema::Tasks("h", "SurfaceScan"));
    auto scan18 = Common::shared_ptr<Schema::Tasks>(new Schema::Tasks("h", "SurfaceScan"));
    ASSERT_TRUE(ac17->receive(scan17));
    ASSERT_TRUE(ac18->receive(scan18));
    EXPECT_EQ(scan17->toString(), "AC:17,Task:SurfaceScan");
    EXPECT_FALSE(*scan17 == *scan18);

    // Taken after the first scan is in place. The repeated "SurfaceScan" must leave the count
    // alone and "Rebuild" must raise it, so exactly one more child is expected.
    std::size_t const before = childCount(ac17);
    EXPECT_FALSE(ac17->receive(DevicePtr(new Schema::Tasks("h", "SurfaceScan"))));
    EXPECT_TRUE(ac17->receive(DevicePtr(new Schema::Tasks("h", "Rebuild"))));
    EXPECT_EQ(childCount(ac17), before + 1);
}

TEST_F(ControllerChildren, PortIdentityAndModes)
{
    Schema::Port loose("h", 3);
    EXPECT_EQ(loose.toString(), "xxx");
    auto port3 = Common::shared_ptr<Schema::Port>(new Schema::Port("h", 3));
    auto other3 = Common::shared_ptr<Schema::Port>(new Schema::Port("h", 3));
    ASSERT_TRUE(ac17->receive(port3));
    ASSERT_TRUE(ac18->receive(other3));
    EXPECT_EQ(port3->toString(), "AC:17,Port:3");
    EXPECT_EQ(port3->portNumber(), 3);
    // Unlike sensors and tasks, ports compare by number alone: port 3 of AC:17 equals port 3 of
    // AC:18 although their names differ. Code that mixes ports of several controllers must compare
    // the controllers separately.
    EXPECT_TRUE(*port3 == *other3);
    EXPECT_FALSE(*port3 == Schema::Port("h", 4));
    // Within one controller a second port 3 counts as a rediscovery and is refused as a new child.
    EXPECT_FALSE(ac17->receive(DevicePtr(new Schema::Port("h", 3))));

    struct Case {
        unsigned int code;
        char const* mode;
        char const* pending;
    };
    // Codes 0 to 2 have names of their own. The value just past them (3), the next one and the
    // largest byte value (255) must all fall back to "unknown" in both mappings.
    Case const cases[] = {
        {0, "ATTR_VALUE_PORT_MODE_VELAARRAY", "ATTR_VALUE_PENDING_PORT_MODE_VELAARRAY"},
        {1, "ATTR_VALUE_PORT_MODE_HBA", "ATTR_VALUE_PENDING_PORT_MODE_HBA"},
        {2, "ATTR_VALUE_PORT_MODE_MIXED", "ATTR_VALUE_PENDING_PORT_MODE_MIXED"},
        {3, "ATTR_VALUE_PORT_MODE_UNKNOWN", "ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN"},
        {4, "ATTR_VALUE_PORT_MODE_UNKNOWN", "ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN"},
        {255, "ATTR_VALUE_PORT_MODE_UNKNOWN", "ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN"},
    };
    for (Case const& item : cases) {
        // The mappings return C strings, so the text is compared rather than the pointers; the
        // streamed code tells which row failed.
        EXPECT_STREQ(Schema::Port::portMode(item.code), item.mode) << item.code;
        EXPECT_STREQ(Schema::Port::pendingPortMode(item.code), item.pending) << item.code;
    }
}

} // namespace

}  // namespace ControllerChildrenTest
