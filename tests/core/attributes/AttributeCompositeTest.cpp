/*
 * Checks the child list of a node: Receive appends a shared handle, clear takes one out by pointer
 * identity, and the begin and end positions walk what is left. The tests pin down what a position
 * goes on naming while the list grows, gets more room or loses a child, and which handles keep a
 * child alive. A helper collects the raw child pointers, so that nodes with equal names and values
 * can still be told apart.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include "core/attributes/AttributeComposite.h"

namespace AttributeCompositeTest {

namespace {

using Core::AttributeComposite;
using Node = Common::shared_ptr<AttributeComposite>;

// The pointers are borrowed: they stay good only while this node or another handle holds the
// children.
std::vector<AttributeComposite*> childrenOf(AttributeComposite const& node)
{
    std::vector<AttributeComposite*> result;
    for (auto it = node.beginChild(); it != node.endChild(); ++it) {
        result.push_back(it->get());
    }
    return result;
}

TEST(AttributeComposite, ChildrenAreListedAndRemovedByIdentity)
{
    AttributeComposite parent("ATTR_NAME_STRUCTURE", Core::AttributeValue("s"));
    EXPECT_TRUE(parent.beginChild() == parent.endChild());

    Node a(new AttributeComposite("a", Core::AttributeValue(1)));
    Node lookalike(new AttributeComposite("a", Core::AttributeValue(1)));
    Node b(new AttributeComposite("b", Core::AttributeValue(2)));
    parent.Receive(a);
    parent.Receive(b);
    // One child may be listed twice. The list is now a, b, a, and the later clear(a) takes out the
    // first match only, which leaves b, a.
    parent.Receive(a);
    EXPECT_EQ(childrenOf(parent), (std::vector<AttributeComposite*>{a.get(), b.get(), a.get()}));

    parent.clear(lookalike);
    EXPECT_EQ(childrenOf(parent).size(), 3u) << "an equal but different node is not a child";
    parent.clear(a);
    EXPECT_EQ(childrenOf(parent), (std::vector<AttributeComposite*>{b.get(), a.get()}));
}

TEST(AttributeComposite, PositionsKeepTheirChildWhileChildrenAreAppended)
{
    // Enough appends to outgrow the first room several times: a position
    // taken early still names its child, and a walk that appends to the node
    // it walks meets every child, the appended ones too.
    AttributeComposite parent("p", Core::AttributeValue(0));
    std::vector<Node> made;
    for (int i = 0; i < 3; ++i) {
        made.push_back(Node(new AttributeComposite("c", Core::AttributeValue(i))));
        parent.Receive(made.back());
    }
    auto const second = std::next(parent.beginChild());
    // Taken with three children in the list, so it stands at index 3, where the first append of
    // the walk below puts made[3].
    auto const oldEnd = parent.endChild();
    std::size_t walked = 0;
    for (auto it = parent.beginChild(); it != parent.endChild(); ++it, ++walked) {
        // The walk ends only because the appending stops: 3 children at the start plus one in each
        // of the first 37 steps make 40, and the end is asked for again on every step.
        if (made.size() < 40) {
            made.push_back(Node(new AttributeComposite("c", Core::AttributeValue(static_cast<int>(made.size())))));
            parent.Receive(made.back());
        }
        EXPECT_EQ(it->get(), made[walked].get()) << walked;
    }
    EXPECT_EQ(walked, 40u);
    // Room made for more children moves the list, not the positions.
    parent.reserveChildren(100);
    EXPECT_EQ(childrenOf(parent).size(), 40u);
    EXPECT_EQ(second->get(), made[1].get());
    EXPECT_EQ(oldEnd->get(), made[3].get()) << "an end taken before an append names the child appended there";
    // Unlike the end of a standard container, this end may be dereferenced, and so may the
    // position after it or the begin of a node without children.
    EXPECT_FALSE(*parent.endChild()) << "the end dereferences to an empty handle";
    EXPECT_FALSE(*std::next(parent.endChild()));
    EXPECT_FALSE(*AttributeComposite().beginChild());

    // Removing a child: positions before it keep theirs, those behind move on
    // to the child that followed.
    auto const first = parent.beginChild();
    auto const third = std::next(second);
    // Positions act like indexes: with made[1] gone, index 1 names made[2] and index 2 names
    // made[3], while index 0 is untouched.
    parent.clear(made[1]);
    EXPECT_EQ(first->get(), made[0].get());
    EXPECT_EQ(second->get(), made[2].get());
    EXPECT_EQ(third->get(), made[3].get());
    EXPECT_EQ(childrenOf(parent).size(), 39u);
}

TEST(AttributeComposite, ANodeUnderTwoParentsStaysWhileEitherHoldsIt)
{
    Node shared(new AttributeComposite("shared", Core::AttributeValue("s")));
    std::weak_ptr<AttributeComposite> const watch = shared.stdPtr();
    Node one(new AttributeComposite("one", Core::AttributeValue(1)));
    Node two(new AttributeComposite("two", Core::AttributeValue(2)));
    one->Receive(shared);
    two->Receive(shared);
    // The test's own handle has to go, or the watch could not expire when the second parent lets
    // go.
    shared.reset();

    one.reset();
    ASSERT_FALSE(watch.expired()) << "the second parent still holds it";
    EXPECT_EQ((*two->beginChild())->first, "shared");
    two->clear(*two->beginChild());
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(two->beginChild() == two->endChild());
}

TEST(AttributeComposite, CopySharesChildrenButNotTheList)
{
    AttributeComposite source("n", Core::AttributeValue("v"));
    Node child(new AttributeComposite("c", Core::AttributeValue(1)));
    source.Receive(child);

    AttributeComposite copy(source);
    copy.Receive(Node(new AttributeComposite("d", Core::AttributeValue(2))));
    // Changed after the copy was made, yet the copy reads "9" below: both lists hold handles to
    // the same child. Only the list itself is separate, so "d" does not reach the source.
    child->second = Core::AttributeValue(9);

    EXPECT_EQ(childrenOf(source).size(), 1u);
    EXPECT_EQ(childrenOf(copy).size(), 2u);
    EXPECT_EQ((*copy.beginChild())->second.value.toString(), "9");
    EXPECT_EQ(copy.first, "n");
    EXPECT_EQ(source.toString(), "");
}

} // namespace

}  // namespace AttributeCompositeTest
