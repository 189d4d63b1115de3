/*
 * Exercises a list of texts that is stored and exchanged as one string joined by a delimiter. A
 * table drives the parsing constructor, and the cases that keep duplicates are joined and parsed
 * again, so toString and the constructor are held to be inverses. The remaining tests change lists
 * step by step through adding, merging and removing, and later checks build on the state left by
 * earlier ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/containers/CompoundList.h"

namespace CompoundListTest {

using Common::CompoundList;

namespace
{
    std::vector<std::string> items(CompoundList const& list)
    {
        return std::vector<std::string>(list.begin(), list.end());
    }
}

TEST(CompoundList, ParsesTheJoinedText)
{
    using Items = std::vector<std::string>;
    // A matched delimiter is consumed whole, scanning from the left: in "a*-*-*b" the match covers
    // indices 1 to 3, so the rest is "-*b". An empty text gives no items, but a bare delimiter
    // gives two empty ones.
    struct Case
    {
        std::string text;
        bool duplicates;
        Items expected;
    } const cases[] = {
        {"a*-*b", true, {"a", "b"}},
        {"a*-*b*-*", true, {"a", "b", ""}},
        {"a*-**-*b", true, {"a", "", "b"}},
        {"plain text", true, {"plain text"}},
        {"", true, {}},
        {"*-*", true, {"", ""}},
        {"a*-*a", false, {"a"}},
        {"a*-*a", true, {"a", "a"}},
        {"a*-", true, {"a*-"}},
        {"a*-*-*", true, {"a", "-*"}},
        {"a*-*-*b", true, {"a", "-*b"}},
        {"x**-*y", true, {"x*", "y"}},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.text);
        CompoundList list(c.text, c.duplicates);
        EXPECT_EQ(items(list), c.expected);
        EXPECT_EQ(list.size(), c.expected.size());
        // A lone empty item joins to "", which parses to no items, so it cannot make the round
        // trip.
        if (!(c.expected.size() == 1 && c.expected[0].empty()) && c.duplicates)
        {
            // The text form parses back to the same items.
            EXPECT_EQ(CompoundList(list.toString(), true).toString(), list.toString());
            EXPECT_EQ(items(CompoundList(list.toString(), true)), c.expected);
        }
    }
    EXPECT_STREQ(COMPOUND_ATTRIBUTE_VALUE_DELIMITER, "*-*");
}

TEST(CompoundList, JoinsWithTheGivenSeparator)
{
    CompoundList list(false);
    EXPECT_EQ(list.toString(), "");
    list.Add("a");
    list.Add("b");
    list.Add("c");
    EXPECT_EQ(list.toString(), "a*-*b*-*c");
    EXPECT_EQ(list.toString(","), "a,b,c");
    CompoundList single(true);
    single.Add("");
    EXPECT_EQ(single.toString(), "");
    EXPECT_EQ(CompoundList(single.toString(), true).size(), 0u);
}

TEST(CompoundList, AddContainsMergeRemoveAndEquality)
{
    CompoundList unique(false);
    unique.Add("x");
    unique.Add("x");
    EXPECT_EQ(unique.size(), 1u);
    EXPECT_TRUE(unique.contains("x"));
    EXPECT_FALSE(unique.contains("X"));
    EXPECT_FALSE(unique.contains("x "));

    CompoundList many("x*-*y*-*x", true);
    many.Remove(unique);
    EXPECT_EQ(items(many), (std::vector<std::string>{"y"}));
    // A text argument is parsed as a list; its absent item is skipped.
    many.Remove("y*-*absent");
    EXPECT_EQ(many.size(), 0u);

    unique.Merge("y*-*x*-*y*-*z");
    EXPECT_EQ(items(unique), (std::vector<std::string>{"x", "y", "z"}));
    CompoundList withDuplicates("x", true);
    withDuplicates.Merge(unique);
    withDuplicates.Merge(withDuplicates);   // merging into itself ends
    EXPECT_EQ(withDuplicates.toString(","), "x,x,y,z,x,x,y,z");

    EXPECT_TRUE(CompoundList("a*-*b*-*c", true) == CompoundList("c*-*a*-*b", true));
    // Repeat counts do not matter here: a,a,b equals a,b,b.
    EXPECT_TRUE(CompoundList("a*-*a*-*b", true) == CompoundList("a*-*b*-*b", true));
    EXPECT_FALSE(CompoundList("a*-*b", true) == CompoundList("a*-*b*-*c", true));
    EXPECT_FALSE(CompoundList("a*-*b", true) == CompoundList("a*-*c", true));

    unique.Clear();
    EXPECT_EQ(unique.size(), 0u);
    EXPECT_FALSE(unique.contains("x"));
}

}  // namespace CompoundListTest
