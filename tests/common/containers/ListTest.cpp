/*
 * Covers a linked list, a stack, a pair and the generic algorithms that run over iterators. Small
 * helpers build a list from values and copy it into a vector, so that order and contents are
 * compared together. The sort tests pin down more than a sorted result: the order left among equal
 * keys and the number of predicate calls are part of what is checked. Other tests fix the results
 * at the borders, such as reading the end position or popping from an empty stack.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "common/containers/Algorithm.h"
#include "common/containers/List.h"
#include "common/containers/Pair.h"
#include "common/containers/SharedPtr.h"
#include "common/containers/Stack.h"

namespace {

template <class T>
std::vector<T> items(Common::list<T> const& l)
{
    return std::vector<T>(l.begin(), l.end());
}

Common::list<int> listOf(std::initializer_list<int> values)
{
    Common::list<int> l;
    for (int v : values)
        l.push_back(v);
    return l;
}

TEST(List, KeepsInsertionOrderThroughInsertAndErase)
{
    Common::list<int> l;
    EXPECT_TRUE(l.empty());
    EXPECT_EQ(0u, l.size());
    EXPECT_TRUE(l.begin() == l.end());

    l = listOf({1, 2, 3});
    EXPECT_EQ((std::vector<int>{1, 2, 3}), items(l));

    auto first = l.insert(l.begin(), 0);
    EXPECT_EQ(0, *first);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), items(l));

    // A list position only moves step by step; two steps from the 0 reach the 2.
    auto middle = l.begin();
    ++middle;
    ++middle; // the 2
    auto next = l.erase(middle);
    EXPECT_EQ(3, *next);
    EXPECT_EQ((std::vector<int>{0, 1, 3}), items(l));

    // Erasing the end position removes nothing and answers the end again.
    EXPECT_TRUE(l.erase(l.end()) == l.end());
    EXPECT_EQ(3u, l.size());

    l.clear();
    EXPECT_TRUE(l.empty());
    l.push_back(9);
    EXPECT_EQ((std::vector<int>{9}), items(l));
}

// A position must keep naming its element while 100 others are inserted before it, which a
// container that shifts its elements would not guarantee.
TEST(List, PositionsSurviveInsertions)
{
    Common::list<std::string> l;
    l.push_back("a");
    auto a = l.begin();
    for (int i = 0; i < 100; ++i)
        l.insert(l.begin(), std::to_string(i));
    EXPECT_EQ("a", *a);
}

TEST(List, CopiesAreIndependent)
{
    Common::list<int> source = listOf({1, 2});
    Common::list<int> copy(source);
    copy.push_back(3);
    *copy.begin() = 7;
    EXPECT_EQ((std::vector<int>{1, 2}), items(source));
    EXPECT_EQ((std::vector<int>{7, 2, 3}), items(copy));

    Common::list<int>& alias = source;
    // Self-assignment must not clear the list before copying from it.
    source = alias;
    EXPECT_EQ((std::vector<int>{1, 2}), items(source));
}

TEST(List, EndPositionReadsDefaultElement)
{
    Common::list<std::string> const l;
    EXPECT_EQ("", *l.end());
    Common::list<Common::pair<int, std::string>> pairs;
    // In an empty list begin() is the end position, so this too reads a default pair.
    EXPECT_EQ(0, pairs.begin()->first);
    EXPECT_EQ("", pairs.begin()->second);
}

TEST(List, HoldsElementsWithoutDefaultConstructor)
{
    // Reading the end yields a default element, yet the list must still compile for a type that
    // has none, as long as such a read is not asked for.
    struct Named {
        explicit Named(std::string n) : name(std::move(n)) {}
        std::string name;
    };
    Common::list<Named> l;
    l.push_back(Named("x"));
    EXPECT_EQ("x", l.begin()->name);
}

// Elements leave in the order they arrived: after pushing 7, 8 and 9, top() is 7, then 8 after one
// pop. Code that expects the last element pushed would get the wrong one.
TEST(Stack, FirstPushedLeavesFirst)
{
    Common::stack<unsigned short> s;
    EXPECT_TRUE(s.empty());
    // On an empty stack top() reads a default value, here 0.
    EXPECT_EQ(0, s.top());
    s.pop(); // nothing to pop: no effect
    s.push(7);
    s.push(8);
    s.push(9);
    EXPECT_EQ(7, s.top());
    s.pop();
    EXPECT_EQ(8, s.top());
    s.pop();
    s.pop();
    EXPECT_TRUE(s.empty());
    EXPECT_EQ("", s.toString());
}

// The tag takes no part in the ordering, so it reveals where elements with equal keys ended up.
struct Keyed {
    int key;
    char tag;
    bool operator==(Keyed const&) const = default;
};

bool byKey(Keyed a, Keyed const& b)
{
    return a.key < b.key;
}

std::string tags(Common::list<Keyed> const& l)
{
    std::string s;
    for (auto const& k : l)
        s += k.tag;
    return s;
}

// The expected orders come from exchanging neighbours whenever the predicate does not hold for
// them, so equal keys trade places as well. From 1a 1b 2c the first pass gives b a c and the
// second exchanges the equal pair again, giving a b c. With only 1a 1b there is a single pass,
// leaving b a. A stable sort would fail these cases.
TEST(Sort, ProducesTheBubbleOrderForEqualKeys)
{
    struct Case {
        std::vector<Keyed> input;
        std::string expected;
    };
    std::vector<Case> const cases = {
        {{{0, 'x'}, {3, 'y'}, {3, 'z'}, {4, 'w'}}, "xyzw"},
        {{{1, 'a'}, {1, 'b'}, {1, 'c'}}, "cba"},
        {{{1, 'a'}, {1, 'b'}}, "ba"},
        {{{1, 'a'}, {1, 'b'}, {1, 'c'}, {1, 'd'}}, "dcba"},
        {{{1, 'a'}, {1, 'b'}, {2, 'c'}}, "abc"},
        {{{2, 'c'}, {1, 'a'}, {1, 'b'}}, "bac"},
        {{{5, 'e'}, {4, 'd'}, {3, 'c'}, {2, 'b'}, {1, 'a'}}, "abcde"},
    };
    for (auto const& c : cases) {
        Common::list<Keyed> l;
        for (auto const& k : c.input)
            l.push_back(k);
        Common::sort(l.begin(), l.end(), byKey);
        EXPECT_EQ(c.expected, tags(l));
    }
}

TEST(Sort, TextsAscendingAndShortRangesUntouched)
{
    Common::list<std::string> texts;
    for (char const* t : {"b", "a", "c", "B", "ab"})
        texts.push_back(t);
    Common::sort(texts.begin(), texts.end(), Common::LessThanPredicate<std::string>());
    // Comparison goes by byte value: "B" (0x42) precedes "a" (0x61), and "a" precedes the longer
    // "ab".
    EXPECT_EQ((std::vector<std::string>{"B", "a", "ab", "b", "c"}), items(texts));

    int calls = 0;
    auto counting = [&calls](int a, int b) {
        ++calls;
        return a < b;
    };
    // Ranges of one element and of none contain no pair, so the predicate must not be called.
    Common::list<int> l = listOf({4});
    Common::sort(l.begin(), l.end(), counting);
    Common::sort(l.begin(), l.begin(), counting);
    EXPECT_EQ(0, calls);

    // Passes of 3 and 2 pairs: the second exchanges nothing and ends it.
    l = listOf({3, 1, 2, 5});
    Common::sort(l.begin(), l.end(), counting);
    EXPECT_EQ(5, calls);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 5}), items(l));

    // An ordered range costs one pass; one in reverse all (n-1)n/2 pairs.
    calls = 0;
    l = listOf({1, 2, 3, 4, 5, 6});
    Common::sort(l.begin(), l.end(), counting);
    EXPECT_EQ(5, calls);
    calls = 0;
    l = listOf({6, 5, 4, 3, 2, 1});
    Common::sort(l.begin(), l.end(), counting);
    EXPECT_EQ(15, calls);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6}), items(l));
}

TEST(Sort, SortsASubRangeOnly)
{
    Common::list<int> l = listOf({9, 3, 2, 1, 0});
    auto first = l.begin();
    ++first;
    // The end of the range is exclusive: three steps beyond first it stands on the 0, so only 3, 2
    // and 1 are sorted, while 9 and 0 stay.
    auto last = first;
    ++last;
    ++last;
    ++last;
    Common::sort(first, last, Common::LessThanPredicate<int>());
    EXPECT_EQ((std::vector<int>{9, 1, 2, 3, 0}), items(l));
}

TEST(Algorithm, FindAndFindIf)
{
    Common::list<int> l = listOf({4, 5, 6, 5});
    auto five = Common::find(l.begin(), l.end(), 5);
    EXPECT_EQ(5, *five);
    // The element after the match tells which 5 was found: the first is followed by 6, the second
    // by the end.
    EXPECT_TRUE(++five != l.end() && *five == 6);
    EXPECT_TRUE(Common::find(l.begin(), l.end(), 7) == l.end());
    EXPECT_TRUE(Common::find_if(l.begin(), l.end(), [](int v) { return v > 5; }) != l.end());
    EXPECT_TRUE(Common::find_if(l.begin(), l.end(), [](int v) { return v > 6; }) == l.end());

    Common::list<Common::shared_ptr<int>> handles;
    Common::shared_ptr<int> one(new int(1));
    handles.push_back(one);
    // Handles compare by the object they point to, not by its value, so a second int holding 1 is
    // not a match.
    EXPECT_TRUE(Common::find(handles.begin(), handles.end(), Common::shared_ptr<int>(new int(1))) == handles.end());
    EXPECT_TRUE(Common::find(handles.begin(), handles.end(), one) == handles.begin());

    Common::list<Common::pair<int, std::string>> pairs;
    pairs.push_back(Common::pair<int, std::string>(1, "a"));
    pairs.push_back(Common::pair<int, std::string>(1, "b"));
    // Both members have to match; the earlier pair (1, "a") shares only the first and is passed
    // over.
    auto hit = Common::find(pairs.begin(), pairs.end(), Common::pair<int, std::string>(1, "b"));
    EXPECT_EQ("b", hit->second);
}

TEST(Algorithm, TransformFoldsEveryByte)
{
    // The byte 0xE9 is above 127 and negative where char is signed. In the default "C" locale
    // neither toupper nor tolower changes it, so it must come through both conversions intact.
    std::string text = "Ab\xE9z-9";
    auto end = Common::transform(text.begin(), text.end(), text.begin(), ::toupper);
    EXPECT_TRUE(end == text.end());
    EXPECT_EQ("AB\xE9Z-9", text);
    Common::transform(text.begin(), text.end(), text.begin(), ::tolower);
    EXPECT_EQ("ab\xE9z-9", text);
}

TEST(Algorithm, MinAndSwap)
{
    int a = 5, b = 5;
    // For equal values the second argument is answered, whereas std::min answers the first.
    // Comparing addresses is what makes the difference visible.
    EXPECT_EQ(&b, &Common::min(a, b));
    int c = 4;
    EXPECT_EQ(&c, &Common::min(c, b));
    EXPECT_EQ(&c, &Common::min(b, c));

    Common::shared_ptr<int> x(new int(1)), y(new int(2));
    // This third handle makes the counts differ: after the swap y shares the 1 with keep, giving
    // 2, while x alone holds the 2, giving 1.
    Common::shared_ptr<int> keep = x;
    Common::swap(x, y);
    EXPECT_EQ(2, *x);
    EXPECT_EQ(1, *y);
    EXPECT_EQ(2, y.use_count());
    EXPECT_EQ(1, x.use_count());
}

TEST(Pair, ValueInitialisedMembersAndMemberwiseEquality)
{
    Common::pair<unsigned short, unsigned short> zero;
    EXPECT_EQ(0, zero.first);
    EXPECT_EQ(0, zero.second);
    Common::pair<unsigned long, std::string> p;
    EXPECT_EQ(0u, p.first);
    EXPECT_EQ("", p.second);
    EXPECT_EQ("", p.toString());

    using P = Common::pair<std::string, int>;
    EXPECT_TRUE(P("a", 1) == P("a", 1));
    EXPECT_FALSE(P("a", 1) == P("a", 2));
    EXPECT_FALSE(P("a", 1) == P("b", 1));

    // Copying a pair copies the list inside it, so the element added to the copy leaves the
    // original at two.
    Common::pair<int, Common::list<int>> withList(1, listOf({1, 2}));
    auto copy = withList;
    copy.second.push_back(3);
    EXPECT_EQ(2u, withList.second.size());
}

} // namespace
