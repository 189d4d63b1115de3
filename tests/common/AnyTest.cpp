/*
 * Checks a container that holds one value of any type: its text, its reported type, its equality,
 * typed access and copying. Values go in through the constructor and are observed through
 * toString, type, the comparison operators and getAs. The two small structs supply the element
 * comparisons that lists, maps and pairs of them rely on. One of them holds such a container
 * itself, so comparing nested values comes back to the same equality rules.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/Any.h"
#include "common/List.h"
#include "common/Map.h"
#include "common/Pair.h"
#include "common/SharedPtr.h"

namespace {

// Stand-ins for the attribute value and the operation result of the device
// model: convertible values whose text is empty.
struct Attr : Common::Convertible {
    Attr() = default;
    explicit Attr(Common::Any v) : value(std::move(v)) {}
    // Delegates to the equality of the held values, so their types count too: an Attr holding 1
    // and one holding 1u are different.
    bool operator==(Attr const& other) const { return value == other.value; }
    Common::Any value;
};

struct Result : Common::Convertible {
    Result() = default;
    Result(bool success, std::string text) : ok(success), detail(std::move(text)) {}
    // Only the outcome takes part; the detail text is ignored. Two results with different texts
    // are equal if both succeeded or both failed.
    bool operator==(Result const& other) const { return ok == other.ok; }
    bool ok = false;
    std::string detail;
};

struct Command {};

Common::list<Attr> attrs(std::initializer_list<char const*> texts)
{
    // Each text is stored as a std::string on purpose. Held char pointers compare by address,
    // which would make lists with equal texts differ.
    Common::list<Attr> l;
    for (char const* t : texts)
        l.push_back(Attr(Common::Any(std::string(t))));
    return l;
}

TEST(Any, TextForms)
{
    char buffer[] = "mutable";
    char* nullText = nullptr;
    // A made-up address that must never be followed. It is only printed, and an object pointer
    // prints as its address in decimal.
    Command* command = reinterpret_cast<Command*>(std::uintptr_t{1234});
    Common::map<std::string, Attr> nested;
    nested["k"] = Attr(Common::Any(1));

    struct Case {
        Common::Any value;
        std::string text;
    };
    // Doubles always show six decimals, so -0.0000004 rounds to zero but keeps its sign. A list
    // joins its elements' texts with single spaces; the text of an Attr is empty, so three
    // elements leave just two spaces and one element leaves nothing. A shared pointer prints
    // "object" or, when null, nothing.
    Case const cases[] = {
        {Common::Any(), ""},
        {Common::Any(-5), "-5"},
        {Common::Any(std::numeric_limits<int>::min()), "-2147483648"},
        {Common::Any(static_cast<unsigned char>(65)), "65"},
        {Common::Any(static_cast<unsigned short>(65535)), "65535"},
        {Common::Any(4294967295u), "4294967295"},
        {Common::Any(18446744073709551615ul), "18446744073709551615"},
        {Common::Any(0ull), "0"},
        {Common::Any(18446744073709551615ull), "18446744073709551615"},
        {Common::Any(2.0), "2.000000"},
        {Common::Any(1.5), "1.500000"},
        {Common::Any(-0.0000004), "-0.000000"},
        {Common::Any(std::string("text")), "text"},
        {Common::Any(std::string()), ""},
        {Common::Any("literal"), "literal"},
        {Common::Any(static_cast<char*>(buffer)), "mutable"},
        {Common::Any(nullText), ""},
        {Common::Any(static_cast<char const*>(nullptr)), ""},
        {Common::Any(command), "1234"},
        {Common::Any(nested), ""},
        {Common::Any(Common::pair<std::string, Attr>("n", Attr(Common::Any(1)))), ""},
        {Common::Any(attrs({"a", "b", "c"})), "  "},
        {Common::Any(attrs({"a"})), ""},
        {Common::Any(Common::list<Attr>()), ""},
        {Common::Any(Common::list<Result>(Common::list<Result>())), ""},
        {Common::Any(Common::shared_ptr<Attr>(new Attr)), "object"},
        {Common::Any(Common::shared_ptr<Attr>()), ""},
    };
    for (auto const& c : cases)
        EXPECT_EQ(c.text, c.value.toString()) << c.value.type().name();

    // Every digit of the largest double, then ".000000": nothing is cut short.
    std::string huge = Common::Any(std::numeric_limits<double>::max()).toString();
    // The integer part has 309 digits, and the point with six zeros adds 7 more, 316 in all. A
    // fixed buffer of ordinary size would cut this.
    EXPECT_EQ(309u + 7u, huge.size());
    EXPECT_EQ("179769313486231570", huge.substr(0, 18));
}

TEST(Any, TypeIsTheHeldTypeOrVoid)
{
    EXPECT_TRUE(Common::Any().type() == typeid(void));
    EXPECT_TRUE(Common::Any(static_cast<unsigned short>(1)).type() == typeid(unsigned short));
    // A string literal is held as a pointer to its characters, not as an array or a std::string,
    // so getAs has to ask for char const*.
    EXPECT_TRUE(Common::Any("x").type() == typeid(char const*));
    EXPECT_TRUE(Common::Any(attrs({})).type() == typeid(Common::list<Attr>));
}

TEST(Any, EqualityRules)
{
    char const* text = "same";
    // The same characters at another address, used to show that held char pointers are compared as
    // pointers and not by their text.
    std::string copyOfText = text;
    auto tree = Common::shared_ptr<Attr>(new Attr);
    double const nan = std::nan("");

    struct Case {
        Common::Any left, right;
        bool equal;
    };
    // Both values must have the same type first, so 5 as unsigned short is not 5u. Two NaNs count
    // as equal, unlike with the built-in operator. Lists ignore order but respect repeats: {a, a}
    // against {a, b} is tried both ways round, since each element of the first also occurs in the
    // second and a one-sided search would call them equal.
    Case const cases[] = {
        {Common::Any(), Common::Any(), true},
        {Common::Any(), Common::Any(0), false},
        {Common::Any(0), Common::Any(), false},
        {Common::Any(5), Common::Any(5), true},
        {Common::Any(5), Common::Any(6), false},
        {Common::Any(static_cast<unsigned short>(5)), Common::Any(5u), false},
        {Common::Any(std::string("a")), Common::Any(std::string("a")), true},
        {Common::Any(std::string("a")), Common::Any(std::string("a\0", 2)), false},
        {Common::Any(text), Common::Any(text), true},
        {Common::Any(text), Common::Any(copyOfText.c_str()), false},
        {Common::Any(text), Common::Any(std::string(text)), false},
        {Common::Any(0.0), Common::Any(-0.0), true},
        {Common::Any(nan), Common::Any(nan), true},
        {Common::Any(nan), Common::Any(1.0), false},
        {Common::Any(tree), Common::Any(tree), true},
        {Common::Any(tree), Common::Any(Common::shared_ptr<Attr>(new Attr)), false},
        {Common::Any(attrs({"a", "b"})), Common::Any(attrs({"b", "a"})), true},
        {Common::Any(attrs({"a", "a"})), Common::Any(attrs({"a", "b"})), false},
        {Common::Any(attrs({"a", "b"})), Common::Any(attrs({"a", "a"})), false},
        {Common::Any(attrs({"a"})), Common::Any(attrs({"a", "a"})), false},
        {Common::Any(attrs({})), Common::Any(attrs({})), true},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.equal, c.left == c.right) << c.left.toString() << " / " << c.right.toString();
        // Inequality must be the exact opposite in each row, including those with NaN and empty
        // values.
        EXPECT_EQ(!c.equal, c.left != c.right);
    }

    Common::Any empty;
    EXPECT_TRUE(empty == empty);
}

TEST(Any, ResultListsCompareBySuccessCounts)
{
    // Builds a list whose detail texts are "0", "1" and so on by position, so that reordered
    // outcomes carry different texts and still have to compare equal.
    auto results = [](std::initializer_list<bool> outcomes) {
        Common::list<Result> l;
        int i = 0;
        for (bool ok : outcomes)
            l.push_back(Result(ok, std::to_string(i++)));
        return Common::Any(l);
    };
    EXPECT_TRUE(results({true, true}) == results({true, true}));
    EXPECT_FALSE(results({true, true}) == results({true, false}));
    EXPECT_FALSE(results({true, false}) == results({true, true}));
    // One success and one failure on each side, in a different order: the counts agree, so the
    // lists are equal.
    EXPECT_TRUE(results({false, true}) == results({true, false}));
    EXPECT_FALSE(results({true}) == results({true, true}));
}

TEST(Any, MapsComparedKeyByKey)
{
    // The two maps are filled in opposite order with the same entries; the order of insertion must
    // not matter.
    Common::map<std::string, Attr> a, b;
    a["x"] = Attr(Common::Any(1));
    a["y"] = Attr(Common::Any(std::string("v")));
    b["y"] = Attr(Common::Any(std::string("v")));
    b["x"] = Attr(Common::Any(1));
    EXPECT_TRUE(Common::Any(a) == Common::Any(b));
    b["x"] = Attr(Common::Any(2u));
    EXPECT_FALSE(Common::Any(a) == Common::Any(b));
    // Both maps now have two entries, but b has "z" where a has "x". Equal sizes are not enough:
    // each key must be found in the other map.
    b.erase("x");
    b["z"] = Attr(Common::Any(1));
    EXPECT_FALSE(Common::Any(a) == Common::Any(b));

    using Named = Common::pair<std::string, Attr>;
    EXPECT_TRUE(Common::Any(Named("n", Attr(Common::Any(1)))) == Common::Any(Named("n", Attr(Common::Any(1)))));
    EXPECT_FALSE(Common::Any(Named("n", Attr(Common::Any(1)))) == Common::Any(Named("m", Attr(Common::Any(1)))));
}

TEST(Any, GetAsOnlyForTheExactType)
{
    // A request for any other type gives that type's default value and does not convert or throw.
    // The held 5 therefore reads as 0u for unsigned int, and a caller who must tell a real 0 from
    // a mismatch has to check type() first.
    Common::Any shortFive(static_cast<unsigned short>(5));
    EXPECT_EQ(5, shortFive.getAs<unsigned short>());
    EXPECT_EQ(0u, shortFive.getAs<unsigned int>());
    EXPECT_EQ("", shortFive.getAs<std::string>());
    EXPECT_EQ(nullptr, shortFive.getAs<char const*>());
    EXPECT_FALSE(shortFive.getAs<Common::shared_ptr<Attr>>());
    EXPECT_EQ(0u, Common::Any().getAs<Common::list<Attr>>().size());

    Common::Any list(attrs({"a", "b"}));
    // The list comes out as a copy, so the added element stays outside and the held list keeps its
    // two.
    auto copy = list.getAs<Common::list<Attr>>();
    copy.push_back(Attr());
    EXPECT_EQ(2u, list.getAs<Common::list<Attr>>().size());
}

TEST(Any, CopiesCloneValuesAndShareTrees)
{
    auto tree = Common::shared_ptr<Attr>(new Attr);
    Common::Any holder(tree);
    // One reference belongs to the local pointer and one to the holder. Copying the holder adds a
    // third: the pointer is copied, not the object behind it.
    EXPECT_EQ(2, tree.use_count());
    Common::Any copy(holder);
    EXPECT_EQ(3, tree.use_count());
    EXPECT_TRUE(copy == holder);
    EXPECT_EQ(holder.toString(), copy.toString());

    Common::Any list(attrs({"a"}));
    Common::Any listCopy = list;
    auto inner = listCopy.getAs<Common::list<Attr>>();
    EXPECT_TRUE(list == listCopy);

    Common::Any& alias = list;
    // Self-assignment through a reference: releasing the old value before copying the new one
    // would lose the list, which must keep its one element.
    list = alias;
    EXPECT_EQ(1u, list.getAs<Common::list<Attr>>().size());

    // Assigning a value that lives inside the held value.
    Common::Any nestedHolder(Common::pair<std::string, Attr>("n", Attr(Common::Any(7))));
    nestedHolder = nestedHolder.getAs<Common::pair<std::string, Attr>>().second.value;
    EXPECT_EQ("7", nestedHolder.toString());

    // Replacing a held value releases it. The count falls from 3 to 2 here and to 1 on the next
    // line, where the int 3 also changes the held type.
    holder = Common::Any();
    copy = 3;
    EXPECT_EQ(1, tree.use_count());
    EXPECT_EQ("3", copy.toString());
}

} // namespace
