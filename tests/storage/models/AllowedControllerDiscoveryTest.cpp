#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/ConfigurationTestSupport.h"
#include "command/iterators/StorageAdapterIterator.h"
#include "common/containers/List.h"
#include "sim/platform/SimulatedPlatform.h"
#include "core/MIRTModVocabulary.h"
#include "storage/models/WriteAllowedControllerDiscovery.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/vocabulary/ModRootVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/discovery/StorageAdapterDiscovery.h"

namespace AllowedControllerDiscoveryTest {

namespace {

using namespace ConfigurationTest;
using Operations::ControllerModelRow;
using Operations::SupplementaryModelRow;
using Operations::WriteAllowedControllerDiscovery;
namespace Root = Interface::StorageMod::ModRoot;
namespace AC = Interface::StorageMod::ArrayController;
namespace Result = Interface::MIRTMod::OperationReturn;

char const ENABLED[] = "ATTR_VALUE_MASK_TYPE_ENABLED";
char const DISABLED[] = "ATTR_VALUE_MASK_TYPE_DISABLED";
char const NO_MASK_TYPE[] = "";

class AllowedControllers : public ::testing::Test {
protected:
    DevicePtr root = newRoot();

    // Performs the operation with the mask type (none for NO_MASK_TYPE) and
    // the names, each set with `action`.
    Core::OperationReturn perform(std::string const& maskType, std::vector<std::string> const& names,
                                  Core::DeviceOperation::EnAction action = Core::DeviceOperation::ACTION_VALUE)
    {
        OperationPtr operation(new WriteAllowedControllerDiscovery());
        if (!maskType.empty()) {
            setArgument(operation, Root::ATTR_NAME_MASK_TYPE, maskType);
        }
        for (std::string const& name : names) {
            setArgument(operation, AC::ATTR_NAME_CONTROLLER_NAME, name, action);
        }
        return root->perform(operation);
    }

    // Back to the state of a fresh process: deny-list, empty.
    void TearDown() override
    {
        perform(DISABLED, {});
        WriteAllowedControllerDiscovery::useModelData(nullptr, nullptr, 0);
    }
};

TEST_F(AllowedControllers, EveryModelIsEnabledAtStart)
{
    EXPECT_TRUE(WriteAllowedControllerDiscovery::isControllerEnabled(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I));
    EXPECT_TRUE(WriteAllowedControllerDiscovery::isControllerEnabled(""));
}

TEST_F(AllowedControllers, StateTable)
{
    struct Case {
        std::string maskType;
        std::vector<std::string> names;
        Core::DeviceOperation::EnAction action;
        std::string asked;
        bool enabled;
    };
    auto const VALUE = Core::DeviceOperation::ACTION_VALUE;
    Case const cases[] = {
        {ENABLED, {"A", "B"}, VALUE, "A", true},
        {ENABLED, {"A", "B"}, VALUE, "C", false},
        {ENABLED, {"A"}, VALUE, "a", false},
        {ENABLED, {"A"}, VALUE, "A ", false},
        {ENABLED, {}, VALUE, "A", false},
        {ENABLED, {""}, VALUE, "", true},
        {DISABLED, {"A"}, VALUE, "A", false},
        {DISABLED, {"A"}, VALUE, "B", true},
        {"ATTR_VALUE_MASK_TYPE_SOMETIMES", {"A"}, VALUE, "A", false},
        {"ATTR_VALUE_MASK_TYPE_SOMETIMES", {"A"}, VALUE, "B", false},
        // Names set with another action do not reach the list.
        {ENABLED, {"A"}, Core::DeviceOperation::ACTION_RELATIVE, "A", false},
        {DISABLED, {"A"}, Core::DeviceOperation::ACTION_RELATIVE, "A", true},
    };
    for (Case const& c : cases) {
        Core::OperationReturn const result = perform(c.maskType, c.names, c.action);
        EXPECT_TRUE(static_cast<bool>(result));
        EXPECT_EQ(WriteAllowedControllerDiscovery::isControllerEnabled(c.asked), c.enabled)
            << c.maskType << " asked " << c.asked;
    }
}

TEST_F(AllowedControllers, EachPerformReplacesBothSettings)
{
    perform(ENABLED, {"A"});
    perform(DISABLED, {"B"});
    EXPECT_TRUE(WriteAllowedControllerDiscovery::isControllerEnabled("A"));
    EXPECT_FALSE(WriteAllowedControllerDiscovery::isControllerEnabled("B"));
}

TEST_F(AllowedControllers, MissingMaskTypeIsRefusedAndChangesNothing)
{
    perform(ENABLED, {"A"});
    Core::OperationReturn const result = perform(NO_MASK_TYPE, {"B"});
    EXPECT_FALSE(static_cast<bool>(result));
    EXPECT_EQ(result.getValueFor(Result::ATTR_NAME_STATUS), Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING);
    EXPECT_EQ(result.getValueFor(Result::ATTR_NAME_ARGUMENT_NAME), Root::ATTR_NAME_MASK_TYPE);
    EXPECT_TRUE(WriteAllowedControllerDiscovery::isControllerEnabled("A"));
    EXPECT_FALSE(WriteAllowedControllerDiscovery::isControllerEnabled("B"));
}

TEST_F(AllowedControllers, OperationShape)
{
    WriteAllowedControllerDiscovery operation;
    EXPECT_EQ(operation.name(), "OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY");
    EXPECT_EQ(operation.eType(), Core::DeviceOperation::OPERATION_TYPE_WRITE);
    EXPECT_EQ(operation.typeModifier(), Core::DeviceOperation::TYPE_MODIFIER_DEFAULT);
    EXPECT_TRUE(operation.pFilter()->applyImpl(DevicePtr()).isAllowed());
}

ControllerModelRow const table[] = {
    {0x1111, 0x2222, 0x0001, 0x0010, 7, false, "T1", "F", "O"},
    {0x1111, 0x2222, 0x0001, 0x0011, 7, false, "M2", "F", "O"},
    {0, 0, 0, 0, 0, false, "", "", ""},
};
SupplementaryModelRow const rows[] = {
    {0x22220099, "M1", "F", "O"},
    {0x22220098, "M2", "F", "O"},
    {0x22220097, "M3", "F", "O"},
};

std::string const maskClass = "Class: ATTR_NAME_MASK_TYPE \n";
std::string const nameClass = "Class: ATTR_NAME_CONTROLLER_NAME \n";
std::string const plain = "   Instance: ";
std::string const byDefault = "   Instance:\t ";

TEST_F(AllowedControllers, CapabilityTreeAtStart)
{
    WriteAllowedControllerDiscovery::useModelData(table, rows, 3);
    WriteAllowedControllerDiscovery operation;
    // Supplementary models in ascending order of their subsystem-id texts,
    // then the table rows; a later instance of a name replaces an earlier one
    // (here the table's M2 replaces the supplementary M2).
    EXPECT_EQ(operation.getCapabilityPtr(root)->getCapsTree(0),
              maskClass + byDefault + DISABLED + " (default)\n" + plain + ENABLED + "\n" + nameClass + plain +
                  "M3\n" + plain + "M1\n" + plain + "T1\n" + plain + "M2\n");
}

TEST_F(AllowedControllers, CapabilityTreeMarksTheListedSupplementaryModels)
{
    WriteAllowedControllerDiscovery::useModelData(table, rows, 3);
    perform(ENABLED, {"M1", "T1", "M2"});
    WriteAllowedControllerDiscovery operation;
    Common::shared_ptr<Core::Capability> const tree = operation.getCapabilityPtr(root);
    namespace Caps = Interface::MIRTMod::Capability;
    auto current = [&](std::string const& argument, std::string const& value) {
        Common::shared_ptr<Core::Capability> const node = tree->findClassWithThisInstanceValue(argument, value, false);
        return node && node->hasAttributeAndIsTrue(Caps::ATTR_NAME_CURRENT_VALUE);
    };
    EXPECT_TRUE(current(Root::ATTR_NAME_MASK_TYPE, ENABLED));
    EXPECT_FALSE(current(Root::ATTR_NAME_MASK_TYPE, DISABLED));
    EXPECT_TRUE(current(AC::ATTR_NAME_CONTROLLER_NAME, "M1"));
    EXPECT_FALSE(current(AC::ATTR_NAME_CONTROLLER_NAME, "M3"));
    // Table instances are never current.
    EXPECT_FALSE(current(AC::ATTR_NAME_CONTROLLER_NAME, "T1"));
    EXPECT_FALSE(current(AC::ATTR_NAME_CONTROLLER_NAME, "M2"));

    perform("ATTR_VALUE_MASK_TYPE_SOMETIMES", {});
    Common::shared_ptr<Core::Capability> const other = operation.getCapabilityPtr(root);
    EXPECT_TRUE(other->findClassWithThisInstanceValue(Root::ATTR_NAME_MASK_TYPE, DISABLED, false)
                    ->hasAttributeAndIsTrue(Caps::ATTR_NAME_CURRENT_VALUE));
}

} // namespace

namespace {

namespace Discovery = Interface::SysMod::Discovery;

// The command layer's adapter filter asks the real model data and list.
TEST_F(AllowedControllers, AdapterFilterAsksTheModelData)
{
    {
        // The driver allow-list is filled by the first adapter discovery.
        Sim::SimulatedPlatform empty;
        Common::list<std::string> raid, csmi, nvme, other;
        Discovery::StorageAdapterDiscoveryPredicate accept;
        Discovery::DiscoverStorageAdapters(raid, csmi, nvme, other, accept);
    }
    struct Case {
        char const* what;
        char const* ids;
        char const* subsystem;
        char const* driver;
        char const* node;
        Discovery::EnStorageAdapterType mode;
    };
    Case const cases[] = {
        {"table model", "D7A10A02", "D7A11101", "kvsd", "/dev/sg0", Discovery::STORAGE_ADAPTER_RAID},
        {"supplementary model", "D7A10999", "D7A10E10", "kvsd", "/dev/sg0", Discovery::STORAGE_ADAPTER_RAID},
        {"bsg node", "D7A10A02", "D7A11101", "kvsd", "/dev/bsg/2:0:0:0", Discovery::STORAGE_ADAPTER_RAID_BSG_ONLY},
        {"GRUNVEL model under aacraid", "D7A10B10", "D7A11301", "aacraid", "", Discovery::STORAGE_ADAPTER_PQI_SIS_DRIVER},
        {"unknown model", "D7A17777", "D7A17777", "kvsd", "/dev/sg0", Discovery::STORAGE_ADAPTER_GENERIC},
    };
    auto modeOf = [](Case const& c) {
        Core::SysMod::DeviceInfoArray fields;
        fields[Core::SysMod::DEVICE_INFO_PCI_VENDOR_DEVICE_ID] = c.ids;
        fields[Core::SysMod::DEVICE_INFO_PCI_SUBSYSTEM_ID] = c.subsystem;
        fields[Core::SysMod::DEVICE_INFO_DRIVER_ID] = c.driver;
        fields[Core::SysMod::DEVICE_INFO_NODE] = c.node;
        Discovery::EnStorageAdapterType mode = Discovery::STORAGE_ADAPTER_NVME;
        StorageAdapterIterator::IteratorDiscoveryPredicate predicate;
        EXPECT_TRUE(predicate.CanDiscoverStorageAdapter(fields, mode)) << c.what;
        return mode;
    };
    for (Case const& c : cases) {
        EXPECT_EQ(modeOf(c), c.mode) << c.what;
    }
    // A model the allowed-controller list leaves out is a generic adapter.
    perform(ENABLED, {AC::ATTR_VALUE_CONTROLLER_NAME_TIRNAK});
    EXPECT_EQ(modeOf(cases[0]), Discovery::STORAGE_ADAPTER_GENERIC);
    EXPECT_EQ(modeOf(cases[1]), Discovery::STORAGE_ADAPTER_RAID);
}

} // namespace

}  // namespace AllowedControllerDiscoveryTest
