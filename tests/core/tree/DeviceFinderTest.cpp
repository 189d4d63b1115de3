/*
 * Checks which devices DeviceFinder returns, and in what order, on a tree of two controllers and
 * three drives, and how SortPredicate orders devices by a numeric attribute. A finder is built on
 * a start device, criteria are added to it, and find() walks up or down; one form appends the
 * matches to a list, the other returns the first match or an empty pointer. ids() and id() turn
 * the results into texts, so a case compares content and order at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/containers/Algorithm.h"
#include "core/ScriptedDevices.h"
#include "core/tree/DeviceAssociation.h"
#include "core/tree/DeviceFinder.h"
#include "core/tree/SortPredicate.h"

namespace DeviceFinderTest {

namespace {

using namespace Scripted;
using Core::Attribute;
using Core::AttributeValue;
using Core::DeviceFinder;

std::vector<std::string> ids(DeviceFinder::DeviceList const& devices)
{
    std::vector<std::string> names;
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        names.push_back((*it)->toString());
    }
    return names;
}

std::string id(DevicePtr const& device)
{
    return device ? device->toString() : "none";
}

// root - C:1 - D:1 - D:11
//            \ D:2
//      \ C:2
class Finders : public ::testing::Test {
protected:
    DevicePtr root = newRoot();
    Common::shared_ptr<Controller> c1 = controller(1);
    Common::shared_ptr<Controller> c2 = controller(2);
    Common::shared_ptr<Drive> d1 = drive(1);
    Common::shared_ptr<Drive> d2 = drive(2);
    Common::shared_ptr<Drive> d11 = drive(11);

    void SetUp() override
    {
        root->receive(c1);
        root->receive(c2);
        c1->receive(d1);
        c1->receive(d2);
        d1->receive(d11);
        // The same bay is stored once as a number and once as text, so that a criterion of either
        // kind must match both.
        d2->Receive(Attribute("ATTR_NAME_BAY", AttributeValue(7u)));
        d11->Receive(Attribute("ATTR_NAME_BAY", AttributeValue("7")));
        d1->Receive(Attribute("ATTR_NAME_EMPTY", AttributeValue("")));
    }
};

TEST_F(Finders, DirectionsWalkInPreOrderFromTheStart)
{
    DeviceFinder::DeviceList down;
    // Without criteria every device walked is a match, the start device first.
    DeviceFinder(root).find(down, DeviceFinder::DOWN);
    EXPECT_EQ(ids(down), (std::vector<std::string>{root->toString(), "C:1", "D:1", "D:11", "D:2", "C:2"}));

    DeviceFinder::DeviceList up;
    up.push_back(c2); // appended behind what the list holds
    DeviceFinder(d11).find(up, DeviceFinder::UP);
    EXPECT_EQ(ids(up), (std::vector<std::string>{"C:2", "D:11", "D:1", "C:1", root->toString()}));

    DeviceFinder::DeviceList other;
    // 3 is neither UP nor DOWN: the walk takes no step and only the start device is listed.
    DeviceFinder(c1).find(other, static_cast<DeviceFinder::EnDirection>(3));
    EXPECT_EQ(ids(other), (std::vector<std::string>{"C:1"}));
}

TEST_F(Finders, AttributeCriteriaCompareTexts)
{
    struct Case {
        char const* name;
        AttributeValue value;
        std::vector<std::string> expected;
    };
    std::vector<Case> const cases = {
        {"ATTR_NAME_BAY", AttributeValue(7u), {"D:11", "D:2"}},        // number or text, the text is "7"
        {"ATTR_NAME_BAY", AttributeValue("07"), {}},
        {"ATTR_NAME_EMPTY", AttributeValue(""), {"D:1"}},               // "" still needs the attribute
        {MIRT::Device::ATTR_NAME_TYPE, AttributeValue("CONTROLLER"), {"C:1", "C:2"}},
        {MIRT::Device::ATTR_NAME_UNIQUE_ID, AttributeValue("D:11"), {"D:11"}},
    };
    // Criteria stay with a finder, so each row and each form gets a new one. The row with "07"
    // finds nothing, since texts are compared and not numbers.
    for (Case const& c : cases) {
        DeviceFinder finder(root);
        finder.AddAttribute(Attribute(c.name, c.value));
        DeviceFinder::DeviceList found;
        finder.find(found, DeviceFinder::DOWN);
        EXPECT_EQ(ids(found), c.expected) << c.name << "=" << c.value.value.toString();

        // The name-and-text form is the same criterion.
        DeviceFinder byText(root);
        byText.AddAttribute(c.name, c.value.value.toString());
        DeviceFinder::DeviceList foundByText;
        byText.find(foundByText, DeviceFinder::DOWN);
        EXPECT_EQ(ids(foundByText), c.expected) << c.name << "=" << c.value.value.toString();
    }

    // If both types were kept as criteria nothing could match, as a device has one type. D:1 is
    // the first drive on the way down.
    DeviceFinder replaced(root);
    replaced.AddAttribute(Attribute(MIRT::Device::ATTR_NAME_TYPE, AttributeValue("CONTROLLER")));
    replaced.AddAttribute(Attribute(MIRT::Device::ATTR_NAME_TYPE, AttributeValue("DRIVE")));
    EXPECT_EQ(id(replaced.find(DeviceFinder::DOWN)), "D:1") << "the second value replaces the first";
    replaced.AddAttribute(MIRT::Device::ATTR_NAME_TYPE, "CONTROLLER");
    EXPECT_EQ(id(replaced.find(DeviceFinder::DOWN)), "C:1") << "whichever form gave either value";
}

TEST_F(Finders, OperationFilterAndAssociationCriteria)
{
    RegistryScope registry;
    auto read = operation("READ_X", Core::DeviceOperation::OPERATION_TYPE_READ,
                          Core::DeviceOperation::TYPE_MODIFIER_ON_REQUEST);
    // A reason refuses the operation and a null pointer admits it, so D:2 is the one drive that
    // will not list READ_X.
    read->refusal = [](Core::Device const& device) {
        return device.toString() == "D:2" ? MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN
                                          : nullptr;
    };
    attach<Drive>(read);
    for (DevicePtr const& device : {DevicePtr(d1), DevicePtr(d2), DevicePtr(d11)}) {
        device->Refresh(); // lists the operations its filter admits
    }

    DeviceFinder byOperation(root);
    byOperation.AddOperation("READ_X");
    DeviceFinder::DeviceList found;
    byOperation.find(found, DeviceFinder::DOWN);
    EXPECT_EQ(ids(found), (std::vector<std::string>{"D:1", "D:11"}));

    DeviceFinder byFilter(root);
    // The refusal turns down D:2 alone and looks at no type, so the DRIVE criterion is added to
    // keep the root and the controllers out of the result.
    byFilter.AddFilter(read->pFilter());
    byFilter.AddAttribute(Attribute(MIRT::Device::ATTR_NAME_TYPE, AttributeValue("DRIVE")));
    found.clear();
    byFilter.find(found, DeviceFinder::DOWN);
    EXPECT_EQ(ids(found), (std::vector<std::string>{"D:1", "D:11"}));

    Common::shared_ptr<Core::DeviceAssociation> link(new Core::DeviceAssociation("ASSOCIATION_X"));
    link->receive(d1);
    c1->receive(link);
    DeviceFinder byAssociation(root);
    // The criterion matches the device that holds the association, C:1, not D:1 to which it
    // points.
    byAssociation.AddAssociation("ASSOCIATION_X");
    EXPECT_EQ(id(byAssociation.find(DeviceFinder::DOWN)), "C:1");
    Core::Device::ResultList ignored;
    c1->DeleteAssociations(ignored, false);
}

TEST_F(Finders, DeletedDevicesStopTheSearchExceptForTheDeletedFinderList)
{
    // Only D:1 is marked, yet D:11 below it is lost to the downward walk as well, while the
    // siblings D:2 and C:2 are still reached.
    d1->markDeleted();

    DeviceFinder::DeviceList found;
    DeviceFinder(root).find(found, DeviceFinder::DOWN);
    EXPECT_EQ(ids(found), (std::vector<std::string>{root->toString(), "C:1", "D:2", "C:2"}));

    found.clear();
    DeviceFinder(d11).find(found, DeviceFinder::UP);
    EXPECT_EQ(ids(found), (std::vector<std::string>{"D:11"})) << "the walk up stops at the deleted parent";

    DeviceFinder typeUp(d11);
    // C:1 would match, but the walk from D:11 has to pass the deleted D:1 first.
    typeUp.AddAttribute(Attribute(MIRT::Device::ATTR_NAME_TYPE, AttributeValue("CONTROLLER")));
    EXPECT_EQ(id(typeUp.find(DeviceFinder::UP)), "none");

    Core::DeletedDeviceFinder deletedUp(d11);
    deletedUp.AddAttribute(Attribute(MIRT::Device::ATTR_NAME_TYPE, AttributeValue("CONTROLLER")));
    EXPECT_EQ(id(deletedUp.find(DeviceFinder::UP)), "none") << "its first-match search skips deleted devices too";
    found.clear();
    // The list form of DeletedDeviceFinder goes through the deleted D:1 and so reaches C:1, unlike
    // the first-match form just above.
    deletedUp.find(found, DeviceFinder::UP);
    EXPECT_EQ(ids(found), (std::vector<std::string>{"C:1"}));

    // A deleted start device: nothing, even when its children match.
    DeviceFinder fromDeleted(d1);
    // The finder has no criteria, so the valid D:11 below would match if the walk went on.
    EXPECT_EQ(id(fromDeleted.find(DeviceFinder::DOWN)), "none");
    found.clear();
    Core::DeletedDeviceFinder(d1).find(found, DeviceFinder::DOWN);
    EXPECT_EQ(ids(found), (std::vector<std::string>{"D:1", "D:11"}));
}

TEST(SortPredicate, OrdersByANumericAttribute)
{
    Common::list<DevicePtr> devices;
    // D:0, D:1 and D:2 get 300, 20 and 1000. Compared as texts, "1000" would come before "20" and
    // "300"; the expected order 20, 300, 1000 shows that the values are read as numbers.
    unsigned long long const offsets[] = {300, 20, 1000};
    for (unsigned int i = 0; i < 3; ++i) {
        DevicePtr const d = drive(i);
        d->Receive(Attribute("ATTR_NAME_OFFSET", AttributeValue(std::to_string(offsets[i]))));
        devices.push_back(d);
    }
    devices.push_back(drive(9)); // no attribute: reads as 0

    // The last argument selects the direction: 0 sorts ascending, 1 in the second sort descending.
    // D:9 without the attribute counts as 0, so it comes first here and last there.
    Common::sort(devices.begin(), devices.end(), Core::SortPredicate<unsigned long long>("ATTR_NAME_OFFSET", 0));
    std::vector<std::string> order;
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        order.push_back((*it)->toString());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"D:9", "D:1", "D:0", "D:2"}));

    Common::sort(devices.begin(), devices.end(), Core::SortPredicate<unsigned long long>("ATTR_NAME_OFFSET", 1));
    order.clear();
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        order.push_back((*it)->toString());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"D:2", "D:0", "D:1", "D:9"}));
}

} // namespace

}  // namespace DeviceFinderTest
