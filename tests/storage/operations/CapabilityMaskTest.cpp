/*
 * Exercises WriteSetCapabilityMask, which takes arguments naming capability switches and writes
 * them to the static atomic flags of GlobalCapabilityMaskClass. Results are read from the flags
 * and from the capability tree, which marks a default and a current value for each switch it
 * lists. As the flags belong to the process, the fixture resets them around each test. Several
 * lists run in parallel by position, so adding or moving a switch means changing them together.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "storage/ConfigurationTestSupport.h"
#include "core/MIRTModVocabulary.h"
#include "storage/operations/GlobalCapabilityMaskClass.h"
#include "storage/operations/WriteSetCapabilityMask.h"

namespace CapabilityMaskTest {

namespace {

using namespace ConfigurationTest;
using Operations::WriteSetCapabilityMask;
using Mask = Interface::StorageMod::GlobalCapabilityMaskClass;
namespace Result = Interface::MIRTMod::OperationReturn;

// The order must match initial in reset(), and the first sixteen also follow the tree.
// m_EnableAnyExpanderFlash comes last because the tree has no class for it.
std::atomic<bool>* const allSwitches[] = {
    &Mask::m_EnableExperimental,       &Mask::m_EnableZMTMasking,
    &Mask::m_EnableGenericControllerSupport, &Mask::m_EnableOfflineSupport,
    &Mask::m_EnableAcousticDebug,      &Mask::m_EnableTVKScripting,
    &Mask::m_EnableTVKScriptingSplitJoin, &Mask::m_EnableAnySEPFlash,
    &Mask::m_PDriveControllerInfo,     &Mask::m_EncryptionSupport,
    &Mask::m_VelaCacheSupport,         &Mask::m_VelaPathSupport,
    &Mask::m_SanitizeSupport,          &Mask::m_DirectAccessSanitizeSupport,
    &Mask::m_DevelopmentMockInterfaceSupport, &Mask::m_disableSSDVelaPathDefault,
    &Mask::m_EnableAnyExpanderFlash,
};

// Every test starts from the switches' initial values and leaves them so.
class CapabilityMask : public ::testing::Test {
protected:
    DevicePtr root = newRoot();
    OperationPtr operation{new WriteSetCapabilityMask()};

    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset()
    {
        bool const initial[] = {false, false, false, false, false, false, false, true, false,
                                true,  true,  true,  true,  true,  false, false, true};
        // sizeof gives the element count because a bool takes one byte here. All 17 flags are
        // written, so initial must not grow longer than allSwitches.
        for (std::size_t i = 0; i < sizeof initial; ++i) {
            *allSwitches[i] = initial[i];
        }
    }

    void set(std::string const& name, std::string const& value,
             Core::DeviceOperation::EnAction action = Core::DeviceOperation::ACTION_VALUE)
    {
        setArgument(operation, name, value, action);
    }
};

// The tree text of one switch (the text shows default marks, not current
// ones): `tail` is what follows ATTR_NAME_CAPABILITY_MASK_.
std::string switchLines(std::string const& tail, bool enableIsDefault)
{
    // A default instance has a tab after the colon and a closing mark. The two calls below get
    // opposite flags, so each switch has one default.
    auto instance = [](std::string const& value, bool isDefault) {
        return isDefault ? "   Instance:\t " + value + " (default)\n" : "   Instance: " + value + "\n";
    };
    return "Class: ATTR_NAME_CAPABILITY_MASK_" + tail + " \n" +
           instance("ATTR_VALUE_CAPABILITY_MASK_" + tail + "_ENABLE", enableIsDefault) +
           instance("ATTR_VALUE_CAPABILITY_MASK_" + tail + "_DISABLE", !enableIsDefault);
}

// The default marks are fixed and need not agree with the flags: ANY_SEP_FLASH defaults to DISABLE
// here although its flag starts as true.
TEST_F(CapabilityMask, TreeListsSixteenSwitchesWithTheirDefaults)
{
    std::string const expected =
        switchLines("EXPERIMENTAL", false) + switchLines("ZMT", false) +
        switchLines("GENERIC_CONTROLLER", false) + switchLines("OFFLINE", false) +
        switchLines("ACOUSTIC_DEBUG", false) + switchLines("TVK_SCRIPTING", false) +
        switchLines("TVK_SCRIPTING_SPLITJOIN", false) + switchLines("ANY_SEP_FLASH", false) +
        switchLines("READ_PDRIVE_CONTROLLER_INFO", false) + switchLines("ENCRYPTION_SUPPORT", true) +
        switchLines("VELA_CACHE_SUPPORT", true) + switchLines("VELA_PATH_SUPPORT", true) +
        switchLines("SANITIZE_SUPPORT", true) + switchLines("DIRECT_ACCESS_SANITIZE_SUPPORT", true) +
        switchLines("DEVELOPMENT_MOCK_INTERFACE_SUPPORT", false) +
        switchLines("SSD_VELA_PATH_DEFAULT", true);
    EXPECT_EQ(operation->getCapabilityPtr(root)->getCapsTree(0), expected);
}

// The names of the instances that carry the current mark, in tree order.
std::vector<std::string> currentValues(Common::shared_ptr<Core::Capability> const& tree)
{
    namespace Caps = Interface::MIRTMod::Capability;
    std::vector<std::string> values;
    for (auto c = tree->beginChild(); c != tree->endChild(); ++c) {
        // An instance keeps its value under the attribute named by its class, so that name has to
        // be read before going through the instances.
        std::string const argument = (*c)->getValueFor(Caps::ATTR_NAME_ATTRIBUTE_NAME);
        for (auto i = (*c)->beginChild(); i != (*c)->endChild(); ++i) {
            if ((*i)->hasAttributeAndIsTrue(Caps::ATTR_NAME_CURRENT_VALUE)) {
                values.push_back((*i)->getValueFor(argument));
            }
        }
    }
    return values;
}

// The expected marks when the flags have their initial values. SSD_VELA_PATH_DEFAULT is enabled
// although its entry in reset() is false, because the flag behind it means disable.
std::vector<std::string> freshCurrentValues()
{
    std::vector<std::string> values;
    char const* const tails[] = {"EXPERIMENTAL", "ZMT", "GENERIC_CONTROLLER", "OFFLINE", "ACOUSTIC_DEBUG",
                                 "TVK_SCRIPTING", "TVK_SCRIPTING_SPLITJOIN", "ANY_SEP_FLASH",
                                 "READ_PDRIVE_CONTROLLER_INFO", "ENCRYPTION_SUPPORT", "VELA_CACHE_SUPPORT",
                                 "VELA_PATH_SUPPORT", "SANITIZE_SUPPORT", "DIRECT_ACCESS_SANITIZE_SUPPORT",
                                 "DEVELOPMENT_MOCK_INTERFACE_SUPPORT", "SSD_VELA_PATH_DEFAULT"};
    bool const enabled[] = {false, false, false, false, false, false, false, true,
                            false, true,  true,  true,  true,  true,  false, true};
    for (std::size_t i = 0; i < 16; ++i) {
        values.push_back(std::string("ATTR_VALUE_CAPABILITY_MASK_") + tails[i] + (enabled[i] ? "_ENABLE" : "_DISABLE"));
    }
    return values;
}

TEST_F(CapabilityMask, FreshProcessCurrentValues)
{
    EXPECT_EQ(currentValues(operation->getCapabilityPtr(root)), freshCurrentValues());
}

// EXPERIMENTAL starts as false, so ending false after ENABLE and then DISABLE shows that the later
// argument had the last word. The other two switches show that one run applies several arguments.
TEST_F(CapabilityMask, ArgumentsApplyInOrderAndTheLastWins)
{
    set("ATTR_NAME_CAPABILITY_MASK_EXPERIMENTAL", "ATTR_VALUE_CAPABILITY_MASK_EXPERIMENTAL_ENABLE");
    set("ATTR_NAME_CAPABILITY_MASK_EXPERIMENTAL", "ATTR_VALUE_CAPABILITY_MASK_EXPERIMENTAL_DISABLE");
    set("ATTR_NAME_CAPABILITY_MASK_GENERIC_CONTROLLER", "ATTR_VALUE_CAPABILITY_MASK_GENERIC_CONTROLLER_ENABLE");
    set("ATTR_NAME_CAPABILITY_MASK_SANITIZE_SUPPORT", "ATTR_VALUE_CAPABILITY_MASK_SANITIZE_SUPPORT_DISABLE");
    EXPECT_TRUE(static_cast<bool>(root->perform(operation)));
    EXPECT_FALSE(Mask::m_EnableExperimental);
    EXPECT_TRUE(Mask::m_EnableGenericControllerSupport);
    EXPECT_FALSE(Mask::m_SanitizeSupport);
}

// A known name with an unfitting value is skipped and the run still succeeds, unlike an unknown
// name. The value must belong to the same switch and match in case: the OFFLINE value given to
// EXPERIMENTAL sets neither flag.
TEST_F(CapabilityMask, UnrecognisedValuesChangeNothing)
{
    set("ATTR_NAME_CAPABILITY_MASK_EXPERIMENTAL", "ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE");
    set("ATTR_NAME_CAPABILITY_MASK_ANY_SEP_FLASH", "attr_value_capability_mask_any_sep_flash_disable");
    EXPECT_TRUE(static_cast<bool>(root->perform(operation)));
    EXPECT_FALSE(Mask::m_EnableExperimental);
    EXPECT_FALSE(Mask::m_EnableOfflineSupport);
    EXPECT_TRUE(Mask::m_EnableAnySEPFlash);
}

// The bad argument stands between two good ones to show where the run stops. ZMT is a known name
// and is refused for its relative action alone. The result does not say which argument was at
// fault.
TEST_F(CapabilityMask, InvalidArgumentStopsTheRun)
{
    struct Case {
        std::string name;
        Core::DeviceOperation::EnAction action;
    };
    Case const cases[] = {
        {"ATTR_NAME_CAPABILITY_MASK_NOTHING", Core::DeviceOperation::ACTION_VALUE},
        {"attr_name_capability_mask_zmt", Core::DeviceOperation::ACTION_VALUE},
        {"ATTR_NAME_CAPABILITY_MASK_ZMT", Core::DeviceOperation::ACTION_RELATIVE},
    };
    for (Case const& c : cases) {
        // Without this, the OFFLINE flag set by the previous case would pass the check below even
        // if the current run had not set it.
        reset();
        set("ATTR_NAME_CAPABILITY_MASK_OFFLINE", "ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE");
        set(c.name, "ATTR_VALUE_CAPABILITY_MASK_ZMT_ENABLE", c.action);
        set("ATTR_NAME_CAPABILITY_MASK_ACOUSTIC_DEBUG", "ATTR_VALUE_CAPABILITY_MASK_ACOUSTIC_DEBUG_ENABLE");
        Core::OperationReturn const result = root->perform(operation);
        EXPECT_EQ(result.getValueFor(Result::ATTR_NAME_STATUS), Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID) << c.name;
        EXPECT_EQ(result.getValueFor(Result::ATTR_NAME_ARGUMENT_NAME), "");
        EXPECT_TRUE(Mask::m_EnableOfflineSupport) << "earlier arguments stay applied";
        EXPECT_FALSE(Mask::m_EnableZMTMasking);
        EXPECT_FALSE(Mask::m_EnableAcousticDebug) << "later arguments are not applied";
    }
}

TEST_F(CapabilityMask, NoArgumentSucceeds)
{
    EXPECT_TRUE(static_cast<bool>(root->perform(operation)));
    EXPECT_EQ(currentValues(operation->getCapabilityPtr(root)), freshCurrentValues());
}

TEST_F(CapabilityMask, InvertedSwitchAndFreshTrees)
{
    // Built before the change, to show that a tree is a snapshot: later runs alter the flags but
    // not the marks in it.
    Common::shared_ptr<Core::Capability> const before = operation->getCapabilityPtr(root);
    set("ATTR_NAME_CAPABILITY_MASK_SSD_VELA_PATH_DEFAULT", "ATTR_VALUE_CAPABILITY_MASK_SSD_VELA_PATH_DEFAULT_DISABLE");
    EXPECT_TRUE(static_cast<bool>(root->perform(operation)));
    EXPECT_TRUE(Mask::m_disableSSDVelaPathDefault);

    std::vector<std::string> expected = freshCurrentValues();
    // SSD_VELA_PATH_DEFAULT is the last switch in tree order, so only the last expected value
    // changes.
    expected.back() = "ATTR_VALUE_CAPABILITY_MASK_SSD_VELA_PATH_DEFAULT_DISABLE";
    EXPECT_EQ(currentValues(operation->getCapabilityPtr(root)), expected);
    EXPECT_EQ(currentValues(before), freshCurrentValues()) << "a tree built earlier keeps its marks";

    set("ATTR_NAME_CAPABILITY_MASK_SSD_VELA_PATH_DEFAULT", "ATTR_VALUE_CAPABILITY_MASK_SSD_VELA_PATH_DEFAULT_ENABLE");
    root->perform(operation);
    EXPECT_FALSE(Mask::m_disableSSDVelaPathDefault);
}

TEST_F(CapabilityMask, OperationShape)
{
    EXPECT_EQ(operation->name(), "OPERATION_WRITE_SET_CAPABILITY_MASK");
    EXPECT_EQ(operation->eType(), Core::DeviceOperation::OPERATION_TYPE_WRITE);
    EXPECT_EQ(operation->typeModifier(), Core::DeviceOperation::TYPE_MODIFIER_DEFAULT);
    // A null device is enough, as the filter allows the operation without looking at what it is
    // given. The answer has no attributes, so it carries no reason or comment.
    Core::FilterReturn const answer = operation->pFilter()->applyImpl(DevicePtr());
    EXPECT_TRUE(answer.isAllowed());
    EXPECT_EQ(answer.beginAttribute(), answer.endAttribute());
}

} // namespace

}  // namespace CapabilityMaskTest
