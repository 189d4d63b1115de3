#include <gtest/gtest.h>

#include <vector>

#include "core/AttributeComposite.h"

namespace AttributeCompositeTest {

namespace {

using Core::AttributeComposite;
using Node = Common::shared_ptr<AttributeComposite>;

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
    parent.Receive(a);
    EXPECT_EQ(childrenOf(parent), (std::vector<AttributeComposite*>{a.get(), b.get(), a.get()}));

    parent.clear(lookalike);
    EXPECT_EQ(childrenOf(parent).size(), 3u) << "an equal but different node is not a child";
    parent.clear(a);
    EXPECT_EQ(childrenOf(parent), (std::vector<AttributeComposite*>{b.get(), a.get()}));
}

TEST(AttributeComposite, CopySharesChildrenButNotTheList)
{
    AttributeComposite source("n", Core::AttributeValue("v"));
    Node child(new AttributeComposite("c", Core::AttributeValue(1)));
    source.Receive(child);

    AttributeComposite copy(source);
    copy.Receive(Node(new AttributeComposite("d", Core::AttributeValue(2))));
    child->second = Core::AttributeValue(9);

    EXPECT_EQ(childrenOf(source).size(), 1u);
    EXPECT_EQ(childrenOf(copy).size(), 2u);
    EXPECT_EQ((*copy.beginChild())->second.value.toString(), "9");
    EXPECT_EQ(copy.first, "n");
    EXPECT_EQ(source.toString(), "");
}

} // namespace

}  // namespace AttributeCompositeTest
