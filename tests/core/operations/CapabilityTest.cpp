/*
 * Builds small trees of capability nodes and checks how they are linked, rendered as text,
 * queried, cloned and searched. Below a plain root, class nodes, which stand for an argument,
 * alternate with instance nodes, which hold its values. Subscribing an instance to a class files
 * its value under the argument's name, and the later lookups rely on that name. The rendering,
 * query, clone and finder tests start from sampleTree(), which builds new nodes on every call, so
 * a test may change its tree without touching another's.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "core/MIRTModVocabulary.h"
#include "core/operations/Capability.h"
#include "core/operations/CapabilityFinder.h"

namespace CapabilityTest {

namespace {

using namespace Interface::MIRTMod::Capability;
using Core::Attribute;
using Core::AttributeValue;
using Core::Capability;
using Ptr = Common::shared_ptr<Capability>;

// Only the argument name varies. The other four descriptions are fixed to a single, absolute
// string value from a closed range, since these tests look at structure rather than at value
// rules.
Ptr makeClass(std::string const& argument)
{
    return Ptr(new CapabilityClass(AttributeValue(argument), AttributeValue(ATTR_VALUE_INSTANCE_TYPE_STRING),
                                   AttributeValue(ATTR_VALUE_CARDINALITY_SINGLE),
                                   AttributeValue(ATTR_VALUE_ACTION_ABSOLUTE),
                                   AttributeValue(ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
}

// The value starts out under ATTR_NAME_CAPABILITY_INSTANCE and stays there until the node is
// subscribed to a class. A flag passed as false leaves no attribute behind, so ask for its
// presence or truth, not for a "false" text.
Ptr makeInstance(AttributeValue const& value, bool isDefault = false, bool isCurrent = false)
{
    return Ptr(new CapabilityInstance(value, isDefault, isCurrent));
}

// Reads the direct children in their stored order. For the children of a class, pass the name of
// that class, because Subscribe() has moved their values under it.
std::vector<std::string> valuesOf(Capability const& node, std::string const& argument)
{
    std::vector<std::string> result;
    for (auto it = node.beginChild(); it != node.endChild(); ++it) {
        result.push_back((*it)->getValueFor(argument));
    }
    return result;
}

// ROOT
//   ATTR_NAME_RESCAN: ATTR_VALUE_ALL (default, with a nested argument), ATTR_VALUE_NONE
//     ATTR_NAME_SUB: ATTR_VALUE_SUB_X
//   ATTR_NAME_COUNT (maximum 16): 8
Ptr sampleTree()
{
    Ptr root(new Capability());
    Ptr rescan = makeClass("ATTR_NAME_RESCAN");
    // Marked both default and current, but only the default mark shows up in the rendered text.
    Ptr all = makeInstance(AttributeValue("ATTR_VALUE_ALL"), true, true);
    rescan->Subscribe(all);
    rescan->Subscribe(makeInstance(AttributeValue("ATTR_VALUE_NONE")));
    Ptr sub = makeClass("ATTR_NAME_SUB");
    sub->Subscribe(makeInstance(AttributeValue("ATTR_VALUE_SUB_X")));
    // The nested class is hung below `all` after `all` has joined `rescan`. It still appears in
    // the tree because the parent shares the node instead of holding a copy.
    all->Subscribe(sub);
    root->Subscribe(rescan);

    Ptr count = makeClass("ATTR_NAME_COUNT");
    // Only the maximum is set, so the rendering has to cope with a range whose lower bound is
    // absent.
    count->Receive(Attribute(ATTR_NAME_MAXIMUM_VALUE, AttributeValue("16")));
    // Entered as an unsigned number, not as text. The finder test depends on this when it searches
    // for the string "8".
    count->Subscribe(makeInstance(AttributeValue(8u)));
    root->Subscribe(count);
    return root;
}

TEST(Capability, NodesCarryTheirDescription)
{
    Ptr capabilityClass = makeClass("ATTR_NAME_X");
    EXPECT_EQ(capabilityClass->type(), ATTR_NAME_CAPABILITY_CLASS);
    EXPECT_EQ(capabilityClass->getValueFor(ATTR_NAME_CARDINALITY), ATTR_VALUE_CARDINALITY_SINGLE);

    Ptr empty(new CapabilityClass(AttributeValue(""), AttributeValue(""), AttributeValue(""), AttributeValue(""),
                                  AttributeValue("")));
    EXPECT_TRUE(empty->hasAttribute(ATTR_NAME_INSTANCE_RANGE)) << "empty values are kept";

    Ptr instance = makeInstance(AttributeValue("v"), false, true);
    EXPECT_EQ(instance->type(), ATTR_NAME_CAPABILITY_INSTANCE);
    EXPECT_TRUE(instance->hasAttributeAndIsTrue(ATTR_NAME_CURRENT_VALUE));
    EXPECT_FALSE(instance->hasAttribute(ATTR_NAME_DEFAULT_VALUE)) << "a flag that is not true is absent";
    EXPECT_EQ(Capability().type(), ATTR_NAME_CAPABILITY);
}

TEST(Capability, SubscribingToAClassRenamesTheValueAndReplacesDuplicates)
{
    Ptr capabilityClass = makeClass("ATTR_NAME_X");
    Ptr a = makeInstance(AttributeValue("A"));
    capabilityClass->Subscribe(a);
    capabilityClass->Subscribe(makeInstance(AttributeValue("B")));
    EXPECT_FALSE(a->hasAttribute(ATTR_NAME_CAPABILITY_INSTANCE));
    EXPECT_EQ(a->getValueFor("ATTR_NAME_X"), "A");

    // A second node with the value "A" takes the place of the first one but goes to the end, so A,
    // B becomes B, A. The check on the second child shows that the new node is the one kept, not
    // the old one moved.
    Ptr again = makeInstance(AttributeValue("A"));
    capabilityClass->Subscribe(again);
    EXPECT_EQ(valuesOf(*capabilityClass, "ATTR_NAME_X"), (std::vector<std::string>{"B", "A"}));
    EXPECT_TRUE(*std::next(capabilityClass->beginChild()) == again);

    Ptr root(new Capability());
    Ptr loose = makeInstance(AttributeValue("A"));
    root->Subscribe(loose);
    root->Subscribe(makeInstance(AttributeValue("A")));
    EXPECT_EQ(root->size(), 2u) << "only a class renames and replaces";
    EXPECT_TRUE(loose->hasAttribute(ATTR_NAME_CAPABILITY_INSTANCE));

    // Removal goes by node, not by value. A fresh node that also says "A" removes nothing and the
    // size stays 2, while passing `loose` itself brings it down to 1.
    root->Unsubscribe(makeInstance(AttributeValue("A")));
    EXPECT_EQ(root->size(), 2u);
    root->Unsubscribe(loose);
    EXPECT_EQ(root->size(), 1u);
}

TEST(Capability, CapsTreeTextByteForByte)
{
    Ptr root = sampleTree();
    // The widths follow 3 * (n + level * (n + 1)) blanks for argument n. With n = 3 the four
    // levels get 9, 21, 33 and 45 blanks; with n = 0 they get 0, 3, 6 and 9, as in the second
    // expectation.
    std::string const b9(9, ' '), b21(21, ' '), b33(33, ' '), b45(45, ' ');
    // The spacing is part of the contract. ATTR_VALUE_ALL, which is default and has a nested
    // class, gets a tab after "Instance:", while ATTR_VALUE_NONE, which is neither, gets a blank.
    // The unset minimum keeps its place in the brackets, which leaves two blanks before "MAX".
    EXPECT_EQ(root->getCapsTree(3), b9 + "Class: ATTR_NAME_RESCAN \n" +
                                        b21 + "Instance:\t ATTR_VALUE_ALL (default)\n" +
                                        b33 + "Class: ATTR_NAME_SUB \n" +
                                        b45 + "Instance: ATTR_VALUE_SUB_X\n" +
                                        b21 + "Instance: ATTR_VALUE_NONE\n" +
                                        b9 + "Class: ATTR_NAME_COUNT  [MIN:  MAX: 16]\n" +
                                        b21 + "Instance: 8\n");
    EXPECT_EQ(root->getCapsTree(0), "Class: ATTR_NAME_RESCAN \n"
                                    "   Instance:\t ATTR_VALUE_ALL (default)\n"
                                    "      Class: ATTR_NAME_SUB \n"
                                    "         Instance: ATTR_VALUE_SUB_X\n"
                                    "   Instance: ATTR_VALUE_NONE\n"
                                    "Class: ATTR_NAME_COUNT  [MIN:  MAX: 16]\n"
                                    "   Instance: 8\n");
    EXPECT_EQ(root->getCapsTree(3), root->getCapsTree(3)) << "no state is left between renderings";
    // The root adds no line of its own, so a root without children renders as empty text.
    EXPECT_EQ(Capability().getCapsTree(3), "");

    // Removing the value by hand leaves a node with nothing but its default flag, a state
    // makeInstance() does not produce by itself.
    Ptr unlabelled = makeInstance(AttributeValue("v"), true);
    unlabelled->Clear(ATTR_NAME_CAPABILITY_INSTANCE);
    EXPECT_EQ(Capability().getAttrs(unlabelled), "default, not text");

    // Appended after text of its own, a line is the line it would be alone:
    // the blanks before it are none of its own.
    std::string text = "before the tree ";
    root->appendCapsTree(text, 3);
    EXPECT_EQ(text, "before the tree " + root->getCapsTree(3));
    std::string line = "a b ";
    Capability().appendAttrs(line, *unlabelled);
    EXPECT_EQ(line, "a b default, not text");
}

TEST(Capability, ChildQueries)
{
    Ptr root = sampleTree();
    // A lookup that finds nothing gives an empty pointer, so the result is asserted before it is
    // dereferenced.
    Ptr rescan = root->findChildCapabilityClass("ATTR_NAME_RESCAN", false);
    ASSERT_TRUE(static_cast<bool>(rescan));
    EXPECT_EQ(rescan->getDefaultInstanceChild("ATTR_NAME_RESCAN"), "ATTR_VALUE_ALL");
    EXPECT_TRUE(rescan->hasInstanceAttribute("ATTR_VALUE_NONE"));
    EXPECT_FALSE(rescan->hasInstanceAttribute("ATTR_VALUE_SUB_X")) << "one level only";
    // The node returned is the matching instance, not the class above it. It carries its value
    // under ATTR_NAME_RESCAN, whereas a class keeps its own name under ATTR_NAME_ATTRIBUTE_NAME.
    EXPECT_EQ(root->findClassWithThisInstanceValue("ATTR_NAME_RESCAN", "ATTR_VALUE_NONE", false)
                  ->getValueFor("ATTR_NAME_RESCAN"),
              "ATTR_VALUE_NONE");
    EXPECT_FALSE(static_cast<bool>(root->findClassWithThisInstanceValue("ATTR_NAME_RESCAN", "Z", false)));
    EXPECT_FALSE(static_cast<bool>(root->findChildCapabilityClass("ATTR_NAME_ABSENT", false)));

    // The root does not replace children, so two classes now share this name. The lookup answers
    // with the one added last, although it has no instances.
    Ptr later = makeClass("ATTR_NAME_RESCAN");
    root->Subscribe(later);
    EXPECT_TRUE(root->findChildCapabilityClass("ATTR_NAME_RESCAN", false) == later);
}

TEST(Capability, CloneIsDeepAndPlain)
{
    Ptr source = sampleTree();
    Ptr copy = source->clone();
    EXPECT_EQ(copy->getCapsTree(3), source->getCapsTree(3));
    Ptr copiedClass = *copy->beginChild();
    // Applied to a reference to a polymorphic object, typeid reports the class of the object
    // itself. The copy is a plain Capability even where the source node was a CapabilityClass, and
    // what remains of its role is the text given by type().
    auto const& copiedClassObject = *copiedClass;
    EXPECT_EQ(typeid(copiedClassObject), typeid(Capability));
    EXPECT_EQ(copiedClass->type(), ATTR_NAME_CAPABILITY_CLASS);
    EXPECT_FALSE(copiedClass == *source->beginChild());

    // One attribute and the list of children are both changed in the copy. The source must keep
    // its old name and its two instances, which a copy sharing nodes or child lists would not
    // ensure.
    copiedClass->Receive(Attribute(ATTR_NAME_ATTRIBUTE_NAME, AttributeValue("ATTR_NAME_CHANGED")));
    copiedClass->Subscribe(makeInstance(AttributeValue("NEW")));
    EXPECT_EQ((*source->beginChild())->getValueFor(ATTR_NAME_ATTRIBUTE_NAME), "ATTR_NAME_RESCAN");
    EXPECT_EQ((*source->beginChild())->size(), 2u);
}

TEST(CapabilityFinder, FindsByValueText)
{
    Ptr root = sampleTree();
    Core::CapabilityFinder everything(root);
    // Without criteria the first child of the root matches. A root without children gives an empty
    // pointer.
    EXPECT_TRUE(everything.find() == *root->beginChild());
    EXPECT_FALSE(static_cast<bool>(Core::CapabilityFinder(Ptr(new Capability())).find()));

    Core::CapabilityFinder byName(root);
    Ptr count = byName.findAttributeName("ATTR_NAME_COUNT");
    ASSERT_TRUE(static_cast<bool>(count));

    Core::CapabilityFinder numeric(count);
    // The criterion is text while the tree was given the number 8, and the search still matches
    // because it goes by the value's text. The public value read from the match is a string as
    // well.
    numeric.Add(Attribute("ATTR_NAME_COUNT", AttributeValue(std::string("8"))));
    Common::list<Ptr> found;
    numeric.find(found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ((*found.begin())->getPublicValueFor("ATTR_NAME_COUNT").value.type(), typeid(std::string));

    Core::CapabilityFinder none(root);
    none.Add(Attribute("ATTR_NAME_ABSENT", AttributeValue("x")));
    EXPECT_FALSE(static_cast<bool>(none.find()));
}

TEST(CapabilityFinder, RecursiveSearchReportsPaths)
{
    Ptr root = sampleTree();
    Core::CapabilityFinder finder(root);
    finder.Add(Attribute("ATTR_NAME_RESCAN", AttributeValue("ATTR_VALUE_NONE")));
    Common::list<Ptr> found;
    Common::list<std::string> paths;
    finder.findRecursive(found, paths);
    ASSERT_EQ(paths.size(), 1u);
    // The path names the root, then the class and the value at each step down, and it ends with
    // the value that matched.
    EXPECT_EQ(*paths.begin(), "ROOT|ATTR_NAME_RESCAN|ATTR_VALUE_NONE");

    Core::CapabilityFinder deep(root);
    deep.Add(Attribute("ATTR_NAME_SUB", AttributeValue("ATTR_VALUE_SUB_X")));
    // ATTR_VALUE_SUB_X lies four levels below the root: class, instance, class, instance. The
    // overload without paths does not get that far, while the one that collects paths does. The
    // criterion stays in the finder, so both calls use the same one.
    Common::list<Ptr> twoLevels;
    deep.findRecursive(twoLevels);
    EXPECT_TRUE(twoLevels.empty()) << "the two-level search stops above it";
    Common::list<std::string> deepPaths;
    deep.findRecursive(twoLevels, deepPaths);
    ASSERT_EQ(deepPaths.size(), 1u);
    EXPECT_EQ(*deepPaths.begin(), "ROOT|ATTR_NAME_RESCAN|ATTR_VALUE_ALL|ATTR_NAME_SUB|ATTR_VALUE_SUB_X");
}

} // namespace

}  // namespace CapabilityTest
