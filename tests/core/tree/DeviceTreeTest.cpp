/*
 * Checks the rules a device tree keeps while devices are received, merged, cleared, visited,
 * cloned and linked. receive() either stores a new child, which then shares the tree's lock, or
 * merges the device into an equal child that is already there and returns false; clear() takes a
 * child out and detaches what is below it. The cases build small trees from the fakes, and from
 * KeyedLeaf where the number of comparisons matters. After each case the fixture checks that no
 * fake is left alive, so a case must not leave an ownership cycle behind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "FakeDevices.h"
#include "core/tree/DeviceAssociation.h"

namespace DeviceTreeTest {

namespace {

using namespace CoreTest;
using Core::Attribute;
using Core::AttributeValue;
namespace MIRT = Interface::MIRTMod;

std::vector<std::string> childNames(Core::Device const& device)
{
    std::vector<std::string> result;
    for (auto it = device.beginChild(); it != device.endChild(); ++it) {
        result.push_back((*it)->toString());
    }
    return result;
}

// An empty device list gives an association without entries; a device that receives it removes its
// association of that name.
Common::shared_ptr<Core::DeviceAssociation> associate(char const* name, std::vector<DevicePtr> const& devices)
{
    Common::shared_ptr<Core::DeviceAssociation> association(new Core::DeviceAssociation(name));
    for (DevicePtr const& device : devices) {
        association->receive(device);
    }
    return association;
}

// A leaf known by a key and a number; it gives its key to its parent's
// index, and counts the comparisons made with it as the needle.
class KeyedLeaf : public Core::Device {
public:
    // Static, so it counts over all leaves of the process; a case that checks it has to set it to
    // 0 first.
    static inline int comparisons = 0;

    KeyedLeaf(std::string key_, unsigned int number_) : key(std::move(key_)), number(number_) {}

    std::string toStringImpl() const override { return "KL:" + key + ":" + std::to_string(number); }
    DevicePtr cloneImpl() const override { return DevicePtr(new KeyedLeaf(*this)); }
    std::string childKey() const override { return key; }
    bool operator==(Core::Device const& other) const override
    {
        // Counted before the class is looked at, so a comparison with a device of another class
        // counts too. The cast then gives null for such a device and the result is false.
        ++comparisons;
        auto const* same = dynamic_cast<KeyedLeaf const*>(&other);
        return same != nullptr && same->key == key && same->number == number;
    }
    Core::OperationReturn performImpl(Core::VisitorDevice&) override { return Core::OperationReturn(); }

    // The key only narrows the search in the parent; equality needs the number as well, so two
    // leaves may share a key and still be different children.
    std::string key;
    unsigned int number;
};

DevicePtr keyed(std::string const& key, unsigned int number)
{
    return DevicePtr(new KeyedLeaf(key, number));
}

class DeviceTree : public ::testing::Test {
protected:
    // Runs after the locals of the case are gone, so a fake still counted here is held by
    // something else, such as two associations that own each other. KeyedLeaf has no such count.
    void TearDown() override
    {
        EXPECT_EQ(FakeComposite::live, 0) << "a fake composite was not freed";
        EXPECT_EQ(FakeLeaf::live, 0) << "a fake leaf was not freed";
    }
};

TEST_F(DeviceTree, ReceivingANewDeviceStoresAndLinksIt)
{
    DevicePtr root = newRoot();
    auto first = composite(1);
    auto second = composite(2);
    first->Receive(Attribute("ATTR_NAME_SERIAL", AttributeValue("S1")));

    // A device discovered with a subtree of its own joins with all of it.
    auto grandchild = leaf(7);
    // Received before second has a parent, so joining the root later must bring the whole subtree
    // under the root's lock and not just second.
    ASSERT_TRUE(second->receive(grandchild));

    EXPECT_TRUE(root->receive(first));
    EXPECT_TRUE(root->receive(second));
    EXPECT_EQ(childNames(*root), (std::vector<std::string>{"FC:1", "FC:2"}));
    EXPECT_TRUE(first->hasParent());
    EXPECT_TRUE(first->pParent() == root);
    EXPECT_TRUE(first->getDevicePtr() == first);
    EXPECT_EQ(first->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID), "FC:1");
    EXPECT_EQ(first->getValueFor("ATTR_NAME_SERIAL"), "S1");
    EXPECT_TRUE(first->sharesLockWith(*root));
    EXPECT_TRUE(grandchild->sharesLockWith(*root)) << "one mutex guards the whole tree";

    EXPECT_TRUE(root->hasChild(composite(2))) << "children are found by equality";
    EXPECT_FALSE(root->hasChild(composite(3)));
    EXPECT_FALSE(root->hasChild(DevicePtr()));

    // A plain device stores no children and links nothing.
    auto plain = leaf(1);
    auto orphan = leaf(2);
    EXPECT_FALSE(plain->receive(orphan));
    EXPECT_FALSE(orphan->hasParent());
}

TEST_F(DeviceTree, ReceivingAnEqualDeviceMergesIntoTheExistingChild)
{
    DevicePtr root = newRoot();
    auto existing = composite(1);
    existing->Receive(Attribute("ATTR_NAME_MODEL", AttributeValue("old")));
    existing->Receive(Attribute("ATTR_NAME_KEPT", AttributeValue("kept")));
    ASSERT_TRUE(root->receive(existing));
    ASSERT_TRUE(existing->receive(leaf(5)));
    // Marked so that the merge has something to undo: being found again makes the device valid
    // once more.
    existing->markDeleted();

    auto rediscovered = composite(1);
    rediscovered->Receive(Attribute("ATTR_NAME_MODEL", AttributeValue("new")));
    rediscovered->Receive(Attribute("ATTR_NAME_KEPT", AttributeValue("kept")));
    // False means merged, not failed: the attributes go into the existing object, its child FL:5
    // stays, and the new object is left outside the tree without a parent.
    EXPECT_FALSE(root->receive(rediscovered));

    EXPECT_EQ(childNames(*root), (std::vector<std::string>{"FC:1"}));
    EXPECT_TRUE(*root->beginChild() == existing) << "the existing object stays";
    EXPECT_EQ(childNames(*existing), (std::vector<std::string>{"FL:5"}));
    EXPECT_TRUE(existing->isValid());
    EXPECT_EQ(existing->updatedWith, (std::vector<Core::Device const*>{rediscovered.get()}));
    EXPECT_EQ(existing->getValueFor("ATTR_NAME_MODEL"), "new");
    EXPECT_EQ(existing->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID), "FC:1");
    EXPECT_FALSE(rediscovered->hasParent());
}

// The merge keeps every attribute that operations published on the existing
// device, but one that its earlier discovery delivered and the new discovery
// no longer does is dropped: a flag that has gone false is not left standing.
TEST_F(DeviceTree, RediscoveryDropsAttributesTheDiscoveryNoLongerDelivers)
{
    DevicePtr root = newRoot();
    auto found = composite(1);
    found->Receive(Attribute("ATTR_NAME_FAILED", AttributeValue("ATTR_VALUE_FAILED_TRUE")));
    found->Receive(Attribute("ATTR_NAME_MODEL", AttributeValue("m")));
    ASSERT_TRUE(root->receive(found));
    // Received after the device joined the tree, so it does not belong to what the discovery
    // delivered and the later merge must leave it.
    found->Receive(Attribute("ATTR_NAME_TEMPERATURE", AttributeValue(40u))); // a read operation's

    auto again = composite(1);
    again->Receive(Attribute("ATTR_NAME_MODEL", AttributeValue("m")));
    EXPECT_FALSE(root->receive(again));
    EXPECT_FALSE(found->hasAttribute("ATTR_NAME_FAILED"));
    EXPECT_EQ(found->getValueFor("ATTR_NAME_MODEL"), "m");
    EXPECT_EQ(found->getValueFor("ATTR_NAME_TEMPERATURE"), "40");
    EXPECT_EQ(found->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID), "FC:1");

    // A second round: MODEL came with the discovery just before and is missing now, so it goes,
    // while the FAILED dropped earlier comes back.
    auto failedAgain = composite(1);
    failedAgain->Receive(Attribute("ATTR_NAME_FAILED", AttributeValue("ATTR_VALUE_FAILED_TRUE")));
    root->receive(failedAgain);
    EXPECT_TRUE(found->hasAttributeAndIsTrue("ATTR_NAME_FAILED"));
    EXPECT_FALSE(found->hasAttribute("ATTR_NAME_MODEL"));
}

TEST_F(DeviceTree, ClearingAChildDetachesItsWholeSubtree)
{
    DevicePtr root = newRoot();
    auto child = composite(1);
    auto middle = composite(2);
    auto bottom = leaf(3);
    root->receive(child);
    child->receive(middle);
    middle->receive(bottom);
    root->receive(composite(4));

    // Like erase() on a list, clear() returns the position after the removed child, here FC:4,
    // which was stored behind it.
    auto next = root->clear(child);
    ASSERT_TRUE(next != root->endChild());
    EXPECT_EQ((*next)->toString(), "FC:4");
    EXPECT_EQ(childNames(*root), (std::vector<std::string>{"FC:4"}));

    EXPECT_TRUE(child->isValid()) << "the removed device keeps its own mark";
    EXPECT_FALSE(child->hasParent());
    EXPECT_TRUE(child->getDevicePtr() == DevicePtr());
    EXPECT_TRUE(child->beginChild() == child->endChild());
    // The descendants lose both their mark and their parent, unlike the cleared device itself,
    // which stays valid. The casts give the list one element type.
    for (Core::Device* descendant : {static_cast<Core::Device*>(middle.get()),
                                     static_cast<Core::Device*>(bottom.get())}) {
        EXPECT_FALSE(descendant->isValid()) << descendant->toString();
        EXPECT_FALSE(descendant->hasParent()) << descendant->toString();
    }
    EXPECT_EQ(child->toString(), "FC:1") << "a caller's handle still reads the device";

    auto stranger = composite(9);
    EXPECT_TRUE(root->clear(stranger) == root->endChild());
    EXPECT_EQ(childNames(*root), (std::vector<std::string>{"FC:4"}));
}

// A change of a child list moves the subtree version of that device and of
// every ancestor, and of nothing beside them; no two devices share one.
TEST_F(DeviceTree, SubtreeVersionsMoveAlongTheParentChainOnly)
{
    DevicePtr root = newRoot();
    auto left = composite(1);
    auto right = composite(2);
    auto middle = composite(3);
    root->receive(left);
    root->receive(right);
    left->receive(middle);
    EXPECT_NE(left->SubtreeVersion(), right->SubtreeVersion());
    EXPECT_NE(composite(5)->SubtreeVersion(), composite(5)->SubtreeVersion()) << "fresh devices never repeat one";

    // Index 0 is root, 1 left, 2 middle and 3 right; right is the sibling that must keep its
    // version when something changes below left.
    auto versions = [&] {
        return std::vector<std::uint64_t>{root->SubtreeVersion(), left->SubtreeVersion(), middle->SubtreeVersion(),
                                          right->SubtreeVersion()};
    };
    std::vector<std::uint64_t> before = versions();
    auto bottom = leaf(4);
    middle->receive(bottom);
    std::vector<std::uint64_t> after = versions();
    EXPECT_NE(after[0], before[0]);
    EXPECT_NE(after[1], before[1]);
    EXPECT_NE(after[2], before[2]);
    EXPECT_EQ(after[3], before[3]) << "a sibling subtree is untouched";

    before = after;
    // Equal to bottom, so it is merged and the child list of middle stays as it was.
    middle->receive(leaf(4));
    right->Receive(Attribute("ATTR_NAME_SERIAL", AttributeValue("S2")));
    EXPECT_EQ(versions(), before) << "a merge and an attribute leave the structure alone";

    middle->clear(bottom);
    after = versions();
    EXPECT_NE(after[0], before[0]);
    EXPECT_NE(after[2], before[2]);
    EXPECT_EQ(after[3], before[3]);
}

TEST_F(DeviceTree, ARemovedDeviceIsFreedEvenWhenLinkedBothWays)
{
    DevicePtr root = newRoot();
    auto removed = composite(1);
    auto below = leaf(2);
    auto other = composite(3);
    auto kept = leaf(4);
    root->receive(removed);
    removed->receive(below);
    root->receive(other);
    other->receive(kept);

    // Links inside the removed subtree, and from the rest of the tree into it.
    removed->receive(associate("ASSOCIATION_DOWN", {below}));
    // With the link before, removed and below own each other, so neither would be freed unless
    // clear() also drops the associations of the removed subtree.
    below->receive(associate("ASSOCIATION_UP", {removed}));
    other->receive(associate("ASSOCIATION_ONLY_REMOVED", {removed}));
    kept->receive(associate("ASSOCIATION_MIXED", {below, other}));

    // Weak pointers show whether the devices are freed without keeping them alive. The case's own
    // handles are reset next, or expired() could not become true.
    std::weak_ptr<Core::Device> watchRemoved = DevicePtr(removed).stdPtr();
    std::weak_ptr<Core::Device> watchBelow = DevicePtr(below).stdPtr();
    removed.reset();
    below.reset();
    root->clear(*root->beginChild());

    EXPECT_TRUE(watchRemoved.expired());
    EXPECT_TRUE(watchBelow.expired());
    EXPECT_FALSE(other->hasAssociation("ASSOCIATION_ONLY_REMOVED"));
    ASSERT_TRUE(kept->hasAssociation("ASSOCIATION_MIXED"));
    auto mixed = kept->getAssociation("ASSOCIATION_MIXED");
    // Of below and other only the entry in the removed subtree goes. The association that pointed
    // to removed alone would be left empty and is dropped as a whole.
    EXPECT_EQ(mixed->size(), 1u);
    EXPECT_TRUE(*mixed->beginDevice() == other);
}

TEST_F(DeviceTree, ChildrenOutlivingTheirParentLoseTheLink)
{
    auto parent = composite(1);
    auto child = leaf(2);
    parent->receive(child);
    // The case holds the only handle to the parent, so this destroys it; child lives on and must
    // not be left with a pointer to freed memory.
    parent.reset();
    EXPECT_FALSE(child->hasParent());
    EXPECT_TRUE(child->pParent() == DevicePtr());
}

TEST_F(DeviceTree, AcceptVisitsChildrenBeforeTheirParent)
{
    DevicePtr root = newRoot();
    auto first = composite(1);
    root->receive(first);
    first->receive(leaf(11));
    first->receive(leaf(12));
    root->receive(composite(2));

    RecordingVisitor single;
    auto lone = leaf(9);
    lone->Accept(single);
    EXPECT_EQ(single.visited, (std::vector<std::string>{"FL:9"}));

    RecordingVisitor visitor;
    root->Accept(visitor);
    // FL:11 and FL:12 come before their parent FC:1, and the root comes last, so a visitor reaches
    // a parent with its children already done.
    EXPECT_EQ(visitor.visited, (std::vector<std::string>{"FL:11", "FL:12", "FC:1", "FC:2", root->toString()}));

    // Overrides no visit(), so the call ends in the base class, which answers with a status
    // instead of doing any work.
    struct Stranger : Core::VisitorDevice {};
    Stranger stranger;
    EXPECT_EQ(stranger.visit(*first).getValueFor(MIRT::OperationReturn::ATTR_NAME_STATUS),
              MIRT::OperationReturn::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
}

TEST_F(DeviceTree, CloneCopiesTheSubtreeWithoutAssociations)
{
    DevicePtr root = newRoot();
    auto first = composite(1);
    auto deep = composite(3);
    root->receive(first);
    root->receive(composite(2));
    first->receive(deep);
    deep->receive(leaf(4));
    // The second argument makes a leaf whose copy is empty; clone() has to skip it, so only FL:4
    // appears below the copied device.
    deep->receive(DevicePtr(new FakeLeaf(5, false)));
    first->receive(associate("ASSOCIATION_X", {deep}));

    DevicePtr copy = root->clone();
    ASSERT_TRUE(static_cast<bool>(copy));
    // typeid of a reference to a polymorphic object gives the class of the object itself, which
    // shows that the copy was not cut down to a base class.
    auto const& copiedRoot = *copy;
    EXPECT_EQ(typeid(copiedRoot), typeid(Schema::ModRoot));
    EXPECT_TRUE(copy->operator==(*root));
    EXPECT_FALSE(copy->hasParent());
    EXPECT_EQ(childNames(*copy), (std::vector<std::string>{"FC:1", "FC:2"}));

    DevicePtr copiedFirst = *copy->beginChild();
    auto const& copiedFirstObject = *copiedFirst;
    EXPECT_EQ(typeid(copiedFirstObject), typeid(FakeComposite));
    EXPECT_FALSE(copiedFirst == DevicePtr(first));
    EXPECT_TRUE(copiedFirst->pParent() == copy);
    EXPECT_TRUE(copiedFirst->beginAssociation() == copiedFirst->endAssociation());
    EXPECT_EQ(copiedFirst->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID), "FC:1");

    DevicePtr copiedDeep = *copiedFirst->beginChild();
    EXPECT_EQ(childNames(*copiedDeep), (std::vector<std::string>{"FL:4"})) << "an empty copy is left out";
    DevicePtr copiedLeaf = *copiedDeep->beginChild();
    // The copied levels share one lock, and it is not the source's, so work on the copy does not
    // wait for the source tree.
    for (Core::Device* device : {copiedFirst.get(), copiedDeep.get(), copiedLeaf.get()}) {
        EXPECT_TRUE(device->sharesLockWith(*copy)) << device->toString();
        EXPECT_FALSE(device->sharesLockWith(*root)) << device->toString();
    }
    EXPECT_TRUE(first->hasAssociation("ASSOCIATION_X")) << "the source keeps its associations";
}

TEST_F(DeviceTree, CloneableInheritCopiesTheMostDerivedClass)
{
    auto source = composite(6);
    source->Receive(Attribute("ATTR_NAME_A", AttributeValue(1)));
    source->receive(leaf(1));
    Core::Device const& asDevice = *source;
    long const before = source.use_count();

    DevicePtr copy = asDevice.cloneImpl();
    ASSERT_TRUE(static_cast<bool>(copy));
    // One owner: the copy is held by the returned pointer only, and the next check shows that it
    // took no share in the source either.
    EXPECT_EQ(copy.use_count(), 1);
    EXPECT_EQ(source.use_count(), before);
    EXPECT_EQ(copy->toString(), "FC:6");
    EXPECT_EQ(copy->getValueFor("ATTR_NAME_A"), "1");
    // cloneImpl() copies the device alone, with its attributes; the children come with clone(),
    // which goes through the subtree.
    EXPECT_TRUE(copy->beginChild() == copy->endChild());
    EXPECT_FALSE(copy->hasParent());
}

// A parent of many children finds the one equal to a device among those of
// its key: a comparison per receipt, not one per child.
TEST_F(DeviceTree, AnEqualChildIsFoundAmongThoseOfItsKey)
{
    DevicePtr root = newRoot();
    constexpr unsigned int CHILDREN = 500;
    KeyedLeaf::comparisons = 0;
    for (unsigned int number = 0; number < CHILDREN; ++number) {
        ASSERT_TRUE(root->receive(keyed("K" + std::to_string(number), number)));
    }
    // Comparing each new child with all earlier ones would take 0 + 1 + ... + 499 = 124750
    // comparisons.
    EXPECT_EQ(KeyedLeaf::comparisons, 0) << "no child shares a new child's key";

    DevicePtr const kept = *std::next(root->beginChild(), 300);
    DevicePtr again = keyed("K300", 300);
    again->Receive(Attribute("ATTR_NAME_SEEN", AttributeValue("again")));
    EXPECT_FALSE(root->receive(again));
    EXPECT_EQ(kept->getValueFor("ATTR_NAME_SEEN"), "again") << "merged into the child of its key";
    EXPECT_TRUE(root->hasChild(keyed("K7", 7)));
    EXPECT_FALSE(root->hasChild(keyed("K7", 8))) << "the key finds the child, equality decides";
    EXPECT_FALSE(root->hasChild(keyed("K9999", 9999)));
    // One for the merge of K300, one each for K7 with 7 and with 8; K9999 meets no child of its
    // key and costs none.
    EXPECT_EQ(KeyedLeaf::comparisons, 3);
    EXPECT_TRUE(kept->getDevicePtr() == kept);

    // A removed child leaves the index: its equal is a new child again.
    root->clear(kept);
    EXPECT_FALSE(static_cast<bool>(kept->getDevicePtr()));
    EXPECT_FALSE(root->hasChild(keyed("K300", 300)));
    EXPECT_TRUE(root->receive(keyed("K300", 300)));
    // 500 - 1 + 1. The new child goes to the end and not into the place of the removed one.
    EXPECT_EQ(childNames(*root).size(), CHILDREN);
    EXPECT_EQ(childNames(*root).back(), "KL:K300:300");
}

// Children that share a key are compared in their stored order, and a
// device whose class gives no key with every child, as without an index.
TEST_F(DeviceTree, ChildrenOfOneKeyAreComparedInStoredOrder)
{
    DevicePtr root = newRoot();
    DevicePtr const first = keyed("K", 1);
    DevicePtr const second = keyed("K", 2);
    ASSERT_TRUE(root->receive(first));
    ASSERT_TRUE(root->receive(composite(1)));
    ASSERT_TRUE(root->receive(second));
    DevicePtr const rediscovered = keyed("K", 2);
    rediscovered->Receive(Attribute("ATTR_NAME_SEEN", AttributeValue("again")));
    // first is compared before second and fails on the number, 1 against 2, so the search must go
    // on to the next child of the key.
    EXPECT_FALSE(root->receive(rediscovered));
    EXPECT_EQ(second->getValueFor("ATTR_NAME_SEEN"), "again");
    EXPECT_FALSE(first->hasAttribute("ATTR_NAME_SEEN"));
    EXPECT_FALSE(root->receive(composite(1)));
    EXPECT_EQ(childNames(*root), (std::vector<std::string>{"KL:K:1", "FC:1", "KL:K:2"}));

    root->clear(first);
    // Clearing first must remove only its own entry from key K; if the whole key went, this device
    // would be stored as a new child.
    EXPECT_FALSE(root->receive(keyed("K", 2))) << "the key's last child is found alone";
    EXPECT_TRUE(second->getDevicePtr() == second);
}

TEST_F(DeviceTree, AssociationsAreReplacedByName)
{
    auto holder = composite(1);
    auto a = leaf(2);
    auto b = leaf(3);
    EXPECT_TRUE(holder->receive(associate("ASSOCIATION_X", {a})));
    EXPECT_TRUE(holder->receive(associate("ASSOCIATION_X", {a, b})));
    EXPECT_EQ(holder->getAssociation("ASSOCIATION_X")->size(), 2u);
    EXPECT_FALSE(holder->receive(associate("ASSOCIATION_X", {})));
    EXPECT_FALSE(holder->hasAssociation("ASSOCIATION_X")) << "an empty association removes the old one";
    EXPECT_FALSE(static_cast<bool>(holder->getAssociation("ASSOCIATION_X")));

    holder->receive(associate("ASSOCIATION_Y", {b}));
    holder->removeAssociation("ASSOCIATION_ABSENT");
    EXPECT_TRUE(holder->hasAssociation("ASSOCIATION_Y"));
    holder->removeAssociation("ASSOCIATION_Y");
    EXPECT_FALSE(holder->hasAssociation("ASSOCIATION_Y"));

    Core::DeviceAssociation association("ASSOCIATION_Z");
    association.receive(a);
    // As with clear() on children, a device that is not in the list gives the end and changes
    // nothing.
    EXPECT_TRUE(association.clear(b) == association.endDevice());
    EXPECT_EQ(association.size(), 1u);
}

} // namespace

}  // namespace DeviceTreeTest
