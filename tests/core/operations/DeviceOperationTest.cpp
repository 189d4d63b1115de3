/*
 * Exercises an operation's argument list, equality, context and filter, and the default arguments
 * it derives from a capability tree. Plain supplies a name and a type and lets a test plant its
 * own tree, so setDefaultArguments() can run with an empty device pointer. The helpers turn the
 * argument list into short texts, which lets one comparison cover action, name, value and order
 * together. FilterReturn and OperationContext are also checked on their own, without an operation
 * around them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MIRTModVocabulary.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/FilterReturn.h"
#include "core/operations/NullFilter.h"

namespace DeviceOperationTest {

namespace {

using Core::AttributeValue;
using Core::DeviceOperation;
namespace Caps = Interface::MIRTMod::Capability;
namespace Reason = Interface::MIRTMod::UnavailableOperationReason;

// A minimal operation whose name and type are chosen by the test. Both feed the comparison of
// operations, so two objects built with the same pair count as equal.
class Plain : public DeviceOperation {
public:
    explicit Plain(std::string name_ = "OPERATION_PLAIN", int type_ = OPERATION_TYPE_READ)
        : DeviceOperation(TYPE_MODIFIER_DEFAULT), m_name(name_), m_type(type_)
    {
    }
    std::string nameImpl() const override { return m_name; }
    int eTypeImpl() const override { return m_type; }

    // Once set, this tree is returned whatever the device is. While it is empty, the base class
    // answers.
    Common::shared_ptr<Core::Capability> capability;
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override
    {
        return capability ? capability : DeviceOperation::getCapabilityPtr(device);
    }

private:
    std::string m_name;
    int m_type;
};

// An entry is a nested pair: the action comes first, then the argument, itself a pair of name and
// value.
DeviceOperation::ArgumentEntry entry(DeviceOperation::EnAction action, std::string const& name, AttributeValue value)
{
    return DeviceOperation::ArgumentEntry(action, DeviceOperation::Argument(name, value));
}

// Gives each entry as "action:name=value" in stored order. The action appears as its number, so
// ACTION_VALUE with NAME set to b reads "8:NAME=b".
std::vector<std::string> arguments(DeviceOperation const& operation)
{
    std::vector<std::string> texts;
    for (auto it = operation.beginArgument(); it != operation.endArgument(); ++it) {
        texts.push_back(std::to_string(it->first) + ":" + it->second.first + "=" + it->second.second.value.toString());
    }
    return texts;
}

TEST(DeviceOperationArguments, SetClearAndReadFollowInsertionOrder)
{
    Plain op;
    auto const value = DeviceOperation::ACTION_VALUE;
    op.SetArgument(entry(value, "NAME", AttributeValue("a")));
    // A second value under the same name is added beside the first and does not overwrite it. Only
    // an identical entry is treated as a repeat.
    op.SetArgument(entry(value, "NAME", AttributeValue("b")));
    op.SetArgument(entry(value, "OTHER", AttributeValue(5u)));
    op.SetArgument(entry(value, "NAME", AttributeValue("a"))); // identical: moves to the end
    EXPECT_EQ(arguments(op), (std::vector<std::string>{"8:NAME=b", "8:OTHER=5", "8:NAME=a"}));
    // Reading by name gives the first entry that has it. That is b here, because the repeated a
    // has moved behind it.
    EXPECT_EQ(op.getArgValue("NAME"), "b");
    EXPECT_TRUE(op.hasArgumentAndIs("OTHER", "5"));
    EXPECT_EQ(op.getArgAnyValue("OTHER").getAs<unsigned int>(), 5u);

    // Clearing needs action, name and value to match.
    op.ClearArgument(entry(DeviceOperation::ACTION_RELATIVE, "NAME", AttributeValue("b")));
    op.ClearArgument(entry(value, "NAME", AttributeValue("c")));
    op.ClearArgument(entry(value, "OTHER", AttributeValue("5"))); // text, not the number
    // None of the three calls matched an entry in full, so the list is untouched.
    EXPECT_EQ(arguments(op).size(), 3u);
    // With b gone, the a stored further back becomes the first NAME and is what a read now finds.
    op.ClearArgument(entry(value, "NAME", AttributeValue("b")));
    EXPECT_EQ(op.getArgValue("NAME"), "a");

    op.ClearArgumentList();
    EXPECT_TRUE(arguments(op).empty());
    // An absent argument reads as empty text, the same as one set to "". hasArgumentAndIs() tells
    // them apart, since it needs the entry to exist.
    EXPECT_EQ(op.getArgValue("NAME"), "");
    EXPECT_EQ(op.getArgAnyValue("NAME").value.toString(), "");
    EXPECT_FALSE(op.hasArgumentAndIs("NAME", ""));
}

TEST(DeviceOperationBasics, EqualityContextAndFilters)
{
    Plain first("OPERATION_X");
    Plain second("OPERATION_X");
    second.SetArgument(entry(DeviceOperation::ACTION_VALUE, "A", AttributeValue("1")));
    // Arguments play no part in equality: `second` has one and `first` has none. A different type
    // is enough to make two operations of the same name unequal.
    EXPECT_TRUE(first == second);
    EXPECT_FALSE(first == Plain("OPERATION_X", DeviceOperation::OPERATION_TYPE_WRITE));

    // An operation starts without a context, so callers have to test the pointer before using it.
    EXPECT_FALSE(first.getOperationContext());
    Common::shared_ptr<Core::OperationContext> context(
        new Core::OperationContext(Core::OperationContext::REENUMERATE_CONTEXT_TOP_DOWN));
    first.SetOperationContext(context);
    EXPECT_TRUE(first.getOperationContext() == context);

    // The base filter allows everything, an empty device included.
    Core::FilterReturn const answer = first.pFilter()->applyImpl(Common::shared_ptr<Core::Device>());
    EXPECT_TRUE(answer.isAllowed());
    EXPECT_TRUE(answer.beginAttribute() == answer.endAttribute());
}

TEST(FilterReturn, TheLastReasonWinsAndACommentAloneStillAllows)
{
    Core::FilterReturn commented;
    commented.Comment("just a note");
    EXPECT_TRUE(commented.isAllowed());

    Core::FilterReturn refused;
    // Assigning a reason text is what turns the answer into a refusal. The second assignment
    // overwrites the first, so a single reason remains.
    refused = Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
    refused = Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_IMPLEMENTED;
    EXPECT_FALSE(refused.isAllowed());
    EXPECT_EQ(refused.getValueFor(Reason::ATTR_NAME_UNAVAILABLE_REASON), Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_IMPLEMENTED);

    Core::FilterReturn nullReason;
    // The cast makes the null pointer take the same path as a reason text. It still refuses, and
    // the reason attribute is present even though no text was given.
    nullReason = static_cast<char const*>(nullptr);
    EXPECT_FALSE(nullReason.isAllowed());
    EXPECT_TRUE(nullReason.hasAttribute(Reason::ATTR_NAME_UNAVAILABLE_REASON));
}

TEST(OperationContext, ModesAndItems)
{
    struct Case {
        std::uint32_t mode;
        bool reenumerate;
        bool bottomUp;
    };
    // The modes are cast from plain numbers so that 0 and 3 can be tried along with the modes that
    // reenumerate. Mode 2 answers yes to both questions, while 3 answers no to both, so the test
    // is for exact values and not for "at least 1".
    for (Case const c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}, Case{3, false, false}}) {
        Core::OperationContext const context(static_cast<Core::OperationContext::EnOperationReenumerateContext>(c.mode));
        EXPECT_EQ(context.isReenumerateContext(), c.reenumerate) << c.mode;
        EXPECT_EQ(context.isBottomUpReenumerateContext(), c.bottomUp) << c.mode;
    }
    Core::OperationContext context(Core::OperationContext::REENUMERATE_CONTEXT_TOP_DOWN);
    // An item that was not added reads as empty text, so hasContextItem() is the way to ask
    // whether it exists. Adding under a name already used makes the later value the one read.
    EXPECT_EQ(context.getContextItemValue("ITEM"), "");
    context.addContextItem("ITEM", "first");
    context.addContextItem("ITEM", "second");
    EXPECT_TRUE(context.hasContextItem("ITEM"));
    EXPECT_EQ(context.getContextItemValue("ITEM"), "second");
}

// Builds one class with an instance per pair, in the given order; the bool marks the default.
// Values within one call should differ, because a class replaces an instance whose value is
// repeated.
Common::shared_ptr<Core::Capability> argumentClass(char const* name, char const* action,
                                                   std::vector<std::pair<char const*, bool>> const& values)
{
    Common::shared_ptr<Core::Capability> const cls(new CapabilityClass(
        AttributeValue(name), AttributeValue(Caps::ATTR_VALUE_INSTANCE_TYPE_STRING),
        AttributeValue(Caps::ATTR_VALUE_CARDINALITY_SINGLE), AttributeValue(action),
        AttributeValue(Caps::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
    for (auto const& [value, isDefault] : values) {
        cls->Subscribe(Common::shared_ptr<Core::Capability>(new CapabilityInstance(AttributeValue(value), isDefault, false)));
    }
    return cls;
}

TEST(DeviceOperationDefaults, ArgumentsFollowTheCapabilityTree)
{
    Plain op;
    // With no tree planted and an empty device there is nothing to derive, which counts as success
    // and leaves the list empty.
    EXPECT_EQ(op.setDefaultArguments(Common::shared_ptr<Core::Device>()), DeviceOperation::SET_DEFAULT_ARGUMENTS_OK);
    EXPECT_TRUE(arguments(op).empty());

    op.capability = Common::shared_ptr<Core::Capability>(new Core::Capability());
    op.capability->Subscribe(argumentClass("ABS", Caps::ATTR_VALUE_ACTION_ABSOLUTE, {{"x", false}, {"y", true}}));
    op.capability->Subscribe(argumentClass("REL", Caps::ATTR_VALUE_ACTION_RELATIVE, {{"p", true}, {"q", false}}));
    EXPECT_EQ(op.setDefaultArguments(Common::shared_ptr<Core::Device>()), DeviceOperation::SET_DEFAULT_ARGUMENTS_OK);
    // An absolute class yields just its default, so x is left out. A relative class yields all its
    // values, with the default p under action 1 and q under action 4.
    EXPECT_EQ(arguments(op), (std::vector<std::string>{"8:ABS=y", "1:REL=p", "4:REL=q"}));

    // A given value outside the allowed ones; an absolute class without default.
    Plain checked;
    // The pointer is shared, so NODEF is added to the tree of `op` as well. This has to stay after
    // the checks on `op`, which expect a tree without it.
    checked.capability = op.capability;
    checked.capability->Subscribe(argumentClass("NODEF", Caps::ATTR_VALUE_ACTION_BOTH, {{"z", false}}));
    checked.SetArgument(entry(DeviceOperation::ACTION_VALUE, "ABS", AttributeValue("nope")));
    EXPECT_EQ(checked.setDefaultArguments(Common::shared_ptr<Core::Device>()),
              DeviceOperation::SET_DEFAULT_ARGUMENTS_INVALID);
}

} // namespace

}  // namespace DeviceOperationTest
