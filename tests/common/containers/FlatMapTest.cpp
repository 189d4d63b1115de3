/*
 * Holds the flat map to the behaviour of the tree-based map. A table of changes is applied to one
 * map of either type, both starting from the same two entries, and the reported answer and
 * resulting contents are compared as one string. A second test covers look-ups by different text
 * types, reads at the end position, and equality of maps filled in opposite orders.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "common/containers/FlatMap.h"
#include "common/containers/Map.h"

namespace {

using Flat = Common::flat_map<std::string, std::string>;
using Tree = Common::map<std::string, std::string>;

// Writes the entries in iteration order, so a wrong order shows up as a different text, for
// example "b=1;d=2;".
template <class M>
std::string contents(M const& m)
{
    std::string text;
    for (auto const& [key, value] : m)
        text += key + "=" + value + ";";
    return text;
}

// One change to a map holding {b=1, d=2}; answers whether it added an entry
// and the text of the entry it answered (empty when it answers none).
struct Change {
    char const* what;
    // Plain function pointers suffice because the lambdas made by BOTH capture nothing.
    std::string (*apply)(Flat&);
    std::string (*applyTree)(Tree&);
    // A space separates the two parts. A change that answers nothing leaves the first part empty,
    // so its expected text starts with that space.
    std::string expected; // answer, then the contents after the change
};

// M is deduced from the map argument, since it cannot be deduced from typename M::iterator. The
// end position is tested first and written as "end"; other positions give their key and value, as
// in "+c=9".
template <class M>
std::string answer(typename M::iterator it, M& m, bool added)
{
    return std::string(added ? "+" : "-") + (it == m.end() ? std::string("end") : it->first + "=" + it->second);
}

// Expands one body into two lambdas, filling apply and applyTree in that order. It has to be
// variadic: the comma in "auto [it, added]" is not shielded by square brackets and would otherwise
// split the body into separate macro arguments.
#define BOTH(...) [](Flat& m) -> std::string { __VA_ARGS__ }, [](Tree& m) -> std::string { __VA_ARGS__ }

// The flat map answers as Common::map does: each change runs on both and
// gives the expected answer and contents.
TEST(FlatMap, ChangesAnswerAndOrderAsTheTreeMapDoes)
{
    // The hinted and erasing calls return only a position, so their rows pass the flag for the
    // sign themselves; there it is part of the expected text and not something the map reported.
    Change const changes[] = {
        {"emplace absent key sorts it in", BOTH(auto [it, added] = m.emplace("c", "9"); return answer(it, m, added);),
         "+c=9 b=1;c=9;d=2;"},
        {"emplace present key keeps the value", BOTH(auto [it, added] = m.emplace("b", "9"); return answer(it, m, added);),
         "-b=1 b=1;d=2;"},
        {"insert_or_assign present key replaces",
         BOTH(auto [it, added] = m.insert_or_assign("d", "9"); return answer(it, m, added);), "-d=9 b=1;d=9;"},
        {"insert_or_assign absent key adds",
         BOTH(auto [it, added] = m.insert_or_assign(std::string("e"), "9"); return answer(it, m, added);),
         "+e=9 b=1;d=2;e=9;"},
        {"insert of a present pair replaces",
         BOTH(auto [it, added] = m.insert(Common::pair<std::string, std::string>("b", "9"));
              return answer(it, m, added);),
         "-b=9 b=9;d=2;"},
        {"index operator adds an empty value",
         BOTH(m["c"]; m[std::string("d")] += "x"; return std::string();), " b=1;c=;d=2x;"},
        {"hint at the end for the largest key", BOTH(auto it = m.emplace_hint(m.end(), "z", "9");
                                                     return answer(it, m, true);),
         "+z=9 b=1;d=2;z=9;"},
        {"hint at the wrong place still sorts", BOTH(auto it = m.emplace_hint(m.end(), "a", "9");
                                                     return answer(it, m, true);),
         "+a=9 a=9;b=1;d=2;"},
        {"hint for a present key keeps the value", BOTH(auto it = m.emplace_hint(m.begin(), "d", "9");
                                                        return answer(it, m, false);),
         "-d=2 b=1;d=2;"},
        {"erase by key, present and absent", BOTH(m.erase(std::string("b")); m.erase(std::string("x"));
                                                  return std::string();),
         " d=2;"},
        {"erase at a position answers the next", BOTH(auto it = m.erase(m.find("b")); return answer(it, m, false);),
         "-d=2 d=2;"},
        {"erase at the end removes nothing", BOTH(auto it = m.erase(m.end()); return answer(it, m, false);),
         "-end b=1;d=2;"},
    };
    for (Change const& change : changes) {
        // Fresh maps for each row keep the changes independent. The larger key goes in first, so
        // the starting order already depends on sorting.
        Flat flat{};
        flat.emplace("d", "2");
        flat.emplace("b", "1");
        Tree tree;
        tree.emplace("d", "2");
        tree.emplace("b", "1");
        // The change runs in its own statement because the operands of + may be evaluated in
        // either order; in a single expression the contents could be read before the change.
        std::string const flatAnswer = change.apply(flat);
        EXPECT_EQ(flatAnswer + " " + contents(flat), change.expected) << change.what;
        std::string const treeAnswer = change.applyTree(tree);
        EXPECT_EQ(treeAnswer + " " + contents(tree), change.expected) << change.what;
    }
}

// Look-ups by text, view and literal; the end position reads as an empty
// entry; at() of an absent key throws; equality ignores insertion order.
TEST(FlatMap, LooksUpWithoutMakingKeys)
{
    Flat m;
    // "ATTR_NAME_" is 10 characters long, so key + 10 points at the rest: "ATTR_NAME_SIZE" is
    // stored with the value "SIZE".
    for (char const* key : {"ATTR_NAME_VALUE", "ATTR_NAME_OFFSET", "ATTR_NAME_NAME", "ATTR_NAME_SIZE", "ATTR_NAME_TYPE"})
        m.emplace(key, key + 10);
    EXPECT_EQ(contents(m), "ATTR_NAME_NAME=NAME;ATTR_NAME_OFFSET=OFFSET;ATTR_NAME_SIZE=SIZE;ATTR_NAME_TYPE=TYPE;"
                           "ATTR_NAME_VALUE=VALUE;");
    Flat const& read = m;
    EXPECT_EQ(read.find(std::string_view("ATTR_NAME_SIZE"))->second, "SIZE");
    EXPECT_EQ(read.find("ATTR_NAME_OFFSET")->second, "OFFSET");
    EXPECT_EQ(read.at(std::string("ATTR_NAME_TYPE")), "TYPE");
    // Neither a prefix of a stored key nor a stored key with one more character may match.
    EXPECT_TRUE(read.find("ATTR_NAME") == read.end());
    EXPECT_TRUE(read.find("ATTR_NAME_VALUEX") == read.end());
    EXPECT_EQ(read.find("absent")->first, "");
    EXPECT_EQ(read.find("absent")->second, "");
    EXPECT_THROW(read.at(std::string("absent")), std::out_of_range);

    Flat reversed;
    // The end position holds no entry, so the step back comes before the read. The keys arrive in
    // descending order, the opposite of how m is sorted.
    for (auto it = m.end(); it != m.begin();) {
        --it;
        reversed.emplace(it->first, it->second);
    }
    EXPECT_TRUE(reversed == m);
    reversed["ATTR_NAME_SIZE"] = "other";
    EXPECT_FALSE(reversed == m);
    // Now the maps differ in size, 4 entries against 5, where before they differed in one value.
    reversed.erase(std::string("ATTR_NAME_SIZE"));
    EXPECT_FALSE(reversed == m);
}

} // namespace
