/*
 * Checks the attribute store, its values and the publisher that writes to it. A store keeps one
 * value for each name, sorted by the bytes of the name, and a value remembers the exact type it
 * was made from, which equality and typed reads respect while text reads format it. The tests send
 * the same data through the copying, moving and by-name forms and expect the same entries. Later
 * ones check buffer reuse, references into held text and the revision number, which callers can
 * compare to learn whether entries may have changed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "common/containers/List.h"
#include "common/containers/Map.h"
#include "core/attributes/AttributePublisher.h"
#include "core/attributes/AttributeSource.h"

namespace AttributeSourceTest {

namespace {

using Core::Attribute;
using Core::AttributeSource;
using Core::AttributeValue;

// Keeps the order of the walk, so comparing the result also checks how the store sorts.
std::vector<std::string> names(AttributeSource const& source)
{
    std::vector<std::string> result;
    for (auto it = source.beginAttribute(); it != source.endAttribute(); ++it) {
        result.push_back(it->first);
    }
    return result;
}

Common::list<AttributeValue> listOf(std::vector<AttributeValue> const& values)
{
    Common::list<AttributeValue> list;
    for (auto const& value : values) {
        list.push_back(value);
    }
    return list;
}

TEST(AttributeSource, KeepsNamesInByteOrderAndReplacesInPlace)
{
    AttributeSource source;
    // Bytes compare as unsigned: "B" (0x42) comes before "a" (0x61) and "\xff" comes last. With
    // signed characters "\xff" would be negative and come first. A prefix such as "a" goes before
    // "ab".
    for (char const* name : {"b", "ab", "\xff", "a", "B"}) {
        source.Receive(Attribute(name, AttributeValue(name)));
    }
    EXPECT_EQ(names(source), (std::vector<std::string>{"B", "a", "ab", "b", "\xff"}));

    source.Receive(Attribute("ab", AttributeValue(7u)));
    EXPECT_EQ(names(source), (std::vector<std::string>{"B", "a", "ab", "b", "\xff"}));
    EXPECT_EQ(source.getValueFor("ab"), "7");
}

TEST(AttributeSource, AbsentNamesAndClearing)
{
    AttributeSource source;
    source.Receive(Attribute("present", AttributeValue("")));
    EXPECT_FALSE(source.hasAttribute("absent"));
    EXPECT_EQ(source.getValueFor("absent"), "");
    // An absent name reads as an empty std::string, just like a stored empty text, so only
    // hasAttribute can tell the two apart.
    EXPECT_EQ(source.getPublicValueFor("absent").value.type(), typeid(std::string));
    EXPECT_TRUE(source.hasAttribute("present")) << "empty values are stored like any other";

    // Clearing a name that is not there is allowed and leaves the other entries alone.
    source.Clear("absent");
    EXPECT_TRUE(source.hasAttribute("present"));
    source.Clear("present");
    EXPECT_FALSE(source.hasAttribute("present"));
}

TEST(AttributeSource, TypedReadsNeverConvert)
{
    AttributeSource source;
    source.Receive(Attribute("n", AttributeValue(static_cast<unsigned short>(5))));
    AttributeValue const value = source.getPublicValueFor("n");
    EXPECT_EQ(value.value.type(), typeid(unsigned short));
    EXPECT_EQ(value.getAs<unsigned short>(), 5);
    // Asking for any type but the stored one gives that type's default, here 0 and "", with no
    // error. Code that does not know the stored type has to read the text form, which gives "5"
    // for the same entry.
    EXPECT_EQ(value.getAs<unsigned int>(), 0u);
    EXPECT_EQ(value.getAs<std::string>(), "");
    EXPECT_EQ(source.getValueFor("n"), "5");
    // Equality takes in the type: both hold 5, but an unsigned short is not equal to an unsigned
    // int.
    EXPECT_FALSE(AttributeValue(static_cast<unsigned short>(5)) == AttributeValue(5u));
}

TEST(AttributeValue, CharacterTextsAreCopiedIntoStrings)
{
    char buffer[] = "abc";
    AttributeValue fromBuffer(buffer);
    AttributeValue assigned;
    assigned = static_cast<char const*>(buffer);
    // Overwritten after both values were made. If either had kept the pointer instead of a copy,
    // it would now read "xbc".
    buffer[0] = 'x';
    EXPECT_EQ(fromBuffer.value.type(), typeid(std::string));
    EXPECT_EQ(fromBuffer.value.toString(), "abc");
    EXPECT_EQ(assigned.value.toString(), "abc");
    EXPECT_TRUE(fromBuffer == AttributeValue(std::string("abc")));
    // A null pointer is accepted and gives a value that reports itself empty, while a default
    // value holds a std::string.
    EXPECT_TRUE(AttributeValue(static_cast<char const*>(nullptr)).value.empty());
    EXPECT_EQ(AttributeValue().value.type(), typeid(std::string));
    EXPECT_EQ(AttributeValue().toString(), "") << "the value's own text form stays empty";
}

TEST(AttributePublisher, PublishDropsEmptyTextsUnlessAsked)
{
    struct Case {
        char const* what;
        AttributeValue value;
        // Whether the value is stored when empty texts are not allowed; with them allowed, each
        // case is stored.
        bool delivered;
    };
    Common::map<std::string, AttributeValue> map;
    map["k"] = AttributeValue("v");
    // More than the empty string is dropped: a map, a pair and a list of one element are too, even
    // with text inside. The number 0 passes, and so does a list of two.
    std::vector<Case> const cases = {
        {"empty text", AttributeValue(""), false},
        {"text", AttributeValue("x"), true},
        {"zero", AttributeValue(0u), true},
        {"nested map", AttributeValue(map), false},
        {"nested pair", AttributeValue(Attribute("k", AttributeValue("v"))), false},
        {"list of one", AttributeValue(listOf({AttributeValue("a")})), false},
        {"list of two", AttributeValue(listOf({AttributeValue("a"), AttributeValue("b")})), true},
    };
    // The three forms decide alike: a copied attribute, a moved one, and a
    // name with a moved value.
    using Form = void (*)(AttributeSource&, AttributeValue const&, bool);
    // The lambdas capture nothing, so they convert to plain function pointers and fit one table.
    std::vector<std::pair<char const*, Form>> const forms = {
        {"copied",
         [](AttributeSource& to, AttributeValue const& v, bool allow) {
             // A const named object can't be moved from, so this form reaches the copying
             // overload, while the temporary in the next form can bind to the moving one.
             Attribute const attribute("name", v);
             Core::AttributePublisher::Publish(to, attribute, allow);
         }},
        {"moved",
         [](AttributeSource& to, AttributeValue const& v, bool allow) {
             Core::AttributePublisher::Publish(to, Attribute("name", v), allow);
         }},
        {"named",
         [](AttributeSource& to, AttributeValue const& v, bool allow) {
             // Publishes a copy, because the table's value is needed again for the other forms and
             // for the allowing run.
             Core::AttributePublisher::Publish(to, "name", AttributeValue(v), allow);
         }},
    };
    for (auto const& [form, publish] : forms) {
        for (Case const& c : cases) {
            AttributeSource dropping;
            // The old entry shows what dropping means: the publish neither replaces it nor clears
            // it. No case value equals "old", so the equality check below is true exactly when the
            // value was delivered.
            dropping.Receive(Attribute("name", AttributeValue("old")));
            publish(dropping, c.value, false);
            EXPECT_EQ(dropping.getPublicValueFor("name") == c.value, c.delivered) << form << ": " << c.what;
            if (!c.delivered) {
                EXPECT_EQ(dropping.getValueFor("name"), "old") << form << ": " << c.what;
            }

            AttributeSource allowing;
            publish(allowing, c.value, true);
            EXPECT_TRUE(allowing.getPublicValueFor("name") == c.value) << form << ": " << c.what;
        }
    }
}

TEST(AttributeSource, MovedAndNamedStoresMatchCopiedOnes)
{
    // Names past the short-text length and prefixes of each other, stored in
    // no order, then some replaced: every form ends with the same entries.
    std::vector<std::pair<std::string, AttributeValue>> const steps = {
        {"ATTR_NAME_OFFSET", AttributeValue(4u)},  {"ATTR_NAME_OFFSET_X", AttributeValue("long value text here")},
        {"ATTR_NAME_OFFSE", AttributeValue("")},   {"a", AttributeValue(1)},
        {"ATTR_NAME_OFFSET", AttributeValue("r")}, {"a", AttributeValue(static_cast<unsigned char>(2))},
        {"\xff", AttributeValue("last")},
    };
    AttributeSource copied;
    AttributeSource moved;
    AttributeSource named;
    for (auto const& [name, value] : steps) {
        Attribute const attribute(name, value);
        copied.Receive(attribute);
        // Built anew in every round, since the move may leave it without its name and value.
        Attribute movable(name, value);
        moved.Receive(std::move(movable));
        named.Receive(std::string_view(name), AttributeValue(value));
    }
    // Seven steps leave five names, because "ATTR_NAME_OFFSET" and "a" are each stored twice. The
    // second store wins in value and in type: "a" ends as an unsigned char 2, no longer an int 1.
    EXPECT_EQ(names(copied), (std::vector<std::string>{"ATTR_NAME_OFFSE", "ATTR_NAME_OFFSET", "ATTR_NAME_OFFSET_X", "a", "\xff"}));
    for (AttributeSource const* other : {&moved, &named}) {
        EXPECT_EQ(names(*other), names(copied));
        for (auto it = copied.beginAttribute(); it != copied.endAttribute(); ++it) {
            AttributeValue const value = other->getPublicValueFor(it->first);
            EXPECT_TRUE(value == it->second) << it->first;
            EXPECT_EQ(value.value.type(), it->second.value.type()) << it->first;
        }
    }
}

TEST(AttributeSource, MovingHandsEntriesOverAndEmptiesTheSource)
{
    AttributeSource source;
    source.Receive(Attribute("ATTR_NAME_SOMETHING_LONG", AttributeValue("value past the short length")));
    AttributeSource taken(std::move(source));
    EXPECT_EQ(taken.getValueFor("ATTR_NAME_SOMETHING_LONG"), "value past the short length");
    // The store promises more than the usual "valid but unspecified" state after a move: it is
    // empty, after move construction and after move assignment alike.
    EXPECT_EQ(source.beginAttribute(), source.endAttribute());

    source.Receive(Attribute("again", AttributeValue(1)));
    // Move assignment drops what the target held: the long name taken earlier is gone and only
    // "again" is left.
    taken = std::move(source);
    EXPECT_EQ(names(taken), (std::vector<std::string>{"again"}));
    EXPECT_EQ(source.beginAttribute(), source.endAttribute());
    source.Receive(Attribute("after", AttributeValue(2)));
    EXPECT_EQ(names(source), (std::vector<std::string>{"after"})) << "a moved-from store is usable";
}

TEST(AttributeSource, FlagAndTextTests)
{
    std::string const name = "ATTR_NAME_DEFAULT_VALUE";
    struct Case {
        char const* value; // nullptr: absent
        bool isTrue;
        bool isFalse;
    };
    // The name has 23 characters, so the comparison starts at offset 24. "ATTR_VALUE_" is one
    // character longer than "ATTR_NAME_", which puts "_TRUE" or "_FALSE" exactly there. The whole
    // rest must match, so "_TRUE_" is neither. "X" and "" end before that offset and must answer
    // false to both questions, as an absent entry does.
    Case const cases[] = {
        {"ATTR_VALUE_DEFAULT_VALUE_TRUE", true, false},
        {"ATTR_VALUE_DEFAULT_VALUE_FALSE", false, true},
        {"ATTR_VALUE_DEFAULT_VALUE_TRUE_", false, false},
        {"X", false, false},
        {"", false, false},
        {nullptr, false, false},
        // Only the text after the name's length plus one is compared.
        {"########################_TRUE", true, false},
    };
    for (Case const& c : cases) {
        AttributeSource source;
        if (c.value != nullptr) {
            source.Receive(Attribute(name, AttributeValue(c.value)));
        }
        char const* shown = c.value != nullptr ? c.value : "(absent)";
        EXPECT_EQ(source.hasAttributeAndIsTrue(name), c.isTrue) << shown;
        EXPECT_EQ(source.hasAttributeAndIsFalse(name), c.isFalse) << shown;
    }

    AttributeSource source;
    source.Receive(Attribute("t", AttributeValue("abc")));
    EXPECT_TRUE(source.hasAttributeAndIs("t", "abc"));
    // The full text has to match; a prefix is not enough.
    EXPECT_FALSE(source.hasAttributeAndIs("t", "ab"));
    // An absent name fails even against "", although getValueFor would return "" for it.
    EXPECT_FALSE(source.hasAttributeAndIs("absent", ""));
}

TEST(AttributeSource, HasValueLooksForATextElementOfAList)
{
    AttributeSource source;
    // The list mixes types on purpose: the number 1u is not found as "1", since only elements that
    // hold text are compared. A plain text entry is not treated as a list of one.
    source.Receive(Attribute("list", AttributeValue(listOf({AttributeValue(1u), AttributeValue("b")}))));
    source.Receive(Attribute("text", AttributeValue("b")));
    EXPECT_TRUE(source.hasAttributeAndHasValue("list", "b"));
    EXPECT_FALSE(source.hasAttributeAndHasValue("list", "1"));
    EXPECT_FALSE(source.hasAttributeAndHasValue("text", "b"));
    EXPECT_FALSE(source.hasAttributeAndHasValue("absent", "b"));
}

TEST(AttributeSource, MergeAndCopyKeepStoresIndependent)
{
    AttributeSource target;
    target.Receive(Attribute("common", AttributeValue("old")));
    target.Receive(Attribute("own", AttributeValue("kept")));
    AttributeSource other;
    other.Receive(Attribute("common", AttributeValue("new")));
    other.Receive(Attribute("added", AttributeValue(1)));

    // Merging takes over every entry of the other store: a name in both gets the other's value,
    // and a name only the target has is kept.
    target.Receive(other);
    EXPECT_EQ(names(target), (std::vector<std::string>{"added", "common", "own"}));
    EXPECT_EQ(target.getValueFor("common"), "new");
    EXPECT_EQ(target.getValueFor("own"), "kept");

    AttributeSource copy(target);
    copy.Receive(Attribute("common", AttributeValue("changed")));
    copy.Clear("own");
    EXPECT_EQ(target.getValueFor("common"), "new");
    EXPECT_TRUE(target.hasAttribute("own"));
}

// Assignment leaves the target equal to the source, entry by entry and kind
// by kind; a text over a text is written into the buffer the entry held.
TEST(AttributeSource, AssignmentMatchesTheSourceAndReusesTextBuffers)
{
    // Long enough to outgrow the short-string buffer of the common standard libraries, so the
    // characters live on the heap. The target starts with 80 characters and later receives 40,
    // which fit the room it already has, so the address can stay the same.
    std::string const longText(40, 'x');
    AttributeSource target;
    target.Receive(Attribute("a", AttributeValue(longText + longText)));
    target.Receive(Attribute("b", AttributeValue(5u)));
    target.Receive(Attribute("gone", AttributeValue("dropped")));
    target.Receive(Attribute("m", AttributeValue(listOf({AttributeValue("one")}))));
    // Against the target's entries, this source makes assignment insert before the first name,
    // write a text over a text, turn a number into a text and a list into a number, drop "gone"
    // and append "z".
    AttributeSource source;
    source.Receive(Attribute("0first", AttributeValue("added before every entry")));
    source.Receive(Attribute("a", AttributeValue(longText)));
    source.Receive(Attribute("b", AttributeValue("a text now")));
    source.Receive(Attribute("m", AttributeValue(7)));
    source.Receive(Attribute("z", AttributeValue(listOf({AttributeValue("two")}))));

    std::string scratch;
    // The entry holds text, so this is the address of its own characters and not of the scratch
    // string.
    char const* const buffer = target.getTextFor("a", scratch).data();
    target = source;
    EXPECT_EQ(names(target), names(source));
    for (auto it = source.beginAttribute(); it != source.endAttribute(); ++it) {
        EXPECT_TRUE(target.getPublicValueFor(it->first) == it->second) << it->first;
        EXPECT_EQ(target.getPublicValueFor(it->first).value.type(), it->second.value.type()) << it->first;
    }
    EXPECT_EQ(target.getTextFor("a", scratch).data(), buffer) << "the shorter text went into the held buffer";

    source.Receive(Attribute("a", AttributeValue("changed")));
    EXPECT_EQ(target.getValueFor("a"), longText) << "the stores stay independent";
    // Assigning through a second reference makes this a real self-assignment, which must not empty
    // the store or lose entries.
    AttributeSource& self = target;
    target = self;
    EXPECT_EQ(names(target), names(source));

    // Covers assignment from a temporary, then from an empty store, which has to remove every
    // entry.
    target = AttributeSource(source);
    AttributeSource const empty;
    target = empty;
    EXPECT_TRUE(names(target).empty());
}

TEST(AttributeSource, ReceiveTextJoinsPiecesWhereTheEntryHoldsItsText)
{
    AttributeSource source;
    source.ReceiveText("new", {"ATTR_VALUE_", "STEM", "_TRUE"});
    EXPECT_EQ(source.getValueFor("new"), "ATTR_VALUE_STEM_TRUE");

    std::string scratch;
    char const* const buffer = source.getTextFor("new", scratch).data();
    // Joins to 18 characters where the entry held 20, so the new text fits the old buffer and its
    // address must not change.
    source.ReceiveText("new", {"ATTR_VALUE_", "STEM", "_NO"});
    EXPECT_EQ(source.getValueFor("new"), "ATTR_VALUE_STEM_NO");
    EXPECT_EQ(source.getTextFor("new", scratch).data(), buffer) << "rewritten in place";

    source.Receive(Attribute("number", AttributeValue(9u)));
    // An entry of another type is replaced, type included: the number becomes a std::string.
    source.ReceiveText("number", {"nine"});
    EXPECT_EQ(source.getPublicValueFor("number").value.type(), typeid(std::string));
    EXPECT_EQ(source.getValueFor("number"), "nine");

    // With no pieces the entry is still created and holds an empty text, so hasAttribute answers
    // true.
    source.ReceiveText("empty", {});
    EXPECT_TRUE(source.hasAttribute("empty"));
    EXPECT_EQ(source.getValueFor("empty"), "");
    EXPECT_EQ(names(source), (std::vector<std::string>{"empty", "new", "number"}));
}

TEST(AttributeSource, TextLookUpsReadWhereTheTextIsHeld)
{
    AttributeSource source;
    source.Receive(Attribute("text", AttributeValue("a text longer than any short-text buffer")));
    source.Receive(Attribute("number", AttributeValue(7u)));
    source.Receive(Attribute("seven", AttributeValue("7")));
    source.Receive(Attribute("empty", AttributeValue("")));

    // Starts non-empty so that the checks can tell "left alone" from "emptied".
    std::string scratch = "left over";
    // The result refers either to the entry's own text or to the scratch string, so callers should
    // use it only until that entry or the scratch changes.
    EXPECT_NE(&source.getTextFor("text", scratch), &scratch) << "a held text is answered where it is";
    EXPECT_EQ(scratch, "left over");
    EXPECT_EQ(source.getTextFor("text", scratch), source.getValueFor("text"));
    EXPECT_EQ(&source.getTextFor("number", scratch), &scratch);
    EXPECT_EQ(scratch, "7");
    EXPECT_EQ(source.getTextFor("absent", scratch), "");
    EXPECT_EQ(scratch, "") << "an absent entry empties the scratch text";

    AttributeSource other;
    other.Receive(Attribute("number", AttributeValue("7")));
    other.Receive(Attribute("seven", AttributeValue(7)));
    other.Receive(Attribute("text", AttributeValue("another text")));
    struct Case {
        char const* name;
        bool same;
    };
    // Values are compared by their text, so 7u and "7" count as the same, unlike with operator==.
    // "empty" is stored in one store and missing from the other, yet both read as "" and match.
    // Each pair is asked both ways round, as the answer must not depend on which store is asked.
    for (Case const c : {Case{"number", true}, Case{"seven", true}, Case{"text", false}, Case{"empty", true},
                         Case{"absent", true}}) {
        EXPECT_EQ(source.hasSameValueFor(c.name, other), c.same) << c.name;
        EXPECT_EQ(other.hasSameValueFor(c.name, source), c.same) << c.name;
    }
}

// Every call that may change the entries moves the revision on, so that an
// unchanged revision proves the entries unchanged; reads leave it.
TEST(AttributeSource, RevisionMovesOnWithEveryChange)
{
    AttributeSource filled;
    filled.Receive(Attribute("kept", AttributeValue("text")));
    using Change = void (*)(AttributeSource&, AttributeSource&);
    struct Case {
        char const* what;
        Change change;
    };
    Case const cases[] = {
        {"Receive a copy", [](AttributeSource& s, AttributeSource&) { s.Receive(Attribute("a", AttributeValue(1))); }},
        {"Receive moved", [](AttributeSource& s, AttributeSource&) { s.Receive(Attribute("kept", AttributeValue(2))); }},
        {"Receive by name", [](AttributeSource& s, AttributeSource&) { s.Receive("kept", AttributeValue("other")); }},
        {"ReceiveText", [](AttributeSource& s, AttributeSource&) { s.ReceiveText("kept", {"te", "xt2"}); }},
        {"merge", [](AttributeSource& s, AttributeSource& o) { s.Receive(o); }},
        {"Clear by name", [](AttributeSource& s, AttributeSource&) { s.Clear("kept"); }},
        {"Clear", [](AttributeSource& s, AttributeSource&) { s.Clear(); }},
        {"copy assigned", [](AttributeSource& s, AttributeSource& o) { s = o; }},
        {"move assigned", [](AttributeSource& s, AttributeSource& o) { s = std::move(o); }},
        {"moved out of assigning",
         [](AttributeSource& s, AttributeSource&) {
             // Here the watched store is the one moved from: losing its entries counts as a change
             // too.
             AttributeSource taker;
             taker = std::move(s);
         }},
        {"moved out of constructing", [](AttributeSource& s, AttributeSource&) { AttributeSource taker(std::move(s)); }},
    };
    for (Case const& c : cases) {
        AttributeSource store = filled;
        // Holds the same entries as the watched store, so merging or assigning it alters no
        // content, and the revision must move even so. A new revision means "may have changed",
        // while an equal one proves that nothing did.
        AttributeSource other = filled;
        // Read after the store was copied, so that only the reads and the one change below can
        // affect the comparison.
        std::uint64_t const before = store.revision();
        std::string scratch;
        EXPECT_TRUE(store.hasAttributeAndIs("kept", "text"));
        EXPECT_EQ(store.getValueFor("kept"), "text");
        EXPECT_EQ(store.getTextFor("kept", scratch), "text");
        EXPECT_EQ(store.revision(), before) << c.what << ": reads keep the revision";
        c.change(store, other);
        EXPECT_NE(store.revision(), before) << c.what;
    }
}

} // namespace

}  // namespace AttributeSourceTest
