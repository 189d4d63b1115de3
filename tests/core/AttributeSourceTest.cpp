#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "common/List.h"
#include "common/Map.h"
#include "core/AttributePublisher.h"
#include "core/AttributeSource.h"

namespace AttributeSourceTest {

namespace {

using Core::Attribute;
using Core::AttributeSource;
using Core::AttributeValue;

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
    EXPECT_EQ(source.getPublicValueFor("absent").value.type(), typeid(std::string));
    EXPECT_TRUE(source.hasAttribute("present")) << "empty values are stored like any other";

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
    EXPECT_EQ(value.getAs<unsigned int>(), 0u);
    EXPECT_EQ(value.getAs<std::string>(), "");
    EXPECT_EQ(source.getValueFor("n"), "5");
    EXPECT_FALSE(AttributeValue(static_cast<unsigned short>(5)) == AttributeValue(5u));
}

TEST(AttributeValue, CharacterTextsAreCopiedIntoStrings)
{
    char buffer[] = "abc";
    AttributeValue fromBuffer(buffer);
    AttributeValue assigned;
    assigned = static_cast<char const*>(buffer);
    buffer[0] = 'x';
    EXPECT_EQ(fromBuffer.value.type(), typeid(std::string));
    EXPECT_EQ(fromBuffer.value.toString(), "abc");
    EXPECT_EQ(assigned.value.toString(), "abc");
    EXPECT_TRUE(fromBuffer == AttributeValue(std::string("abc")));
    EXPECT_TRUE(AttributeValue(static_cast<char const*>(nullptr)).value.empty());
    EXPECT_EQ(AttributeValue().value.type(), typeid(std::string));
    EXPECT_EQ(AttributeValue().toString(), "") << "the value's own text form stays empty";
}

TEST(AttributePublisher, PublishDropsEmptyTextsUnlessAsked)
{
    struct Case {
        char const* what;
        AttributeValue value;
        bool delivered;
    };
    Common::map<std::string, AttributeValue> map;
    map["k"] = AttributeValue("v");
    std::vector<Case> const cases = {
        {"empty text", AttributeValue(""), false},
        {"text", AttributeValue("x"), true},
        {"zero", AttributeValue(0u), true},
        {"nested map", AttributeValue(map), false},
        {"nested pair", AttributeValue(Attribute("k", AttributeValue("v"))), false},
        {"list of one", AttributeValue(listOf({AttributeValue("a")})), false},
        {"list of two", AttributeValue(listOf({AttributeValue("a"), AttributeValue("b")})), true},
    };
    for (Case const& c : cases) {
        AttributeSource dropping;
        dropping.Receive(Attribute("name", AttributeValue("old")));
        Core::AttributePublisher::Publish(dropping, Attribute("name", c.value));
        EXPECT_EQ(dropping.getPublicValueFor("name") == c.value, c.delivered) << c.what;
        if (!c.delivered) {
            EXPECT_EQ(dropping.getValueFor("name"), "old") << c.what;
        }

        AttributeSource allowing;
        Core::AttributePublisher::Publish(allowing, Attribute("name", c.value), true);
        EXPECT_TRUE(allowing.getPublicValueFor("name") == c.value) << c.what;
    }
}

TEST(AttributeSource, FlagAndTextTests)
{
    std::string const name = "ATTR_NAME_DEFAULT_VALUE";
    struct Case {
        char const* value; // nullptr: absent
        bool isTrue;
        bool isFalse;
    };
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
    EXPECT_FALSE(source.hasAttributeAndIs("t", "ab"));
    EXPECT_FALSE(source.hasAttributeAndIs("absent", ""));
}

TEST(AttributeSource, HasValueLooksForATextElementOfAList)
{
    AttributeSource source;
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

} // namespace

}  // namespace AttributeSourceTest
