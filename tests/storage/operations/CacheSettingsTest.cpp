/*
 * Exercises WriteCacheSettings, the operation that switches command caching for the whole process
 * when performed on the root, and for one device when performed on a controller. Its effects are
 * read back from the global command cache, whose entries are keyed by the controller's handle. The
 * capability trees and the filter are checked against the same state, since both change with the
 * cache switch and the device's entry. The fixture turns the cache off before and after each test,
 * and each test then builds the state it needs.
 */
#include <gtest/gtest.h>

#include <string>

#include "storage/ConfigurationTestSupport.h"
#include "storage/TypedDevice.h"
#include "command/cache/CommandCache.h"
#include "command/controller/ConcreteBMICDevice.h"
#include "common/containers/CloneableInherit.h"
#include "core/tree/DeviceComposite.h"
#include "core/operations/FilterReturn.h"
#include "core/MIRTModVocabulary.h"
#include "storage/operations/WriteCacheSettings.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerAvailabilityVocabulary.h"
#include "storage/vocabulary/ModRootVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace CacheSettingsTest {

namespace {

using namespace ConfigurationTest;
using Operations::WriteCacheSettings;
namespace Root = Interface::StorageMod::ModRoot;
namespace AC = Interface::StorageMod::ArrayController;
namespace MIRT = Interface::MIRTMod;
namespace Result = Interface::MIRTMod::OperationReturn;

// A controller commanded through its own node: what the operation needs of
// the array controller class (its type and its handle).
class Controller : public Common::CloneableInherit<Core::DeviceComposite, DevicePtr, Controller>,
                   public ConcreteBMICDevice {
public:
    explicit Controller(std::string const& handle) : ConcreteBMICDevice(handle, 64, 256)
    {
        // The type is an attribute and not something taken from the C++ class, so it must be set
        // here for the operation to treat this object as an array controller.
        Receive(Core::Attribute(MIRT::Device::ATTR_NAME_TYPE, Core::AttributeValue(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)));
    }
    std::string toStringImpl() const override { return "AC:" + handle(); }
    Core::OperationReturn performImpl(Core::VisitorDevice&) override { return Core::OperationReturn(); }
};

// Builds a handle with only the base id filled in. The same text goes to the controller and to the
// cache calls, so both refer to one entry.
std::string handleWithKey(std::string const& key)
{
    Core::SysMod::DeviceInfoArray fields;
    fields[Core::SysMod::DEVICE_INFO_BASE_ID] = key;
    return Core::SysMod::toDeviceInfo(fields);
}

class CacheSettings : public ::testing::Test {
protected:
    DevicePtr root = newRoot();
    // Must stay declared before controller: members are initialised in declaration order, and the
    // controller's initialiser reads this handle.
    std::string const handle = handleWithKey("/sys/devices/pci0000:00/0000:00:02.0");
    Common::shared_ptr<Controller> controller{new Controller(handle)};
    DevicePtr drive = StorageTest::typed("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "AC:1,PD:1");
    Common::shared_ptr<WriteCacheSettings> operation{new WriteCacheSettings()};

    void SetUp() override
    {
        root->receive(controller);
        controller->receive(drive);
        // The cache is global, so a state left on by another test would change the filter answers
        // and capability trees here.
        SetCommandCacheState(false);
    }
    void TearDown() override { SetCommandCacheState(false); }

    // Cache on, default flag on, the controller in the cache with one stored read.
    void cacheWithContents()
    {
        // The order matters: the switch and the default flag are set before the entry is inserted,
        // and the entry must exist before its read cache is reached through the pointer. One
        // default-made read under any key is enough to count as contents. The function returns
        // void because ASSERT_TRUE needs that.
        SetCommandCacheState(true);
        SetDefaultCacheFlag(true);
        InsertCacheState(handle);
        EnabledCacheStateFor(handle)->bmicReadCache[0x11] = _BMIC_READ_CACHE();
        ASSERT_TRUE(GetCacheHasContentsForDevice(handle));
    }

    // The arguments are set on the shared operation in list order. They must not outlive the
    // perform call: the missing-argument cases pass only one switch after an earlier case on the
    // same operation gave the other.
    Core::OperationReturn performOn(DevicePtr const& device, std::initializer_list<std::pair<char const*, char const*>> args)
    {
        for (auto const& [name, value] : args) {
            setArgument(operation, name, value);
        }
        return device->perform(operation);
    }
};

// Gives the status, followed by a blank and the argument name if the result has one. Comparing
// with SUCCESS therefore also checks that no argument was reported.
std::string statusOf(Core::OperationReturn const& result)
{
    std::string text = result.getValueFor(Result::ATTR_NAME_STATUS);
    if (result.hasAttribute(Result::ATTR_NAME_ARGUMENT_NAME)) {
        text += " " + result.getValueFor(Result::ATTR_NAME_ARGUMENT_NAME);
    }
    return text;
}

std::string const SUCCESS = Result::ATTR_VALUE_STATUS_SUCCESS;

TEST_F(CacheSettings, RootSwitches)
{
    struct Case {
        char const* what;
        // The pairs live as long as the cases array, because each list is brace-initialised in
        // place. A Case copied out of the array would still point at the array's pairs.
        std::initializer_list<std::pair<char const*, char const*>> args;
        std::string status;
        bool cacheOn;
        bool defaultOn;
        bool entryKept;
    };
    auto const CACHE = Root::ATTR_NAME_COMMAND_CACHE;
    auto const DEFAULT = Root::ATTR_NAME_DEVICE_CACHE_DEFAULT;
    // Both switches start on, with an entry stored. Turning the cache off drops the entry, and
    // leaving out the default flag then turns that flag off too. Turning it on needs the flag;
    // without it the call fails and nothing changes.
    Case const cases[] = {
        {"off alone", {{CACHE, Root::ATTR_VALUE_COMMAND_CACHE_DISABLED}}, SUCCESS, false, false, false},
        {"off with the default flag",
         {{CACHE, Root::ATTR_VALUE_COMMAND_CACHE_DISABLED}, {DEFAULT, Root::ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED}},
         SUCCESS, false, true, false},
        {"on while on",
         {{CACHE, Root::ATTR_VALUE_COMMAND_CACHE_ENABLED}, {DEFAULT, Root::ATTR_VALUE_DEVICE_CACHE_DEFAULT_DISABLED}},
         SUCCESS, true, false, true},
        {"unknown texts are off", {{CACHE, "yes"}, {DEFAULT, "ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED "}}, SUCCESS,
         false, false, false},
        {"on without the default flag", {{CACHE, Root::ATTR_VALUE_COMMAND_CACHE_ENABLED}},
         std::string(Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING) + " ATTR_NAME_DEVICE_CACHE_DEFAULT", true, true, true},
        {"no switch", {{DEFAULT, Root::ATTR_VALUE_DEVICE_CACHE_DEFAULT_DISABLED}},
         std::string(Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING) + " ATTR_NAME_COMMAND_CACHE", true, true, true},
    };
    for (Case const& c : cases) {
        // Switching off first drops what the previous case left, so that each case starts from a
        // newly inserted entry.
        SetCommandCacheState(false);
        cacheWithContents();
        EXPECT_EQ(statusOf(performOn(root, c.args)), c.status) << c.what;
        EXPECT_EQ(GetCommandCacheState(), c.cacheOn) << c.what;
        EXPECT_EQ(GetDefaultCacheFlag(), c.defaultOn) << c.what;
        EXPECT_EQ(IsValidDeviceHandle(handle), c.entryKept) << c.what;
    }
}

// Caching and stored contents are separate results: switching off loses both, while switching on
// keeps the contents unless clearing is asked for. A clearing argument without the switch fails
// and clears nothing.
TEST_F(CacheSettings, ControllerSwitches)
{
    struct Case {
        char const* what;
        std::initializer_list<std::pair<char const*, char const*>> args;
        std::string status;
        bool caching;
        bool contents;
    };
    auto const DEVICE = AC::ATTR_NAME_DEVICE_CACHE;
    auto const CLEAR = AC::ATTR_NAME_CLEAR_DEVICE_CACHE;
    // Made here, not in the table: g++ 12 at -O1 takes the concatenation
    // into a table element for a copy past the table's end.
    std::string const missing = std::string(Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING) + " ATTR_NAME_DEVICE_CACHE";
    Case const cases[] = {
        {"off, clearing asked", {{DEVICE, AC::ATTR_VALUE_DEVICE_CACHE_DISABLED}, {CLEAR, AC::ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE}},
         SUCCESS, false, false},
        {"on and cleared", {{DEVICE, AC::ATTR_VALUE_DEVICE_CACHE_ENABLED}, {CLEAR, AC::ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE}},
         SUCCESS, true, false},
        {"on, kept", {{DEVICE, AC::ATTR_VALUE_DEVICE_CACHE_ENABLED}, {CLEAR, AC::ATTR_VALUE_CLEAR_DEVICE_CACHE_FALSE}},
         SUCCESS, true, true},
        {"on, no clearing argument", {{DEVICE, AC::ATTR_VALUE_DEVICE_CACHE_ENABLED}}, SUCCESS, true, true},
        {"no switch", {{CLEAR, AC::ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE}}, missing, true, true},
    };
    for (Case const& c : cases) {
        SetCommandCacheState(false);
        cacheWithContents();
        EXPECT_EQ(statusOf(performOn(controller, c.args)), c.status) << c.what;
        EXPECT_EQ(GetCacheStateForDevice(handle), c.caching) << c.what;
        EXPECT_EQ(GetCacheHasContentsForDevice(handle), c.contents) << c.what;
    }
}

// Here the default flag is false when the entry is inserted, the reverse of cacheWithContents, so
// caching for the device has to come from the operation itself.
TEST_F(CacheSettings, ControllerOffTurnsOnFirst)
{
    SetCommandCacheState(true);
    SetDefaultCacheFlag(false);
    InsertCacheState(handle);
    EXPECT_EQ(statusOf(performOn(controller, {{AC::ATTR_NAME_DEVICE_CACHE, AC::ATTR_VALUE_DEVICE_CACHE_ENABLED},
                                              {AC::ATTR_NAME_CLEAR_DEVICE_CACHE, AC::ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE}})),
              SUCCESS);
    EXPECT_TRUE(GetCacheStateForDevice(handle));
}

// Success does not prove a change: a controller without an entry gets none from this call. A drive
// succeeds even with no arguments, where a controller would report the missing switch.
TEST_F(CacheSettings, DevicesWithoutEntryOrOfOtherTypesChangeNothing)
{
    SetCommandCacheState(true);
    EXPECT_EQ(statusOf(performOn(controller, {{AC::ATTR_NAME_DEVICE_CACHE, AC::ATTR_VALUE_DEVICE_CACHE_ENABLED}})), SUCCESS);
    EXPECT_FALSE(IsValidDeviceHandle(handle));
    EXPECT_EQ(statusOf(performOn(drive, {{AC::ATTR_NAME_DEVICE_CACHE, AC::ATTR_VALUE_DEVICE_CACHE_ENABLED}})), SUCCESS);
    EXPECT_EQ(statusOf(performOn(drive, {})), SUCCESS);
}

// The tree text must match to the blank and tab. It marks defaults and not current values, so it
// reads the same with the cache on or off.
std::string const rootTree =
    "Class: ATTR_NAME_COMMAND_CACHE \n"
    "   Instance: ATTR_VALUE_COMMAND_CACHE_DISABLED\n"
    "   Instance:\t ATTR_VALUE_COMMAND_CACHE_ENABLED (default)\n"
    "      Class: ATTR_NAME_DEVICE_CACHE_DEFAULT \n"
    "         Instance: ATTR_VALUE_DEVICE_CACHE_DEFAULT_DISABLED\n"
    "         Instance:\t ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED (default)\n";
std::string const controllerTree =
    "Class: ATTR_NAME_DEVICE_CACHE \n"
    "   Instance: ATTR_VALUE_DEVICE_CACHE_DISABLED\n"
    "   Instance:\t ATTR_VALUE_DEVICE_CACHE_ENABLED (default)\n";
// Appended to controllerTree, this hangs below the ENABLED instance by its deeper indent. It is
// expected only once the device has stored contents.
std::string const clearingTree =
    "      Class: ATTR_NAME_CLEAR_DEVICE_CACHE \n"
    "         Instance:\t ATTR_VALUE_CLEAR_DEVICE_CACHE_FALSE (default)\n"
    "         Instance: ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE\n";

// A value that is not in the tree counts as not current, so a misspelt name gives false and not a
// crash.
bool isCurrent(Common::shared_ptr<Core::Capability> const& node, std::string const& argument, std::string const& value)
{
    Common::shared_ptr<Core::Capability> const instance = node->findClassWithThisInstanceValue(argument, value, false);
    return instance && instance->hasAttributeAndIsTrue(MIRT::Capability::ATTR_NAME_CURRENT_VALUE);
}

TEST_F(CacheSettings, CapabilityTrees)
{
    auto tree = operation->getCapabilityPtr(root);
    EXPECT_EQ(tree->getCapsTree(0), rootTree);
    EXPECT_TRUE(isCurrent(tree, Root::ATTR_NAME_COMMAND_CACHE, Root::ATTR_VALUE_COMMAND_CACHE_DISABLED));
    EXPECT_EQ(operation->getCapabilityPtr(controller)->getCapsTree(0), controllerTree);

    cacheWithContents();
    tree = operation->getCapabilityPtr(root);
    EXPECT_EQ(tree->getCapsTree(0), rootTree);
    EXPECT_TRUE(isCurrent(tree, Root::ATTR_NAME_COMMAND_CACHE, Root::ATTR_VALUE_COMMAND_CACHE_ENABLED));
    // The nested class is searched from the ENABLED instance, which shows that the default flag is
    // offered under that choice.
    auto enabled = tree->findClassWithThisInstanceValue(Root::ATTR_NAME_COMMAND_CACHE,
                                                        Root::ATTR_VALUE_COMMAND_CACHE_ENABLED, false);
    EXPECT_TRUE(isCurrent(enabled, Root::ATTR_NAME_DEVICE_CACHE_DEFAULT, Root::ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED));

    tree = operation->getCapabilityPtr(controller);
    EXPECT_EQ(tree->getCapsTree(0), controllerTree + clearingTree);
    EXPECT_TRUE(isCurrent(tree, AC::ATTR_NAME_DEVICE_CACHE, AC::ATTR_VALUE_DEVICE_CACHE_ENABLED));
}

TEST_F(CacheSettings, Filter)
{
    std::string const ofaComment =
        "The controller is performing Online Firmware Activation or delay <= 1 minute, config changes are disabled.";
    // Folds the filter's result into one text: empty when allowed, otherwise the reason, with "|"
    // and the comment if there is one.
    auto answer = [&](DevicePtr const& device) {
        Core::FilterReturn const result = operation->pFilter()->applyImpl(device);
        if (result.isAllowed()) {
            return std::string();
        }
        std::string text = result.getValueFor(MIRT::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON);
        if (result.hasAttribute(Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT)) {
            text += "|" + result.getValueFor(Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT);
        }
        return text;
    };
    // The root is allowed while the cache is off, as it is the device that can turn it on. The
    // controller needs two steps, the cache on and then an entry for its handle, and the reason
    // names the step still lacking.
    EXPECT_EQ(answer(root), "");
    EXPECT_EQ(answer(drive), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    EXPECT_EQ(answer(controller), "ATTR_VALUE_UNAVAILABLE_REASON_COMMAND_CACHE_DISABLED");
    SetCommandCacheState(true);
    EXPECT_EQ(answer(controller), "ATTR_VALUE_UNAVAILABLE_REASON_DEVICE_NOT_YET_CACHED");
    InsertCacheState(handle);
    EXPECT_EQ(answer(controller), "");

    StorageTest::put(controller, AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING);
    EXPECT_EQ(answer(controller), "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE|" + ofaComment);
    // The cache reason replaces the activation reason, and its comment goes with it.
    SetCommandCacheState(false);
    EXPECT_EQ(answer(controller), "ATTR_VALUE_UNAVAILABLE_REASON_COMMAND_CACHE_DISABLED");
}

// Pins the name and kind under which the operation presents itself, apart from any device.
TEST_F(CacheSettings, OperationShape)
{
    EXPECT_EQ(operation->name(), "OPERATION_WRITE_CACHE_SETTINGS");
    EXPECT_EQ(operation->eType(), Core::DeviceOperation::OPERATION_TYPE_WRITE);
    EXPECT_EQ(operation->typeModifier(), Core::DeviceOperation::TYPE_MODIFIER_DEFAULT);
}

} // namespace

}  // namespace CacheSettingsTest
