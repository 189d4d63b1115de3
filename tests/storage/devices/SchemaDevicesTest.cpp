#include <gtest/gtest.h>

#include <string>

#include "core/MIRTModVocabulary.h"
#include "core/operations/OperationRegistry.h"
#include "core/tree/ModRoot.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/enclosures/DriveCage.h"
#include "storage/devices/controllers/FailedArrayController.h"
#include "storage/devices/controllers/Phy.h"
#include "storage/devices/controllers/Port.h"
#include "storage/devices/enclosures/Sensor.h"
#include "storage/devices/Slot.h"
#include "storage/devices/Tasks.h"

namespace SchemaDevicesTest {

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;
namespace MIRT = Interface::MIRTMod;

DevicePtr newRoot()
{
    return (new Schema::ModRoot())->getDevicePtr();
}

// An operation that handles every class of this file but records nothing.
class Everything : public Core::VisitorDevice,
                   public Schema::VisitorArrayController,
                   public Schema::VisitorFailedArrayController,
                   public Schema::VisitorPhy,
                   public Schema::VisitorSlot {
public:
    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::ArrayController&) override { return answer("AC"); }
    Core::OperationReturn visit(Schema::FailedArrayController&) override { return answer("FAC"); }
    Core::OperationReturn visit(Schema::Phy&) override { return answer("PY"); }
    Core::OperationReturn visit(Schema::Slot&) override { return answer("Slot"); }

private:
    static Core::OperationReturn answer(char const* which)
    {
        Core::OperationReturn result;
        result.Receive(Core::Attribute("VISITED", Core::AttributeValue(which)));
        return result;
    }
};

TEST(SchemaDevices, TypesAndVisitorDispatch)
{
    struct Case {
        DevicePtr device;
        char const* type;
        char const* visited;
    };
    Case const cases[] = {
        {DevicePtr(new Schema::ArrayController("h", false, 1, 1, "1")), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "AC"},
        {DevicePtr(new Schema::FailedArrayController("1")), "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER", "FAC"},
        {DevicePtr(new Schema::Phy(1)), "ATTR_VALUE_TYPE_PHY", "PY"},
        {DevicePtr(new Schema::Slot("1")), "ATTR_VALUE_TYPE_SLOT", "Slot"},
    };
    Everything everything;
    Core::VisitorDevice nothing;
    for (Case const& item : cases) {
        EXPECT_EQ(item.device->getValueFor(MIRT::Device::ATTR_NAME_TYPE), item.type);
        // The core finds a device's registered operations through its class registry.
        EXPECT_NE(dynamic_cast<Core::OperationRegistry*>(item.device.get()), nullptr);
        EXPECT_EQ(item.device->performImpl(everything).getValueFor("VISITED"), item.visited) << item.type;
        EXPECT_EQ(item.device->performImpl(nothing).getValueFor(MIRT::OperationReturn::ATTR_NAME_STATUS),
                  MIRT::OperationReturn::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE)
            << item.type;
    }
}

TEST(SchemaDevices, FailedControllerIdentity)
{
    Schema::FailedArrayController failed("12");
    EXPECT_EQ(failed.toString(), "FAC:12");
    EXPECT_TRUE(failed == Schema::FailedArrayController("12"));
    EXPECT_FALSE(failed == Schema::FailedArrayController("123"));
    EXPECT_FALSE(failed == Schema::FailedArrayController("1"));
    EXPECT_FALSE(failed.operator==(Schema::Slot("12")));
}

TEST(SchemaDevices, PhyIdentityNumberAndRediscovery)
{
    DevicePtr root = newRoot();
    DevicePtr parent(new Schema::FailedArrayController("I"));
    ASSERT_TRUE(root->receive(parent));
    auto phy3 = Common::shared_ptr<Schema::Phy>(new Schema::Phy(3));
    ASSERT_TRUE(parent->receive(phy3));
    EXPECT_EQ(phy3->toString(), "FAC:I,PY:3");
    EXPECT_EQ(phy3->phyIndex(), 3);

    // The number is held as a number: its text is the decimal form.
    Core::AttributeValue const number = phy3->getPublicValueFor("ATTR_NAME_PHY_NUMBER");
    EXPECT_EQ(number.getAs<unsigned short>(), 3);
    EXPECT_EQ(number.value.toString(), "3");

    EXPECT_TRUE(Schema::Phy(10) == Schema::Phy(10));
    EXPECT_FALSE(Schema::Phy(0) == Schema::Phy(10));
    EXPECT_FALSE(Schema::Phy(1).operator==(Schema::Slot("1")));

    // A rediscovered phy refreshes the existing one; a new number adds one.
    EXPECT_FALSE(parent->receive(DevicePtr(new Schema::Phy(3))));
    EXPECT_TRUE(parent->receive(DevicePtr(new Schema::Phy(30))));
    EXPECT_EQ(std::distance(parent->beginChild(), parent->endChild()), 2);
}

TEST(SchemaDevices, SlotIdentityIgnoresTheParent)
{
    DevicePtr root = newRoot();
    DevicePtr first(new Schema::FailedArrayController("1"));
    DevicePtr second(new Schema::FailedArrayController("2"));
    ASSERT_TRUE(root->receive(first));
    ASSERT_TRUE(root->receive(second));
    auto a = Common::shared_ptr<Schema::Slot>(new Schema::Slot("PCI 3"));
    auto b = Common::shared_ptr<Schema::Slot>(new Schema::Slot("PCI 3"));
    ASSERT_TRUE(first->receive(a));
    ASSERT_TRUE(second->receive(b));
    EXPECT_EQ(a->toString(), "Slot:PCI 3");
    EXPECT_EQ(a->UniqueID(), "PCI 3");
    EXPECT_TRUE(*a == *b);
    EXPECT_FALSE(*a == Schema::Slot("PCI 4"));
}

TEST(SchemaDevices, ControllerCommandsOfChildrenGoToTheController)
{
    DevicePtr root = newRoot();
    auto controller = Common::shared_ptr<Schema::ArrayController>(
        new Schema::ArrayController("controller handle", false, 64, 1024, "1"));
    ASSERT_TRUE(root->receive(controller));
    EXPECT_EQ(controller->maxLogicalUnits(), 64);
    EXPECT_EQ(controller->maxPhysicalUnits(), 1024);
    EXPECT_EQ(controller->ConcreteBMICDevice::handle(), "controller handle");
    EXPECT_EQ(controller->ConcreteSCSIDevice::handle(), "controller handle");

    DevicePtr const children[] = {DevicePtr(new Schema::Sensor("h", 0)), DevicePtr(new Schema::Tasks("h", "T")),
                                  DevicePtr(new Schema::Port("h", 1)), DevicePtr(new Schema::Phy(2)),
                                  DevicePtr(new Schema::Slot("3")),
                                  DevicePtr(new Schema::DriveCage(0, 1, "1I", PhysicalDriveMap()))};
    for (DevicePtr const& child : children) {
        auto* sender = dynamic_cast<BMICDevice*>(child.get());
        ASSERT_NE(sender, nullptr) << child->toString();
        EXPECT_EQ(sender->maxPhysicalUnits(), 0) << "no parent yet";
        ASSERT_TRUE(controller->receive(child));
        EXPECT_EQ(sender->maxLogicalUnits(), 64) << child->toString();
        EXPECT_EQ(sender->maxPhysicalUnits(), 1024) << child->toString();
    }
    // Two levels down, through a phy of a drive cage.
    DevicePtr phy(new Schema::Phy(0));
    ASSERT_TRUE(children[5]->receive(phy));
    EXPECT_EQ(dynamic_cast<BMICDevice&>(*phy).maxPhysicalUnits(), 1024);
}

TEST(SchemaDevices, ClonesKeepTheirFields)
{
    DevicePtr const originals[] = {DevicePtr(new Schema::FailedArrayController("5")), DevicePtr(new Schema::Phy(7)),
                                   DevicePtr(new Schema::Slot("9")), DevicePtr(new Schema::Sensor("h", 4)),
                                   DevicePtr(new Schema::Tasks("h", "SurfaceScan")), DevicePtr(new Schema::Port("h", 2))};
    for (DevicePtr const& original : originals) {
        DevicePtr copy = original->clone();
        ASSERT_TRUE(copy);
        auto const& copied = *copy;
        auto const& originalObject = *original;
        EXPECT_EQ(typeid(copied), typeid(originalObject));
        EXPECT_TRUE(*copy == *original) << original->toString();
        EXPECT_EQ(copy->toString(), original->toString());
    }
}

} // namespace

}  // namespace SchemaDevicesTest
