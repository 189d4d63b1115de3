/*
 * Covers an ordered map, a set and an indexable vector. The map tests fix which operations replace
 * a value and which keep it, how text keys are ordered and found without building a key object,
 * and that entries keep their place through replacement and assignment. Several checks keep an
 * iterator or an address from before a change and use it afterwards, so they depend on entries not
 * being moved or rebuilt. The vector tests cover growth through indexing and iterators that remain
 * usable while the container grows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/containers/Map.h"
#include "common/containers/Set.h"
#include "common/containers/Vector.h"
#include "common/text/Concat.h"

namespace {

template <class Container>
auto keys(Container const& c)
{
    // The member type may be const, which std::vector cannot store; decay_t removes that.
    std::vector<std::decay_t<decltype(c.begin()->first)>> out;
    for (auto const& entry : c)
        out.push_back(entry.first);
    return out;
}

TEST(Map, VisitsKeysInAscendingOrder)
{
    Common::map<std::string, int> texts;
    // The byte 0xC3 must come last, which holds only if bytes compare as unsigned; as a signed
    // char it would be negative and sort before "B".
    for (char const* k : {"b", "B", "ab", "a", "", "Z", "\xC3"})
        texts[k] = 1;
    EXPECT_EQ((std::vector<std::string>{"", "B", "Z", "a", "ab", "b", "\xC3"}), keys(texts));

    Common::map<unsigned long long, int> numbers;
    // The largest value would come first in a signed comparison, and a comparison as text would
    // put 10 before 2.
    for (unsigned long long k : {300ull, 2ull, 0xFFFFFFFFFFFFFFFFull, 10ull})
        numbers.insert(Common::pair<unsigned long long, int>(k, 0));
    EXPECT_EQ((std::vector<unsigned long long>{2, 10, 300, 0xFFFFFFFFFFFFFFFFull}), keys(numbers));
}

TEST(Map, InsertOfPresentKeyReplacesValueAndReportsFalse)
{
    Common::map<std::string, std::string> m;
    auto first = m.insert(Common::pair<std::string, std::string>("k", "one"));
    EXPECT_TRUE(first.second);
    m.insert(Common::pair<std::string, std::string>("a", "before"));
    m.insert(Common::pair<std::string, std::string>("z", "after"));

    // A present key gets the new value although the answer is false. std::map::insert would keep
    // "one", so code moved between the two maps changes its meaning.
    auto second = m.insert(Common::pair<std::string, std::string>("k", "two"));
    EXPECT_FALSE(second.second);
    EXPECT_TRUE(second.first == first.first); // same entry, same place
    EXPECT_EQ("two", second.first->second);
    EXPECT_EQ(3u, m.size());
    EXPECT_EQ((std::vector<std::string>{"a", "k", "z"}), keys(m));
}

TEST(Map, EmplaceAddsOnlyAnAbsentKey)
{
    Common::map<std::string, std::string> m;
    auto const added = m.emplace("k", "one");
    EXPECT_TRUE(added.second);
    EXPECT_EQ("one", added.first->second);
    // Unlike insert, emplace leaves the present value alone and answers the entry that blocked it.
    auto const kept = m.emplace("k", "two");
    EXPECT_FALSE(kept.second);
    EXPECT_TRUE(kept.first == added.first);
    EXPECT_EQ("one", m["k"]);
    EXPECT_EQ(1u, m.size());
}

TEST(Map, IndexAddsDefaultOnlyForAbsentKey)
{
    Common::map<unsigned short, std::string> m;
    m[5] = "five";
    // Even a mere read through the index operator adds the key, which is why the size is 2
    // afterwards. A look-up that must not change the map needs find.
    EXPECT_EQ("", m[3]);
    EXPECT_EQ(2u, m.size());
    EXPECT_EQ((std::vector<unsigned short>{3, 5}), keys(m));
    EXPECT_EQ("five", m[5]);
    EXPECT_EQ(2u, m.size());
}

TEST(Map, FindEraseAndReinsert)
{
    Common::map<int, int> m;
    Common::map<int, int> const& readOnly = m;
    EXPECT_TRUE(readOnly.find(4) == readOnly.end());
    EXPECT_EQ(0, readOnly.find(4)->second); // end position reads a default value
    m.insert(Common::pair<int, int>(4, 40));
    m.insert(Common::pair<int, int>(2, 20));
    m.insert(Common::pair<int, int>(6, 60));
    EXPECT_EQ(40, readOnly.find(4)->second);

    m.erase(4);
    EXPECT_TRUE(m.find(4) == m.end());
    EXPECT_EQ(2u, m.size());
    // Erasing an absent key changes nothing.
    m.erase(99);
    EXPECT_EQ(2u, m.size());
    m[4] = 41;
    EXPECT_EQ((std::vector<int>{2, 4, 6}), keys(m));

    // Erasing by position answers the following entry: of 2, 4, 6 the 2 goes and 4 is next. With
    // the end position there is nothing to remove and the end comes back.
    auto next = m.erase(m.find(2));
    EXPECT_EQ(4, next->first);
    EXPECT_TRUE(m.erase(m.end()) == m.end());
    EXPECT_EQ(2u, m.size());
}

TEST(Map, TextKeysAreFoundByLiteralsAndViewsAsByTexts)
{
    // Keys past the short-text length, prefixes of each other and bytes above
    // 127: a literal or a view finds exactly the entry a text finds.
    Common::map<std::string, int> m;
    char const* const stored[] = {"ATTR_NAME_OFFSET", "ATTR_NAME_OFFSET_X", "ATTR_NAME_OFFSE", "\xC3\xA9t\xC3\xA9", ""};
    for (int i = 0; i < 5; ++i)
        m[stored[i]] = i;
    Common::map<std::string, int> const& readOnly = m;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(i, readOnly.find(stored[i])->second) << stored[i];
        EXPECT_EQ(i, readOnly.find(std::string_view(stored[i]))->second) << stored[i];
        EXPECT_TRUE(readOnly.find(stored[i]) == readOnly.find(std::string(stored[i])));
    }
    // The near misses are one character longer than a stored key, a shorter prefix, the first byte
    // alone of a longer key, and a different case.
    for (char const* absent : {"ATTR_NAME_OFFSET_", "ATTR_NAME", "\xC3", "attr_name_offset"})
        EXPECT_TRUE(readOnly.find(absent) == readOnly.end()) << absent;
    // On a map that is not const, a position found through a literal still gives write access to
    // the stored value.
    m.find("ATTR_NAME_OFFSET")->second = 7;
    EXPECT_EQ(7, m["ATTR_NAME_OFFSET"]);
    EXPECT_EQ(5u, m.size());
}

TEST(Map, TextOrderAndEqualityAreUnsignedBytesThenLength)
{
    // The word-at-a-time comparisons against the byte-wise ones: texts of 0 to
    // 19 bytes (whole words and tails) differing at every place, by a byte
    // above 127 against one below, or only in length.
    std::vector<std::string> texts;
    // The lengths 0 to 19 add up to 190 places. With five replacements at each place and 20
    // unchanged texts that makes 970 texts, so the pair loops below run 940,900 times; longer
    // texts raise this quickly.
    for (std::size_t length = 0; length < 20; ++length) {
        std::string base(length, 'A');
        texts.push_back(base);
        for (std::size_t at = 0; at < length; ++at) {
            // Against the base 'A' (0x41), 0x01 is smaller and the others larger. 0x7F and 0x80
            // sit on either side of the sign bit, so a signed comparison would order them the
            // wrong way round.
            for (char replacement : {'\x01', 'B', '\x7F', '\x80', '\xFF'}) {
                std::string changed = base;
                changed[at] = replacement;
                texts.push_back(changed);
            }
        }
    }
    Common::less<std::string> const before;
    for (std::string const& a : texts)
        for (std::string const& b : texts) {
            // string_view serves as the reference: it compares as unsigned bytes and then by
            // length. ASSERT ends the test at the first mismatch instead of reporting a flood of
            // them.
            ASSERT_EQ(std::string_view(a) < std::string_view(b), before(a, b)) << a << " / " << b;
            ASSERT_EQ(a == b, Common::SameText(a, b)) << a << " / " << b;
        }
}

TEST(Map, InsertOrAssignByLiteralMakesAKeyOnlyForANewEntry)
{
    // The same keys as a text or as a literal: same answers, same entries, and
    // a present entry keeps its place and key object.
    Common::map<std::string, std::string> byText;
    Common::map<std::string, std::string> byLiteral;
    // The last two keys repeat earlier ones, so four calls add an entry and two replace one.
    char const* const given[] = {"ATTR_NAME_OFFSET", "ATTR_NAME_OFFSE", "ATTR_NAME_OFFSET_X", "", "ATTR_NAME_OFFSET", ""};
    // Holds the addresses of the key objects inside byLiteral. They stay usable only because later
    // insertions do not move existing entries.
    std::vector<std::string const*> firstKeys;
    for (std::size_t i = 0; i < std::size(given); ++i) {
        std::string const value = Common::Concat({"v", std::to_string(i)});
        auto const text = byText.insert_or_assign(std::string(given[i]), value);
        auto const literal = byLiteral.insert_or_assign(given[i], value);
        EXPECT_EQ(text.second, literal.second) << given[i];
        EXPECT_EQ(value, literal.first->second) << given[i];
        if (literal.second) {
            firstKeys.push_back(&literal.first->first);
        } else {
            EXPECT_TRUE(std::find(firstKeys.begin(), firstKeys.end(), &literal.first->first) != firstKeys.end())
                << "a replaced entry keeps its key object: " << given[i];
        }
        // Assigning the same value again through a view must find the entry just written; a second
        // entry would show up in the key comparison after the loop.
        byLiteral.insert_or_assign(std::string_view(given[i]), value);
    }
    EXPECT_EQ(keys(byText), keys(byLiteral));
    EXPECT_EQ((std::vector<std::string>{"", "ATTR_NAME_OFFSE", "ATTR_NAME_OFFSET", "ATTR_NAME_OFFSET_X"}), keys(byLiteral));
    for (auto const& entry : byText)
        EXPECT_EQ(entry.second, byLiteral.find(entry.first)->second) << entry.first;
}

TEST(Map, CopyAssignAndClear)
{
    Common::map<std::string, int> m;
    m["a"] = 1;
    m["b"] = 2;
    Common::map<std::string, int> copy(m);
    copy["a"] = 10;
    copy.erase("b");
    EXPECT_EQ(1, m["a"]);
    EXPECT_EQ(2u, m.size());
    EXPECT_TRUE(copy.find("b") == copy.end());

    Common::map<std::string, int>& alias = m;
    m = alias;
    EXPECT_EQ(2u, m.size());

    // This end position is taken before clear() and must still equal the end of the emptied map.
    auto end = m.end();
    m.clear();
    EXPECT_EQ(0u, m.size());
    EXPECT_TRUE(m.begin() == m.end());
    EXPECT_TRUE(end == m.end());
    m = Common::map<std::string, int>();
    EXPECT_TRUE(m.empty());
    EXPECT_EQ("", m.toString());
}

TEST(Map, CopyAssignOverEntriesMakesAnEqualMapAndKeepsSharedEntries)
{
    using Texts = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        char const* what;
        // The entries of after have to be listed in ascending key order, because they are compared
        // directly with what iterating the target gives.
        Texts before;
        Texts after;
    };
    std::vector<Case> const cases = {
        {"into empty", {}, {{"ATTR_NAME_A_LONG_KEY", "1"}, {"b", "2"}}},
        {"to empty", {{"a", "1"}, {"b", "2"}}, {}},
        {"same keys", {{"a", "1"}, {"b_key_past_the_short_length", "2"}}, {{"a", "x"}, {"b_key_past_the_short_length", "y"}}},
        {"interleaved", {{"a", "1"}, {"c", "3"}, {"e", "5"}}, {{"b", "x"}, {"c", "y"}, {"d", "z"}, {"f", "w"}}},
        {"fewer and more", {{"b", "1"}, {"d", "2"}, {"f", "3"}, {"h", "4"}}, {{"a", "x"}, {"d", "y"}, {"z", "w"}}},
    };
    for (Case const& c : cases) {
        Common::map<std::string, std::string> target;
        Common::map<std::string, std::string> source;
        for (auto const& [k, v] : c.before)
            target.emplace(k, v);
        for (auto const& [k, v] : c.after)
            source.emplace(k, v);
        // Positions in the target whose keys also occur in the source, collected before the
        // assignment. In the "interleaved" case that is only "c".
        std::vector<std::pair<std::string, decltype(target.begin())>> kept;
        for (auto it = target.begin(); it != target.end(); ++it)
            if (source.find(it->first) != source.end())
                kept.emplace_back(it->first, it);

        // Assignment must write the new values into entries with shared keys. Clearing the target
        // and filling it anew would give equal contents but leave the positions in kept dangling.
        target = source;
        Texts got;
        for (auto const& entry : target)
            got.emplace_back(entry.first, entry.second);
        EXPECT_EQ(got, c.after) << c.what;
        for (auto const& [key, position] : kept) {
            EXPECT_EQ(position->first, key) << c.what;
            EXPECT_EQ(position->second, source.find(key)->second) << c.what << ": a kept entry holds the new value";
        }
        EXPECT_EQ(source.size(), c.after.size()) << c.what << ": the source is left as it was";
    }

    // An order that holds two spellings for one key: the copy takes the
    // source's spelling, not the one it held.
    struct IgnoringCase {
        // tolower is defined only for values of unsigned char and EOF, so a char that may be
        // negative is cast first.
        bool operator()(std::string const& a, std::string const& b) const
        {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
            });
        }
    };
    Common::map<std::string, int, IgnoringCase> lower;
    Common::map<std::string, int, IgnoringCase> upper;
    lower.emplace("key", 1);
    upper.emplace("KEY", 2);
    // Under this order "key" and "KEY" are the same key, so the held entry matches the source's.
    // Replacing only its value would leave the old spelling in place.
    lower = upper;
    ASSERT_EQ(lower.size(), 1u);
    EXPECT_EQ(lower.begin()->first, "KEY");
    EXPECT_EQ(lower.begin()->second, 2);
}

TEST(Set, UniqueElementsInAscendingOrder)
{
    Common::set<std::string> s;
    EXPECT_TRUE(s.insert("b").second);
    EXPECT_TRUE(s.insert("a").second);
    // A second insertion of an element adds nothing and answers the one already held.
    auto again = s.insert("b");
    EXPECT_FALSE(again.second);
    EXPECT_EQ("b", *again.first);
    EXPECT_EQ(2u, s.size());
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), std::vector<std::string>(s.begin(), s.end()));
    EXPECT_TRUE(s.find("A") == s.end());
    EXPECT_TRUE(s.find("a") == s.begin());
    // Reading the end position of a set gives a default element, here an empty text.
    EXPECT_EQ("", *s.end());
}

TEST(Vector, PushBackAndIndexInOrder)
{
    Common::vector<std::string> v;
    v.push_back("zero");
    v.push_back("one");
    EXPECT_EQ(2u, v.size());
    EXPECT_EQ("zero", v[0]);
    EXPECT_EQ("one", v[1]);
    EXPECT_EQ((std::vector<std::string>{"zero", "one"}), std::vector<std::string>(v.begin(), v.end()));
}

TEST(Vector, ElementWrittenAfterAGapIsNeverOverwritten)
{
    Common::vector<int> v;
    v.push_back(10);
    v.push_back(11);
    // Writing at index 5 of a two-element vector extends it to six. The next push_back must go to
    // index 6, after the highest element in use; continuing from the number of pushes would put it
    // at 2 and later reach the 15.
    v[5] = 15;
    EXPECT_EQ(6u, v.size()); // indices 2..4 hold defaults
    v.push_back(16);
    v.push_back(17);
    v.push_back(18);
    EXPECT_EQ((std::vector<int>{10, 11, 0, 0, 0, 15, 16, 17, 18}), std::vector<int>(v.begin(), v.end()));

    Common::vector<int> const& readOnly = v;
    // Through a const vector an index past the end reads a default and does not grow the vector,
    // so the size stays 9.
    EXPECT_EQ(0, readOnly[100]);
    EXPECT_EQ(9u, v.size());
}

TEST(Vector, ReferencesSurviveGrowth)
{
    Common::vector<std::string> v;
    v.push_back("first");
    // The reference must survive 1000 appended elements and a jump to index 5000. std::vector may
    // move its elements when it grows, which would leave such a reference dangling.
    std::string& first = v[0];
    for (int i = 0; i < 1000; ++i)
        v.push_back(std::to_string(i));
    v[5000] = "far";
    EXPECT_EQ("first", first);
}

TEST(Vector, IteratorStopsAtEndAndGrowsOnDereference)
{
    Common::vector<int> v;
    v.push_back(1);
    auto it = v.end();
    // Stepping forward from the end stays at the end.
    ++it;
    EXPECT_TRUE(it == v.end());
    // Dereferencing the end of a writable vector creates the element there: index 1 comes into
    // being with the value 0, and the size goes from 1 to 2.
    EXPECT_EQ(0, *it);
    EXPECT_EQ(2u, v.size());

    Common::VectorIterator<int> unbound;
    // An iterator bound to no vector is unequal even to itself, so a loop waiting for two such
    // iterators to meet would not stop.
    EXPECT_FALSE(unbound == unbound);
    EXPECT_FALSE(unbound == v.end());

    // The iterator is taken while the vector holds 1, 0. After the 3 is added two steps reach
    // index 2, so the end is judged by the current size and not by the size when the iterator was
    // made.
    auto stale = v.begin();
    v.push_back(3);
    ++stale;
    ++stale;
    EXPECT_EQ(3, *stale);
}

TEST(Vector, PointersAreNotOwned)
{
    int target = 7;
    {
        // Destroying the vector must leave the pointed-to object alone; target is a local
        // variable, so deleting it would be invalid.
        Common::vector<int*> v;
        v.push_back(&target);
    }
    EXPECT_EQ(7, target);
}

} // namespace
