// Built as a program of its own that links the storage layer and names only
// command-layer code: adapter discovery through the storage adapter iterator
// must use the compiled controller model table and the allowed-controller
// list, not the answers of a program without model data.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/cache/CommandCache.h"
#include "command/iterators/AllowedControllerQuestions.h"
#include "command/iterators/StorageAdapterIterator.h"
#include "sim/machines/DiscoveryTargets.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sim/platform/SystemTree.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace {

using namespace Interface::SysMod::Discovery;

std::string decimal(unsigned int id)
{
    return std::to_string(id);
}

TEST(ControllerModelAnswers, InstalledInAProgramThatLinksTheStorageLayer)
{
    AllowedControllerQuestions const& answers = AllowedControllerQuestions::Current();
    EXPECT_EQ(answers.controllerIDTostring(decimal(0xD7A11101u), decimal(0xD7A10A02u)),
              "ATTR_VALUE_CONTROLLER_NAME_KESH_8I");
    EXPECT_EQ(answers.controllerIDTostring(decimal(0xD7A17777u), decimal(0xD7A17777u)), "");
    // Before the front end sets a list, every model is enabled.
    EXPECT_TRUE(answers.isControllerEnabled("ATTR_VALUE_CONTROLLER_NAME_KESH_8I"));
    EXPECT_TRUE(answers.isControllerDriverMismatch("ATTR_VALUE_CONTROLLER_NAME_BRUMEK", STORAGE_ADAPTER_AACRAID));
    EXPECT_TRUE(answers.isControllerNodeDisallowedBSG("ATTR_VALUE_CONTROLLER_NAME_KESH_8I", "/dev/bsg/0:0:0:0"));
}

// Two adapters of a RAID driver: a model of the table and ids no model has.
TEST(ControllerModelAnswers, StorageAdapterIteratorDrivesKnownModelsAsRaidControllers)
{
    SetCommandCacheState(false);
    Sim::SimulatedPlatform sim;
    Sim::FileTree& tree = sim.Tree();
    tree.AddDirectory("/sys/bus/pci/devices");
    tree.AddDirectory("/sys/class/scsi_host");
    std::vector<std::shared_ptr<Sim::RaidAdapterNode>> nodes;
    struct Adapter {
        char const* address;
        std::uint16_t device;
        std::uint16_t subsystemDevice;
        char const* sg;
    } const adapters[] = {
        {"0000:03:00.0", 0x0A02, 0x1101, "sg0"},
        {"0000:04:00.0", 0x7777, 0x7777, "sg1"},
    };
    unsigned host = 0;
    for (Adapter const& adapter : adapters) {
        Sim::PciFunction function;
        function.address = adapter.address;
        function.vendor = 0xD7A1;
        function.device = adapter.device;
        function.subsystemVendor = 0xD7A1;
        function.subsystemDevice = adapter.subsystemDevice;
        function.driver = "kvsd";
        std::string const folder = Sim::AddPciFunction(tree, function);
        Sim::ScsiUnit unit;
        unit.type = 0x0C;
        unit.genericName = adapter.sg;
        Sim::AddScsiDevice(tree, Sim::AddScsiHost(tree, folder, host++, "kvsd"), unit);
        auto node = std::make_shared<Sim::RaidAdapterNode>(std::make_shared<Sim::CissController>());
        sim.AddDeviceNode(std::string("/dev/") + adapter.sg, node);
        nodes.push_back(node);
    }

    StorageAdapterIterator adapterList;
    auto ids = [](Common::list<std::string> const& handles) {
        std::vector<std::string> found;
        for (std::string const& handle : handles) {
            Core::SysMod::DeviceInfoArray fields;
            Core::SysMod::toPropertyTable(handle, fields);
            found.push_back(fields[Core::SysMod::DEVICE_INFO_PCI_VENDOR_DEVICE_ID]);
        }
        return found;
    };
    EXPECT_EQ(ids(adapterList.raidControllers), std::vector<std::string>{"D7A10A02"});
    EXPECT_EQ(ids(adapterList.otherAdapters), std::vector<std::string>{"D7A17777"});
}

} // namespace
