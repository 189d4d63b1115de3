/*
 * Checks how DeviceAssociationOperation links controllers to drives on a small scripted tree. A
 * case hands buildAssociation an operated device, a predicate that carries the association's name
 * and directions, and a search root; the operation asks the predicate about candidate drives and
 * stores the matches as named associations, which linkedIds reads back as texts. The last case
 * reaches the same call through an attached operation while the tree reenumerates. Links in both
 * directions form ownership cycles, so the fixture has to drop them after each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ScriptedDevices.h"
#include "core/operations/DeviceAssociationOperation.h"
#include "core/tree/DeviceAssociation.h"

namespace AssociationTest {

namespace {

using namespace Scripted;
using Core::DeviceAssociationOperation;
using Predicate = DeviceAssociationOperation::AssociationPredicate;

// Links a controller to its drives (by the drive's parent).
class OwnDrives : public Predicate {
public:
    OwnDrives(std::string const& name_, int directions_) : Predicate(name_, directions_) {}
    bool operator()(DevicePtr operated, DevicePtr candidate) const override
    {
        return candidate->hasParent() && candidate->pParent() == operated;
    }
};

// Links devices of one serial number, by an index of the candidates'
// serials; counts what it is asked.
class SameSerial : public Predicate {
public:
    SameSerial(std::string const& name_, int directions_) : Predicate(name_, directions_) {}
    bool operator()(DevicePtr operated, DevicePtr candidate) const override
    {
        ++asked;
        return candidate->hasAttributeAndIs("ATTR_NAME_SERIAL", operated->getValueFor("ATTR_NAME_SERIAL"));
    }
    bool indexesCandidates() const override { return indexed; }
    void candidateKeys(Core::Device const& candidate, std::vector<std::string>& keys) const override
    {
        // Counted before the attribute check, so candidates without a serial count as well,
        // although they give no key.
        ++keyed;
        if (candidate.hasAttribute("ATTR_NAME_SERIAL")) {
            keys.push_back(candidate.getValueFor("ATTR_NAME_SERIAL"));
            keys.push_back(candidate.getValueFor("ATTR_NAME_SERIAL"));  // twice: asked once all the same
        }
    }
    void wantedKeys(Core::Device const& operated, std::vector<std::string>& keys) const override
    {
        keys.push_back(operated.getValueFor("ATTR_NAME_SERIAL"));
    }
    // The counters are static because operator() is const and cases pass temporary predicates: the
    // counts add up over separate objects and can still be read once those are gone.
    static inline int asked = 0;
    static inline int keyed = 0;
    bool indexed = true;
};

class LinkDrives : public DeviceAssociationOperation, public VisitorController {
public:
    LinkDrives() : DeviceAssociationOperation("DRIVE") {}
    std::string nameImpl() const override { return "OPERATION_ASSOCIATION_DRIVES"; }
    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Controller& device) override
    {
        // Assigned, not added up: after a pass over several controllers it holds the count of the
        // last one.
        linked = buildAssociation(device.getDevicePtr(), OwnDrives("ASSOCIATION_DRIVE", Predicate::BOTH), DevicePtr());
        return Core::OperationReturn();
    }
    int linked = 0;
};

// An absent association gives an empty list, the same as one without devices; where absence
// matters, hasAssociation is checked instead.
std::vector<std::string> linkedIds(DevicePtr const& device, std::string const& name)
{
    std::vector<std::string> ids;
    Core::Device::AssociationPtr const association = device->getAssociation(name);
    if (association) {
        for (auto it = association->beginDevice(); it != association->endDevice(); ++it) {
            ids.push_back((*it)->toString());
        }
    }
    return ids;
}

// C:1 holds D:1 and D:2, C:2 holds D:3. D:3 is the drive that must stay unlinked when C:1 is
// operated on by parent.
class Associations : public ::testing::Test {
protected:
    DevicePtr root = newRoot();
    Common::shared_ptr<Controller> c1 = controller(1);
    Common::shared_ptr<Controller> c2 = controller(2);
    Common::shared_ptr<Drive> d1 = drive(1);
    Common::shared_ptr<Drive> d2 = drive(2);
    Common::shared_ptr<Drive> d3 = drive(3);
    LinkDrives linker;

    void SetUp() override
    {
        root->receive(c1);
        root->receive(c2);
        c1->receive(d1);
        c1->receive(d2);
        c2->receive(d3);
    }
    void TearDown() override
    {
        // Links in both directions hold each other; drop them.
        Core::Device::ResultList ignored;
        root->DeleteAssociations(ignored, true);
    }
};

TEST_F(Associations, BothDirectionsLinkEachPairOnce)
{
    // The result counts links, not drives: two drives times two directions gives 4.
    EXPECT_EQ(linker.buildAssociation(c1, OwnDrives("ASSOCIATION_DRIVE", Predicate::BOTH), DevicePtr()), 4);
    EXPECT_EQ(linkedIds(c1, "ASSOCIATION_DRIVE"), (std::vector<std::string>{"D:1", "D:2"}));
    EXPECT_EQ(linkedIds(d1, "ASSOCIATION_DRIVE"), (std::vector<std::string>{"C:1"}));
    EXPECT_EQ(linkedIds(d2, "ASSOCIATION_DRIVE"), (std::vector<std::string>{"C:1"}));
    EXPECT_TRUE(linkedIds(d3, "ASSOCIATION_DRIVE").empty());

    // Again: the same count, no entry doubled.
    EXPECT_EQ(linker.buildAssociation(c1, OwnDrives("ASSOCIATION_DRIVE", Predicate::BOTH), DevicePtr()), 4);
    EXPECT_EQ(linkedIds(c1, "ASSOCIATION_DRIVE"), (std::vector<std::string>{"D:1", "D:2"}));
    EXPECT_EQ(linkedIds(d1, "ASSOCIATION_DRIVE"), (std::vector<std::string>{"C:1"}));
}

TEST_F(Associations, ForwardOnlySearchRootsAndUnknownTypes)
{
    // FORWARD stores the link on the controller only, so the same two drives count 2 and D:1 gets
    // no association.
    EXPECT_EQ(linker.buildAssociation(c1, OwnDrives("ASSOCIATION_FORWARD", Predicate::FORWARD), DevicePtr()), 2);
    EXPECT_EQ(linkedIds(c1, "ASSOCIATION_FORWARD"), (std::vector<std::string>{"D:1", "D:2"}));
    EXPECT_FALSE(d1->hasAssociation("ASSOCIATION_FORWARD"));

    // A search root limits the candidates to its subtree.
    EXPECT_EQ(linker.buildAssociation(c1, OwnDrives("ASSOCIATION_BELOW_C2", Predicate::BOTH), c2), 0);
    // Below C:2 the only drive is D:3, whose parent is not C:1, so nothing matched.
    EXPECT_FALSE(c1->hasAssociation("ASSOCIATION_BELOW_C2")) << "an empty association is never made";

    EXPECT_EQ(linker.buildAssociation(c1, OwnDrives("ASSOCIATION_NONE", Predicate::BOTH), "NO_SUCH_TYPE",
                                         DevicePtr()),
              0);

    // Two predicates of one name: one association, the union in first-found order.
    DeviceAssociationOperation::PredicateList predicates;
    predicates.push_back(Common::shared_ptr<Predicate>(new OwnDrives("ASSOCIATION_UNION", Predicate::FORWARD)));
    predicates.push_back(Common::shared_ptr<Predicate>(new OwnDrives("ASSOCIATION_UNION", Predicate::FORWARD)));
    // Each predicate counts its own matches, 2 + 2, though the shared association ends with two
    // entries.
    EXPECT_EQ(linker.buildAssociations(c1, predicates, DevicePtr()), 4);
    EXPECT_EQ(linkedIds(c1, "ASSOCIATION_UNION"), (std::vector<std::string>{"D:1", "D:2"}));
}

// A predicate that indexes its candidates is asked of those that share a
// key with the operated device only, and links what asking all would; in a
// pass its index is made once.
TEST_F(Associations, AnIndexedPredicateIsAskedOfTheCandidatesOfItsKeys)
{
    // Of the 50 drives numbered 10 to 59, the ten multiples of 5 get serial S0 and the others a
    // serial of their own. Even numbers go to C:1, odd ones to C:2, so each controller holds five
    // S0 drives: D:10 to D:50 and D:15 to D:55.
    std::vector<Common::shared_ptr<Drive>> drives;
    for (unsigned int number = 10; number < 60; ++number) {
        drives.push_back(drive(number));
        drives.back()->Receive(
            Core::Attribute("ATTR_NAME_SERIAL", Core::AttributeValue(number % 5 == 0 ? "S0" : "S" + std::to_string(number))));
        (number % 2 == 0 ? c1 : c2)->receive(drives.back());
    }
    c1->Receive(Core::Attribute("ATTR_NAME_SERIAL", Core::AttributeValue("S0")));
    c2->Receive(Core::Attribute("ATTR_NAME_SERIAL", Core::AttributeValue("S0")));

    SameSerial everyOne("ASSOCIATION_ALL", Predicate::FORWARD);
    everyOne.indexed = false;
    SameSerial::asked = 0;
    EXPECT_EQ(linker.buildAssociation(c1, everyOne, DevicePtr()), 10);
    // The 50 new drives plus D:1 to D:3 of the fixture, which have no serial.
    EXPECT_EQ(SameSerial::asked, 53) << "without an index every drive is asked";

    SameSerial::asked = 0;
    SameSerial::keyed = 0;
    {
        // Both calls fall in the scope of this object and share one index, though each passes a
        // new predicate of the same name. An index per call would bring keyed to 106.
        DeviceAssociationOperation::PassIndex const pass;
        EXPECT_EQ(linker.buildAssociation(c1, SameSerial("ASSOCIATION_KEYED", Predicate::FORWARD), DevicePtr()), 10);
        EXPECT_EQ(linker.buildAssociation(c2, SameSerial("ASSOCIATION_KEYED", Predicate::FORWARD), DevicePtr()), 10);
    }
    // Ten drives for each of two controllers. Each drive gave its key twice, so asking once per
    // key entry would make this 40.
    EXPECT_EQ(SameSerial::asked, 20) << "only the drives of serial S0, for each controller";
    EXPECT_EQ(SameSerial::keyed, 53) << "one index of the pass's candidates";
    EXPECT_EQ(linkedIds(c1, "ASSOCIATION_KEYED"), linkedIds(c1, "ASSOCIATION_ALL"));
    // C:2 is compared with the list of C:1 because both have serial S0 and the search covers the
    // whole tree: they must link the same drives in the same order.
    EXPECT_EQ(linkedIds(c2, "ASSOCIATION_KEYED"), linkedIds(c1, "ASSOCIATION_ALL"));
    EXPECT_EQ(linkedIds(c1, "ASSOCIATION_KEYED"),
              (std::vector<std::string>{"D:10", "D:20", "D:30", "D:40", "D:50", "D:15", "D:25", "D:35", "D:45",
                                        "D:55"}))
        << "in the candidates' order: those below C:1, then those below C:2";
}

TEST_F(Associations, ReenumerationDropsAndRebuildsLinks)
{
    RegistryScope registry;
    auto link = Common::shared_ptr<LinkDrives>(new LinkDrives());
    attach<Controller>(link);
    auto discover = Scripted::operation("OPERATION_DISCOVER", Core::DeviceOperation::OPERATION_TYPE_DISCOVER,
                              Core::DeviceOperation::TYPE_MODIFIER_DEFAULT);
    // Keeps the tree as it is: every device found again.
    discover->work = [](Core::Device& device, ScriptedOperation&) {
        // The children are gathered first and received afterwards, so receive() is not called on a
        // child list that is being walked.
        std::vector<DevicePtr> found;
        for (auto it = device.beginChild(); it != device.endChild(); ++it) {
            // One function serves both levels: below the root it finds controllers, below a
            // controller drives. Each is a new object equal to the child it stands for, so
            // receive() merges it and the fixture's pointers stay in the tree.
            if (auto const* c = dynamic_cast<Controller const*>(it->get())) {
                found.push_back(controller(c->number));
            } else if (auto const* d = dynamic_cast<Drive const*>(it->get())) {
                found.push_back(drive(d->number));
            }
        }
        for (DevicePtr const& child : found) {
            device.receive(child);
        }
        return Core::OperationReturn();
    };
    attach<Schema::ModRoot>(discover);
    attach<Controller>(discover);

    // No attached operation builds this name, so once reenumeration has dropped it nothing brings
    // it back.
    Common::shared_ptr<Core::DeviceAssociation> old(new Core::DeviceAssociation("ASSOCIATION_OLD"));
    old->receive(d3);
    c1->receive(old);

    root->Reenumerate(Core::Device::ReenumeratePredicate());

    EXPECT_FALSE(c1->hasAssociation("ASSOCIATION_OLD"));
    EXPECT_EQ(linkedIds(c1, "ASSOCIATION_DRIVE"), (std::vector<std::string>{"D:1", "D:2"}));
    EXPECT_EQ(linkedIds(d2, "ASSOCIATION_DRIVE"), (std::vector<std::string>{"C:1"}));
    // One drive in two directions gives 2; it replaced the 4 that C:1 had left in the same field.
    EXPECT_EQ(link->linked, 2) << "C:2 ran last: its only drive is D:3, linked both ways";
    EXPECT_EQ(linkedIds(c2, "ASSOCIATION_DRIVE"), (std::vector<std::string>{"D:3"}));
    EXPECT_EQ(linkedIds(d3, "ASSOCIATION_DRIVE"), (std::vector<std::string>{"C:2"}));
}

} // namespace

}  // namespace AssociationTest
