/*
 * Pins how report nodes store attributes, share name texts, link parents with children and answer
 * for the current root. The cases are lambdas in a table, and a single test runs them in order,
 * each under a trace of its description. Most build small trees of their own, but the root is
 * shared state that outlives a case, so a case that depends on it has to set it first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sdl/ReportTrees.h"
#include "sdl/report/Property.h"

namespace ReportPropertyTreeTest {

namespace {

using namespace ReportTrees;
using TVKSDL_PRIVATE::Property;
using TVKSDL_PRIVATE::PropertyComposite;
using TVKSDL_PRIVATE::PropertyFactory;

// A node that holds no children (the system itself makes only composites).
class Leaf : public Property {
public:
    Leaf() : Property("MetaProperty") {}
    // The writers are empty because no case renders a leaf. Adding and iterating children is not
    // overridden, so the leaf case exercises what Property does by itself.
    void getTextContent(Common::OutputStream&, TVKSDL::EDiagOutputType, bool, unsigned int) const override {}
    void getContent(Common::OutputStream&, int, unsigned int) const override {}
    void getMetaPropertyContent(Common::OutputStream&, unsigned int) const override {}
    void getMetaStructureContent(Common::OutputStream&, int, unsigned int, std::string const&) const override {}
    void getDeviceContent(Common::OutputStream&, int, unsigned int) const override {}
    void getOpenListContent(Common::OutputStream&, std::string const&) const override {}
};

// Keeps list order and duplicates. A child without an id shows up as an empty string, since
// reading a missing key answers empty.
std::vector<std::string> childIDs(PropertyPtr const& parent)
{
    std::vector<std::string> ids;
    for (auto child = parent->beginChild(); child != parent->endChild(); ++child)
        ids.push_back((*child)->getAttribute("id"));
    return ids;
}

// Walks the stored entries instead of looking keys up, so an entry created by accident becomes
// visible.
std::vector<std::string> keys(Property const& property)
{
    std::vector<std::string> names;
    for (auto const& entry : property.attributes())
        names.push_back(entry.first);
    return names;
}

TEST(ReportPropertyTree, Cases)
{
    struct Case {
        char const* what;
        // Expectations inside the lambda count against the running test. A fatal assertion would
        // leave only the lambda, and the next case would still run.
        std::function<void()> check;
    };
    Case const cases[] = {
        {"a read of a missing key answers empty and adds nothing, also in the XML",
         [] {
             PropertyPtr const p = node(nullptr, "MetaProperty", {{"id", "Serial Number"}});
             // The read has to come before the two checks below: had it inserted an empty "value",
             // both the key list and the XML would show it.
             EXPECT_EQ("", p->getAttribute("value"));
             EXPECT_EQ(std::vector<std::string>{"id"}, keys(*p));
             EXPECT_EQ("<MetaProperty id=\"Serial Number\"/>\r\n", output(p, TVKSDL::SDLOutputXML));
         }},
        {"attributes iterate in byte order of their keys",
         [] {
             PropertyPtr const p = node(nullptr, "MetaProperty",
                                        {{"value", "1"}, {"id", "2"}, {"size", "3"}, {"\xC3\xA9t", "4"}, {"Zone", "5"}});
             // Capital Z (0x5A) sorts before the lower-case letters, and 0xC3 after them, which
             // holds only if bytes compare as unsigned; as a signed char 0xC3 would be negative
             // and come first.
             EXPECT_EQ((std::vector<std::string>{"Zone", "id", "size", "value", "\xC3\xA9t"}), keys(*p));
         }},
        {"keys added in order, again, between and after keep one entry each in byte order",
         [] {
             PropertyPtr const p = node(nullptr, "MetaProperty");
             // A reference to the node's own map, so the writes below are visible through
             // getAttribute.
             Property::AttributeMap& attributes = p->attributes();
             attributes["id"] = "1";
             attributes["size"] = "2";
             // The writes cover each position: three ascending appends, a rewrite of the last key,
             // an insert between "id" and "size", a rewrite of the first key and a final append.
             // Seven writes leave five entries.
             attributes["value"] = "3";
             attributes["value"] = "4";
             attributes["metaValue"] = "5";
             attributes["id"] = "6";
             attributes["zone"] = "7";
             EXPECT_EQ((std::vector<std::string>{"id", "metaValue", "size", "value", "zone"}), keys(*p));
             EXPECT_EQ("6", p->getAttribute("id"));
             EXPECT_EQ("4", p->getAttribute("value"));
             // A prefix of a stored key is not a match, even though "value" is the entry that
             // follows it in order.
             EXPECT_EQ("", p->getAttribute("valu"));
         }},
        {"nodes of one name share one name text, whichever thread made them",
         [] {
             PropertyPtr const here = node(nullptr, "MetaPropertyStructure");
             PropertyPtr there;
             // Joining at once makes it safe to read the node here, and the name is then checked
             // after its creating thread has ended.
             std::thread([&there] { there = node(nullptr, "MetaPropertyStructure"); }).join();
             // Compares addresses, not contents: both nodes must refer to the same string object.
             EXPECT_EQ(&here->name(), &there->name());
             EXPECT_EQ("MetaPropertyStructure", there->name());
         }},
        {"a name given as a view of a passing buffer is kept as its own copy",
         [] {
             // The trailing X lies outside the view, so code that read on to the terminating NUL
             // would take it into the name.
             std::string buffer = "MetaPropertyStructureX";
             PropertyPtr const viewed =
                 TVKSDL_PRIVATE::NewProperty(std::string_view(buffer).substr(0, buffer.size() - 1));
             // Overwrites the characters the view pointed at; a name that still referred to them
             // would now read as question marks.
             buffer.assign(buffer.size(), '?');
             EXPECT_EQ("MetaPropertyStructure", viewed->name());
             EXPECT_EQ(&viewed->name(), &node(nullptr, "MetaPropertyStructure")->name());
             // A name first met as a view is one text too.
             std::string other = "Never Seen Before";
             PropertyPtr const first = TVKSDL_PRIVATE::NewProperty(std::string_view(other));
             other.clear();
             EXPECT_EQ("Never Seen Before", first->name());
             EXPECT_EQ(&first->name(), &TVKSDL_PRIVATE::NewProperty("Never Seen Before")->name());
         }},
        {"a leaf refuses a child and leaves its parent link unset",
         [] {
             PropertyPtr const leaf(new Leaf);
             PropertyPtr const child = node(nullptr, "MetaProperty");
             EXPECT_FALSE(leaf->AddChild(child));
             // A refused child must stay untouched, or it would claim a parent that does not list
             // it.
             EXPECT_FALSE(child->hasParent());
             EXPECT_TRUE(leaf->beginChild() == leaf->endChild());
         }},
        {"a composite lists its children in order, a node added twice twice, and links them back",
         [] {
             PropertyPtr const parent = node(nullptr, "Device");
             EXPECT_TRUE(parent->beginChild() == parent->endChild());
             PropertyPtr const a = value(parent, "a", "1");
             PropertyPtr const b = value(parent, "b", "2");
             EXPECT_TRUE(parent->AddChild(a));
             EXPECT_EQ((std::vector<std::string>{"a", "b", "a"}), childIDs(parent));
             EXPECT_TRUE(a->hasParent());
             EXPECT_EQ(parent.get(), a->pParent().get());
         }},
        {"getPropertyPtr of an added node shares its count; of the root and of a detached node it is the root",
         [] {
             PropertyPtr const top = root();
             PropertyPtr const child = value(top, "a", "1");
             // Taken while the tree and this variable hold the node. The pointer obtained next
             // must raise this same count by one; a separate count would delete the node twice.
             long const before = child.use_count();
             PropertyPtr const again = child->getPropertyPtr();
             EXPECT_EQ(child.get(), again.get());
             EXPECT_EQ(before + 1, child.use_count());
             EXPECT_EQ(top.get(), top->getPropertyPtr().get());
             EXPECT_EQ(top.get(), node(nullptr, "MetaProperty")->getPropertyPtr().get());
         }},
        {"a named root replaces the previous one; an empty name answers the current root",
         [] {
             // Both roots are held, so the second cannot reuse the address of the first and make
             // the comparison meaningless.
             PropertyPtr const first = PropertyFactory::pRoot("KVRReport");
             PropertyPtr const second = PropertyFactory::pRoot("KVRReport");
             EXPECT_NE(first.get(), second.get());
             EXPECT_EQ(second.get(), PropertyFactory::pRoot("").get());
             EXPECT_EQ("SSDWearGaugeReport", PropertyFactory::pRoot("SSDWearGaugeReport")->name());
         }},
        {"a child kept after its tree is gone still has a parent link but no parent to reach",
         [] {
             PropertyPtr child;
             {
                 // The parent dies with this scope although the child lives on, so the link
                 // upwards does not own it. Having a parent link is thus no proof that pParent
                 // answers non-null.
                 PropertyPtr const parent = node(nullptr, "Device");
                 child = value(parent, "a", "1");
             }
             EXPECT_TRUE(child->hasParent());
             EXPECT_FALSE(child->pParent());
         }},
        {"SortChildren never reorders; IDSorter orders ids byte-wise, equal and prefix counting as smaller",
         [] {
             PropertyPtr const parent = node(nullptr, "MetaStructure");
             for (char const* id : {"c", "a", "b"})
                 value(parent, id, "1");
             parent->SortChildren(TVKSDL_PRIVATE::IDSorter);
             EXPECT_EQ((std::vector<std::string>{"c", "a", "b"}), childIDs(parent));
             // Compares two detached nodes by id. The answer is true when the first is not greater
             // than the second, so equal ids give true in either order.
             auto const sorted = [](char const* a, char const* b) {
                 return TVKSDL_PRIVATE::IDSorter(value(nullptr, a, ""), value(nullptr, b, ""));
             };
             EXPECT_TRUE(sorted("a", "b"));
             EXPECT_FALSE(sorted("b", "a"));
             EXPECT_TRUE(sorted("a", "a"));
             EXPECT_TRUE(sorted("ab", "abc"));
             EXPECT_TRUE(sorted("Z", "\xC3\xA9"));
         }},
    };
    for (Case const& c : cases) {
        // Adds the description to each failure message inside the case, which would otherwise show
        // only the failing line.
        SCOPED_TRACE(c.what);
        c.check();
    }
}

} // namespace

}  // namespace ReportPropertyTreeTest
