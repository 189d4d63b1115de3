/*
 * Pins down how Common::Any holds, prints, compares, copies and moves values. Small kinds whose
 * move cannot throw sit inside the Any, others on the heap, and both must behave alike from
 * outside. Copies of a heap value share it until one is accessed mutably, so several tests watch
 * addresses, use counts or the number of live objects. The helper types supply what the tests
 * need: empty or custom text, a narrowed equality, copies that throw on demand, and a move that
 * may throw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <string>
#include <vector>

#include "common/containers/Any.h"
#include "common/containers/List.h"
#include "common/containers/Map.h"
#include "common/containers/Pair.h"
#include "common/containers/SharedPtr.h"

namespace {

// Stand-ins for the attribute value and the operation result of the device
// model: convertible values whose text is empty.
struct Attr : Common::Convertible {
    Attr() = default;
    explicit Attr(Common::Any v) : value(std::move(v)) {}
    // Goes back through Any's own equality, so lists, maps and pairs of Attr compare the nested
    // values by Any's rules, including the held type: an int 1 and an unsigned 2 differ.
    bool operator==(Attr const& other) const { return value == other.value; }
    Common::Any value;
};

struct Result : Common::Convertible {
    Result() = default;
    Result(bool success, std::string text) : ok(success), detail(std::move(text)) {}
    // `detail` is left out on purpose of the comparison: two results with different texts are
    // equal when both succeeded or both failed.
    bool operator==(Result const& other) const { return ok == other.ok; }
    bool ok = false;
    std::string detail;
};

// Used just as a pointer target; no Command object is created.
struct Command {};

// Builds a list with one Attr per text, each holding a std::string and not a char pointer, so the
// elements compare by content.
Common::list<Attr> attrs(std::initializer_list<char const*> texts)
{
    Common::list<Attr> l;
    for (char const* t : texts)
        l.push_back(Attr(Common::Any(std::string(t))));
    return l;
}

TEST(Any, TextForms)
{
    char buffer[] = "mutable";
    char* nullText = nullptr;
    // An address made from a number, which must not be dereferenced. Any prints a pointer of this
    // kind as its decimal address, hence "1234".
    Command* command = reinterpret_cast<Command*>(std::uintptr_t{1234});
    Common::map<std::string, Attr> nested;
    nested["k"] = Attr(Common::Any(1));

    struct Case {
        Common::Any value;
        std::string text;
    };
    // A list's text is its elements' texts joined by single spaces. Attr's own text is empty, so
    // three elements leave just the two separators, and one element leaves nothing. Numbers print
    // as digits, even an unsigned char (65, not "A"), and reals with six decimals, keeping the
    // sign of a value that rounds to zero. A non-null shared pointer prints "object"; null
    // pointers print as empty text.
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
    // The largest double is about 1.8e308 and so has 309 digits before the point; the point and
    // six decimals add 7.
    EXPECT_EQ(309u + 7u, huge.size());
    EXPECT_EQ("179769313486231570", huge.substr(0, 18));
}

TEST(Any, TypeIsTheHeldTypeOrVoid)
{
    EXPECT_TRUE(Common::Any().type() == typeid(void));
    EXPECT_TRUE(Common::Any(static_cast<unsigned short>(1)).type() == typeid(unsigned short));
    // A string literal decays to a pointer, so Any holds char const* here and not std::string.
    EXPECT_TRUE(Common::Any("x").type() == typeid(char const*));
    EXPECT_TRUE(Common::Any(attrs({})).type() == typeid(Common::list<Attr>));
}

TEST(Any, EqualityRules)
{
    char const* text = "same";
    // Same characters at another address. Held char pointers compare by address, so this one must
    // differ from `text`, while held std::string values compare by content.
    std::string copyOfText = text;
    auto tree = Common::shared_ptr<Attr>(new Attr);
    double const nan = std::nan("");

    struct Case {
        Common::Any left, right;
        bool equal;
    };
    // Values of different held types are unequal, even 5 as unsigned short and as unsigned int.
    // Reals follow neither plain == nor a byte comparison: NaN equals NaN, and 0.0 equals -0.0.
    // Lists ignore order but not content: each element of {a, a} occurs in {a, b}, so looking from
    // one side alone would call them equal, which is why that pair appears in both directions.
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
        EXPECT_EQ(!c.equal, c.left != c.right);
    }

    Common::Any empty;
    EXPECT_TRUE(empty == empty);
}

TEST(Any, ResultListsCompareBySuccessCounts)
{
    // Gives each result its index as detail text, so outcomes in another order also carry other
    // texts; the equal cases show that neither order nor text counts.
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
    // One success among two results on each side, at different places: equal.
    EXPECT_TRUE(results({false, true}) == results({true, false}));
    EXPECT_FALSE(results({true}) == results({true, true}));
}

TEST(Any, MapsComparedKeyByKey)
{
    Common::map<std::string, Attr> a, b;
    a["x"] = Attr(Common::Any(1));
    a["y"] = Attr(Common::Any(std::string("v")));
    b["y"] = Attr(Common::Any(std::string("v")));
    b["x"] = Attr(Common::Any(1));
    EXPECT_TRUE(Common::Any(a) == Common::Any(b));
    // Same keys as in `a`, but "x" now differs in both type and value.
    b["x"] = Attr(Common::Any(2u));
    EXPECT_FALSE(Common::Any(a) == Common::Any(b));
    // Leaves both maps with two entries and the same values, now with 1 under "z" and not under
    // "x", so a comparison of sizes and values alone would not notice.
    b.erase("x");
    b["z"] = Attr(Common::Any(1));
    EXPECT_FALSE(Common::Any(a) == Common::Any(b));

    using Named = Common::pair<std::string, Attr>;
    EXPECT_TRUE(Common::Any(Named("n", Attr(Common::Any(1)))) == Common::Any(Named("n", Attr(Common::Any(1)))));
    EXPECT_FALSE(Common::Any(Named("n", Attr(Common::Any(1)))) == Common::Any(Named("m", Attr(Common::Any(1)))));
}

// A request for another type gives that type's default value (0, empty text, null pointer, empty
// list) and converts nothing, not even unsigned short to unsigned int. A caller can't tell a held
// 0 from a mismatch by the result.
TEST(Any, GetAsOnlyForTheExactType)
{
    Common::Any shortFive(static_cast<unsigned short>(5));
    EXPECT_EQ(5, shortFive.getAs<unsigned short>());
    EXPECT_EQ(0u, shortFive.getAs<unsigned int>());
    EXPECT_EQ("", shortFive.getAs<std::string>());
    EXPECT_EQ(nullptr, shortFive.getAs<char const*>());
    EXPECT_FALSE(shortFive.getAs<Common::shared_ptr<Attr>>());
    EXPECT_EQ(0u, Common::Any().getAs<Common::list<Attr>>().size());

    Common::Any list(attrs({"a", "b"}));
    auto copy = list.getAs<Common::list<Attr>>();
    // Appending to the returned list must not reach the held one, which still has two elements.
    copy.push_back(Attr());
    EXPECT_EQ(2u, list.getAs<Common::list<Attr>>().size());
}

TEST(Any, CopiesCloneValuesAndShareTrees)
{
    auto tree = Common::shared_ptr<Attr>(new Attr);
    Common::Any holder(tree);
    // One count for `tree` and one for the pointer in `holder`. Copying the Any adds a third: the
    // pointer is copied, the Attr behind it is not.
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
    // Self-assignment through a reference: the held list must not be destroyed before it has been
    // read.
    list = alias;
    EXPECT_EQ(1u, list.getAs<Common::list<Attr>>().size());

    // Assigning a value that lives inside the held value.
    Common::Any nestedHolder(Common::pair<std::string, Attr>("n", Attr(Common::Any(7))));
    nestedHolder = nestedHolder.getAs<Common::pair<std::string, Attr>>().second.value;
    EXPECT_EQ("7", nestedHolder.toString());

    // Emptying one holder and giving the other an int must each release their pointer, which
    // leaves `tree` as the sole owner.
    holder = Common::Any();
    copy = 3;
    EXPECT_EQ(1, tree.use_count());
    EXPECT_EQ("3", copy.toString());
}

} // namespace

namespace {

// A value too large to be held inline, with a text and an equality of its own.
struct Wide : Common::Convertible {
    Wide() = default;
    explicit Wide(std::string n) : name(std::move(n)) {}
    // Any's text comes from this override, where Attr, which has none, gives empty text.
    std::string toString() const override { return name; }
    bool operator==(Wide const& other) const { return name == other.name; }
    std::string name;
    // The size is what puts Wide on the heap. Without it the sharing test would no longer exercise
    // shared values, and a static_assert below would fail.
    char padding[64] = {};
};

// Copies throw while `failing` is set; counts the live objects.
struct Fragile {
    // Shared by all Fragile and FragileWide objects in the program. A test that sets it has to
    // clear it again, or copies in later tests throw.
    static inline bool failing = false;
    static inline int alive = 0;
    explicit Fragile(int v) : value(v) { ++alive; }
    Fragile(Fragile const& other) : value(other.value)
    {
        if (failing)
            throw std::runtime_error("copy refused");
        // Counted after the possible throw: no destructor runs for an object whose constructor
        // threw, so counting earlier would leave `alive` one too high.
        ++alive;
    }
    // Being noexcept lets Any hold this type inline. The moved-from object is still destroyed
    // later, so the new one has to be counted here too.
    Fragile(Fragile&& other) noexcept : value(other.value) { ++alive; }
    ~Fragile() { --alive; }
    bool operator==(Fragile const& other) const { return value == other.value; }
    int value;
};

// A large kind that also refuses copies.
struct FragileWide : Fragile {
    // The implicit copy and move constructors call those of Fragile, so copies refuse and `alive`
    // counts here as well; the padding forces the value onto the heap.
    explicit FragileWide(int v) : Fragile(v) {}
    char padding[64] = {};
};

// Moving may throw: held on the heap however small.
struct ThrowingMove {
    ThrowingMove() = default;
    ThrowingMove(ThrowingMove const&) = default;
    ThrowingMove(ThrowingMove&&) noexcept(false) {}
    // Any two objects are equal, so a second ThrowingMove can't serve as the differing value in
    // the table below; an empty Any takes that place.
    bool operator==(ThrowingMove const&) const { return true; }
};

// Fixes which kinds live inside the Any. The tests below depend on the split: inline values are
// copied at once, heap values are shared first. Moving a ThrowingMove might throw, so it stays on
// the heap despite its size, which lets Any's own move be noexcept for whatever it holds.
static_assert(Common::Any::heldInline<std::string>);
static_assert(Common::Any::heldInline<bool>);
static_assert(Common::Any::heldInline<unsigned long long>);
static_assert(Common::Any::heldInline<double>);
static_assert(Common::Any::heldInline<char const*>);
static_assert(Common::Any::heldInline<Common::shared_ptr<Attr>>);
static_assert(Common::Any::heldInline<Common::list<Attr>>);
static_assert(!Common::Any::heldInline<Wide>);
static_assert(!Common::Any::heldInline<long double>);
static_assert(!Common::Any::heldInline<ThrowingMove>);
static_assert(std::is_nothrow_move_constructible_v<Common::Any>);

TEST(Any, InlineAndHeapKindsCopyMoveAndAssignAlike)
{
    // Ends the test with a use count of 2: this variable and the Any in `cases`. A higher number
    // would mean that some copy made in the loop was not released.
    auto tree = Common::shared_ptr<Attr>(new Attr);
    Common::map<std::string, Attr> nested;
    nested["k"] = Attr(Common::Any(std::string("a text long enough to live on the heap")));

    // `other` must compare unequal to `value`, because the loop assigns one over the other and
    // checks which is held. `text` is the expected text of `value`.
    struct Case {
        char const* kind;
        Common::Any value;
        Common::Any other;
        std::string text;
    };
    Case const cases[] = {
        {"int", Common::Any(-7), Common::Any(8), "-7"},
        {"bool", Common::Any(true), Common::Any(false), "1"},
        {"real", Common::Any(2.5), Common::Any(0.5), "2.500000"},
        {"long double", Common::Any(2.5L), Common::Any(0.5L), "2.500000"},
        {"short text", Common::Any(std::string("ab")), Common::Any(std::string("cd")), "ab"},
        {"long text", Common::Any(std::string(100, 'x')), Common::Any(std::string(100, 'y')), std::string(100, 'x')},
        {"pointer", Common::Any("literal"), Common::Any("other"), "literal"},
        {"shared", Common::Any(tree), Common::Any(Common::shared_ptr<Attr>(new Attr)), "object"},
        {"list", Common::Any(attrs({"a", "b"})), Common::Any(attrs({"c"})), " "},
        {"map", Common::Any(nested), Common::Any(Common::map<std::string, Attr>()), ""},
        {"wide", Common::Any(Wide("w")), Common::Any(Wide("v")), "w"},
        {"throwing move", Common::Any(ThrowingMove()), Common::Any(), ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.kind);
        Common::Any copy(c.value);
        EXPECT_TRUE(copy == c.value);
        EXPECT_FALSE(copy == c.other);
        EXPECT_EQ(c.text, copy.toString());
        EXPECT_TRUE(copy.type() == c.value.type());

        // Moving leaves the source empty and the target equal.
        Common::Any moved(std::move(copy));
        EXPECT_TRUE(copy.empty());
        EXPECT_TRUE(moved == c.value);
        EXPECT_EQ(c.text, moved.toString());

        // Move assignment over a held value, then copy assignment over it.
        Common::Any target(c.other);
        // The target already holds a value, often of the same type, which has to be released
        // before or while the new one moves in.
        target = std::move(moved);
        EXPECT_TRUE(moved.empty());
        EXPECT_TRUE(target == c.value);
        target = c.other;
        EXPECT_TRUE(target == c.other);
        target = c.value;
        EXPECT_TRUE(target == c.value);

        // Self-assignment, copy and move, keeps the value.
        Common::Any& alias = target;
        target = alias;
        EXPECT_TRUE(target == c.value);
        // Moving normally empties the source. Here source and target are the same object, so
        // without a self check the value would be lost.
        target = std::move(alias);
        EXPECT_TRUE(target == c.value);

        // A moved-from Any is usable: it takes a value and compares empty.
        EXPECT_TRUE(moved == Common::Any());
        moved = c.value;
        EXPECT_TRUE(moved == c.value);
        EXPECT_FALSE(moved == Common::Any());
    }
    // Every copy of the tree made above is gone with its holder.
    EXPECT_EQ(2, tree.use_count());
}

TEST(Any, TakeAndGetIfReachTheHeldValue)
{
    // Forty characters exceed the small-string buffer of the common standard libraries, so the
    // text lives on the heap and a move can hand over its address. A short string sits inside the
    // object and would get a new address even when moved.
    std::string text(40, 't');
    char const* const buffer = text.data();
    Common::Any held;
    held.take(std::move(text));
    // The long text's buffer was taken over, not copied.
    ASSERT_NE(nullptr, held.getIf<std::string>());
    EXPECT_EQ(buffer, held.getIf<std::string>()->data());
    EXPECT_EQ(nullptr, held.getIf<int>());

    // The non-const getIf points at the held value itself, so the append changes it: 40 + 1
    // characters.
    held.getIf<std::string>()->append("!");
    EXPECT_EQ(41u, held.getAs<std::string>().size());
    // Taken over a held value, the same.
    std::string next(50, 'u');
    char const* const nextBuffer = next.data();
    held.take(std::move(next));
    EXPECT_EQ(nextBuffer, held.getIf<std::string>()->data());

    // A value taken from inside the value held here.
    Common::Any nested(Common::pair<std::string, Attr>("n", Attr(Common::Any(std::string(30, 'n')))));
    // The source is part of the value being replaced. It has to be moved out before the old pair
    // is destroyed, or the assignment would read freed memory.
    nested = std::move(nested.getIf<Common::pair<std::string, Attr>>()->second.value);
    EXPECT_EQ(std::string(30, 'n'), nested.toString());
    Common::Any list(attrs({"inner"}));
    // The same hazard for take: the list owns the element that replaces it, and the held type
    // changes from list to Attr.
    list.take(std::move(*list.getIf<Common::list<Attr>>()->begin()));
    ASSERT_NE(nullptr, list.getIf<Attr>());
    EXPECT_EQ("inner", list.getIf<Attr>()->value.toString());

    // The heap counterpart of the calls above, one Wide replacing another.
    Common::Any wide(Wide("first"));
    wide.take(Wide("second"));
    EXPECT_EQ("second", wide.getIf<Wide>()->name);
}

TEST(Any, ThrowingCopyLeavesTheTargetUnchanged)
{
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "heap" : "inline");
        {
            // Both values are built while copying still works. `source` holds the object under
            // test; `target` holds a plain text whose survival shows that a failed assignment
            // changed nothing.
            Common::Any source = wide ? Common::Any(FragileWide(1)) : Common::Any(Fragile(1));
            Common::Any target(std::string("kept"));
            Fragile::failing = true;
            if (wide) {
                // A copy shares the heap value: the copy is made, and may
                // fail, only when one of them is given mutable access.
                Common::Any shared(source);
                // `source` and `shared` hold one object between them; copying the Any did not copy
                // the value, or it would have thrown here.
                EXPECT_EQ(1, Fragile::alive);
                // Mutable access needs an unshared value, so the copy is attempted now and throws.
                // `shared` keeps the common value, as the next line shows.
                EXPECT_THROW(shared.getIf<FragileWide>(), std::runtime_error);
                EXPECT_TRUE(shared == source);
                // Assigning a plain value copies it even from a temporary, so this throws; take is
                // the call that moves a value in.
                EXPECT_THROW(target = FragileWide(2), std::runtime_error);
            } else {
                // An inline value has nothing to share, so the copy happens during the assignment
                // itself and fails right there.
                EXPECT_THROW(target = source, std::runtime_error);
                EXPECT_THROW(Common::Any{source}, std::runtime_error);
                EXPECT_THROW(target = Fragile(2), std::runtime_error);
            }
            Fragile::failing = false;
            EXPECT_EQ("kept", target.toString());
            // Moving never copies.
            Fragile::failing = true;
            target = std::move(source);
            Fragile::failing = false;
            EXPECT_TRUE(source.empty());
            EXPECT_EQ(1, wide ? target.getIf<FragileWide>()->value : target.getIf<Fragile>()->value);
        }
        // Both Anys are gone by now. Anything above zero would be a leaked value, anything below a
        // double destruction.
        EXPECT_EQ(0, Fragile::alive);
    }
}

// Copies of a heap-held value share it until one is written through: the
// writer gets its own copy first, and a value written through (whose
// pointer may still be held) is never shared again.
TEST(Any, CopiesShareAHeapValueUntilOneIsWritten)
{
    static_assert(!Common::Any::heldInline<Wide>);
    Common::Any first(Wide("one"));
    Common::Any second(first);
    // Reading goes through const references because the choice of getIf overload matters: the
    // const one leaves the value shared, while the non-const one would give `first` its own copy
    // and the addresses would differ at once.
    Common::Any const& firstRead = first;
    Common::Any const& secondRead = second;
    EXPECT_EQ(firstRead.getIf<Wide>(), secondRead.getIf<Wide>());
    EXPECT_TRUE(first == second);

    // Separates `second` from `first`: it gets its own copy, and `written` points into that copy.
    Wide* const written = second.getIf<Wide>();
    ASSERT_NE(nullptr, written);
    EXPECT_NE(firstRead.getIf<Wide>(), written);
    written->name = "two";
    EXPECT_EQ("one", first.toString());
    EXPECT_EQ("two", second.toString());
    EXPECT_FALSE(first == second);

    // Copied after the write: its own value, untouched by later writes
    // through the pointer kept above.
    Common::Any third(second);
    // Had `third` shared the value of `second`, this write through the old pointer would change
    // both. So `second`, once accessed mutably, must be copied in full.
    written->name = "three";
    EXPECT_EQ("two", third.toString());
    EXPECT_EQ("three", second.toString());

    // The last holder of a shared value frees it (the sanitizer builds
    // check that nothing is freed twice or left behind).
    Common::Any fourth(first);
    first = Common::Any();
    EXPECT_EQ("one", fourth.toString());
    // A baseline, so the checks below count just the objects made in this block.
    int const before = Fragile::alive;
    {
        Common::Any held(FragileWide(5));
        // Four Anys now hold one object. Clearing `held` and dropping one copy leaves two holders,
        // so the count stays at one above the baseline until the block ends.
        std::vector<Common::Any> copies(3, held);
        EXPECT_EQ(before + 1, Fragile::alive);
        held = Common::Any();
        copies.pop_back();
        EXPECT_EQ(before + 1, Fragile::alive);
    }
    EXPECT_EQ(before, Fragile::alive);
}

} // namespace
