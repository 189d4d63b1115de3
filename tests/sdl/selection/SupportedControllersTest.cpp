// The supported-controller list against the controller model data, and the
// configuration the front end performs on the tree: the allowed-controller
// list and the command-cache switches, seen by recording stand-ins and, on
// a simulated system of two RAID controllers, by the operations themselves.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/cache/CommandCache.h"
#include "command/controller/ConcreteBMICDevice.h"
#include "command/controller/SenseControllerCommand.h"
#include "command/iterators/StorageAdapterIterator.h"
#include "common/containers/CloneableInherit.h"
#include "core/tree/DeviceComposite.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "sdl/selection/SupportedControllers.h"
#include "sim/machines/DiscoveryTargets.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sim/platform/SystemTree.h"
#include "storage/TypedDevice.h"
#include "storage/models/WriteAllowedControllerDiscovery.h"
#include "storage/operations/WriteCacheSettings.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sim/controllers/BmicController.h"

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;
using OperationPtr = Common::shared_ptr<Core::DeviceOperation>;
using Models = Operations::WriteAllowedControllerDiscovery;
using Strings = std::vector<std::string>;

// A device that offers the operations a test gives it, whatever its class
// would offer.
template <class Base>
class Offering : public Base {
public:
    using Base::Base;

    void offer(OperationPtr const& operation) { m_offered.push_back(operation); }

    bool hasOperation(std::string const& name) const override { return static_cast<bool>(getOperation(name)); }
    OperationPtr getOperation(std::string const& name) const override
    {
        for (OperationPtr const& operation : m_offered) {
            if (operation->name() == name) {
                return operation;
            }
        }
        return OperationPtr();
    }

private:
    std::vector<OperationPtr> m_offered;
};

using Root = Offering<Schema::ModRoot>;

// A root offering the operations.
DevicePtr rootOffering(std::vector<OperationPtr> const& operations)
{
    auto* root = new Root();
    DevicePtr const handle = root->getDevicePtr();
    for (OperationPtr const& operation : operations) {
        root->offer(operation);
    }
    return handle;
}

// An array controller commanded through `handle` (as the cache-settings
// operation finds it), offering the operations.
class Controller : public Common::CloneableInherit<Core::DeviceComposite, DevicePtr, Controller>,
                   public ConcreteBMICDevice {
public:
    explicit Controller(std::string const& handle) : ConcreteBMICDevice(handle, 64, 256)
    {
        Receive(Core::Attribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                                Core::AttributeValue("ATTR_VALUE_TYPE_ARRAY_CONTROLLER")));
    }
    std::string toStringImpl() const override { return "AC:" + handle(); }
    Core::OperationReturn performImpl(Core::VisitorDevice&) override { return Core::OperationReturn(); }
};

// An operation of a given name that records the arguments of each perform
// ("8 NAME=VALUE", in order) and does nothing else.
class Recorder : public Core::DeviceOperation {
public:
    explicit Recorder(std::string name) : DeviceOperation(TYPE_MODIFIER_ON_REQUEST), m_name(std::move(name)) {}

    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(Core::Device&) override
    {
        Strings arguments;
        for (auto it = beginArgument(); it != endArgument(); ++it) {
            arguments.push_back(std::to_string(it->first) + " " + it->second.first + "=" +
                                it->second.second.value.toString());
        }
        performs.push_back(arguments);
        return Core::OperationReturn();
    }
    std::string nameImpl() const override { return m_name; }
    int eTypeImpl() const override { return OPERATION_TYPE_WRITE; }

    std::vector<Strings> performs;

private:
    std::string m_name;
};

char const ALLOWED[] = "OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY";
char const CACHE_SETTINGS[] = "OPERATION_WRITE_CACHE_SETTINGS";

bool listed(std::string const& name)
{
    Strings const& list = TVKCOMMON::SupportedControllerList();
    return std::find(list.begin(), list.end(), name) != list.end();
}

bool startsWith(std::string const& text, std::string const& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST(SupportedControllerList, FollowsTheModelData)
{
    Strings const& list = TVKCOMMON::SupportedControllerList();
    EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size()) << "every name once";

    // Every model of the table is supported.
    for (Operations::ControllerModelRow const* row = Models::staticControllerMap; row->pciVendorId != 0; ++row) {
        EXPECT_TRUE(listed(row->controllerName)) << row->controllerName;
    }

    // Some names the model lookup gives for a model's PCI ids are left out.
    std::set<std::string> leftOut;
    for (std::size_t i = 0; i < Models::supplementaryControllerModelCount; ++i) {
        Operations::SupplementaryModelRow const& row = Models::supplementaryControllerModels[i];
        std::string const name = Models::controllerIDTostring(std::to_string(row.subsystemId), "");
        if (!listed(name)) {
            leftOut.insert(name);
        }
        // Rows of one name agree on whether it is supported.
        for (std::size_t j = 0; j < i; ++j) {
            Operations::SupplementaryModelRow const& earlier = Models::supplementaryControllerModels[j];
            if (std::string(earlier.controllerName) == row.controllerName) {
                EXPECT_EQ(earlier.supported, row.supported) << row.controllerName;
            }
        }
    }
    EXPECT_FALSE(leftOut.empty());

    // One name has the form of an attribute name; neither generic name is listed.
    int attributeNamed = 0;
    for (std::string const& name : list) {
        if (startsWith(name, "ATTR_NAME_CONTROLLER_NAME_")) {
            ++attributeNamed;
        } else {
            EXPECT_TRUE(startsWith(name, "ATTR_VALUE_CONTROLLER_NAME_")) << name;
        }
    }
    EXPECT_EQ(attributeNamed, 1);
    EXPECT_FALSE(listed("ATTR_VALUE_CONTROLLER_NAME_GENERIC"));
    EXPECT_FALSE(listed("ATTR_VALUE_CONTROLLER_NAME_GENERIC_GRUNVEL"));
}

TEST(ConfigurationSwitches, ArgumentsPerformedOnEachDevice)
{
    Common::shared_ptr<Recorder> const allowedOperation(new Recorder(ALLOWED));
    Common::shared_ptr<Recorder> const rootCache(new Recorder(CACHE_SETTINGS));
    Common::shared_ptr<Recorder> const controllerCache(new Recorder(CACHE_SETTINGS));
    DevicePtr const root = rootOffering({allowedOperation, rootCache});
    auto* controller = new Offering<Controller>("handle");
    DevicePtr const controllerHandle(controller);
    controller->offer(controllerCache);
    DevicePtr const hba = StorageTest::typed("ATTR_VALUE_TYPE_HBA", "HBA:1");

    TVKCOMMON::EnableSupportedControllers(root);
    ASSERT_EQ(allowedOperation->performs.size(), 1u);
    Strings expected{"8 ATTR_NAME_MASK_TYPE=ATTR_VALUE_MASK_TYPE_ENABLED"};
    for (std::string const& name : TVKCOMMON::SupportedControllerList()) {
        expected.push_back("8 ATTR_NAME_CONTROLLER_NAME=" + name);
    }
    EXPECT_EQ(allowedOperation->performs[0], expected);

    TVKCOMMON::EnableCommandCache(root);
    TVKCOMMON::ClearCommandCache(root);
    TVKCOMMON::ClearCommandCache(controllerHandle);
    TVKCOMMON::ClearCommandCache(hba);
    EXPECT_EQ(rootCache->performs,
              (std::vector<Strings>{
                  {"8 ATTR_NAME_COMMAND_CACHE=ATTR_VALUE_COMMAND_CACHE_ENABLED",
                   "8 ATTR_NAME_DEVICE_CACHE_DEFAULT=ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED"},
                  {"8 ATTR_NAME_COMMAND_CACHE=ATTR_VALUE_COMMAND_CACHE_DISABLED"},
                  {"8 ATTR_NAME_COMMAND_CACHE=ATTR_VALUE_COMMAND_CACHE_ENABLED",
                   "8 ATTR_NAME_DEVICE_CACHE_DEFAULT=ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED"},
              }));
    EXPECT_EQ(controllerCache->performs,
              (std::vector<Strings>{{"8 ATTR_NAME_DEVICE_CACHE=ATTR_VALUE_DEVICE_CACHE_ENABLED",
                                     "8 ATTR_NAME_CLEAR_DEVICE_CACHE=ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE"}}));

    // Devices that do not offer the operations are left alone.
    TVKCOMMON::EnableSupportedControllers(hba);
    TVKCOMMON::EnableCommandCache(hba);
    TVKCOMMON::EnableSupportedControllers(DevicePtr());
    TVKCOMMON::EnableCommandCache(DevicePtr());
    TVKCOMMON::ClearCommandCache(DevicePtr());
    EXPECT_EQ(allowedOperation->performs.size(), 1u);
    EXPECT_EQ(rootCache->performs.size(), 3u);
}

// Two RAID controllers behind the maker's driver on a simulated system: one
// of a supported model (KESH_8I) and, on request, one of a model the list
// leaves out (WOLDAX_LSI); the front end's root carries the storage module's
// configuration operations.
class SimulatedControllers : public ::testing::Test {
protected:
    SimulatedControllers()
    {
        resetSettings();
        Sim::FileTree& tree = sim.Tree();
        tree.AddDirectory("/sys/bus/pci/devices");
        tree.AddDirectory("/sys/class/scsi_host");
    }
    ~SimulatedControllers() override { resetSettings(); }

    // Back to a fresh process: cache off and empty, every named model allowed.
    void resetSettings()
    {
        SetCommandCacheState(false);
        ClearModRootCache();
        OperationPtr const operation(new Models());
        operation->SetArgument(Core::DeviceOperation::ArgumentEntry(
            Core::DeviceOperation::ACTION_VALUE,
            Core::DeviceOperation::Argument("ATTR_NAME_MASK_TYPE", Core::AttributeValue("ATTR_VALUE_MASK_TYPE_DISABLED"))));
        rootOffering({})->perform(operation);
    }

    // A RAID controller function with its SCSI host and controller node.
    std::shared_ptr<Sim::CissController> addController(unsigned index, std::uint16_t device,
                                                       std::uint16_t subsystemDevice)
    {
        auto controller = std::make_shared<Sim::CissController>();
        auto node = std::make_shared<Sim::RaidAdapterNode>(controller);
        char address[16];
        std::snprintf(address, sizeof address, "0000:%02x:00.0", 3 + index);
        Sim::FileTree& tree = sim.Tree();
        std::string const function = Sim::AddPciFunction(tree, {.address = address,
                                                                .vendor = 0xd7a1,
                                                                .device = device,
                                                                .subsystemVendor = 0xd7a1,
                                                                .subsystemDevice = subsystemDevice,
                                                                .classCode = 0x010400,
                                                                .driver = "kvsd"});
        std::string const host = Sim::AddScsiHost(tree, function, index, "kvsd");
        Sim::ScsiUnit unit;
        unit.type = 0x0C;
        unit.genericName = "sg" + std::to_string(index);
        Sim::AddScsiDevice(tree, host, unit);
        node->SetPciInfo(static_cast<std::uint8_t>(3 + index), 0x00, 0x0000);
        sim.AddDeviceNode("/dev/" + unit.genericName, node);
        nodes.push_back(node);
        return controller;
    }

    struct Adapters {
        Strings raid;
        Strings other;
    };
    static Adapters adapters()
    {
        StorageAdapterIterator iterator;
        return {Strings(iterator.raidControllers.begin(), iterator.raidControllers.end()),
                Strings(iterator.otherAdapters.begin(), iterator.otherAdapters.end())};
    }

    // What one enumeration asks of the controllers here: the adapters, then
    // identify-controller of each RAID controller.
    static Strings enumerate()
    {
        Strings const raid = adapters().raid;
        for (std::string const& handle : raid) {
            ConcreteBMICDevice sender(handle, 64, 256);
            SenseControllerCommand<IdentifyControllerTrait> identify;
            EXPECT_TRUE(identify(sender)) << handle;
        }
        return raid;
    }

    // The requests of one kind (first CDB byte) that reached a controller.
    static std::size_t requests(Sim::CissController const& controller, std::uint8_t firstCdbByte)
    {
        std::size_t count = 0;
        for (Sim::ScsiCommand const& command : controller.Commands()) {
            count += command.cdb.at(0) == firstCdbByte ? 1 : 0;
        }
        return count;
    }
    static std::size_t identifies(Sim::CissController const& controller) { return requests(controller, 0x26); }
    static std::size_t inquiries(Sim::CissController const& controller) { return requests(controller, 0x12); }

    Sim::SimulatedPlatform sim;
    std::vector<std::shared_ptr<Sim::RaidAdapterNode>> nodes;
};

std::string baseId(std::string const& handle)
{
    Core::SysMod::DeviceInfoArray fields;
    Core::SysMod::toPropertyTable(handle, fields);
    return fields[Core::SysMod::DEVICE_INFO_BASE_ID];
}

TEST_F(SimulatedControllers, OnlyListedModelsBecomeRaidControllers)
{
    addController(0, 0x0A02, 0x1101);  // KESH_8I, in the table
    addController(1, 0x0E00, 0x0E40);  // WOLDAX_LSI, a supplementary model left out
    ASSERT_FALSE(listed(Models::controllerIDTostring(std::to_string(0xD7A10E40u), std::to_string(0xD7A10E00u))));

    // Before the list is set every model with a name is taken.
    EXPECT_EQ(adapters().raid.size(), 2u);

    Common::shared_ptr<Core::DeviceOperation> const operation(new Models());
    DevicePtr const root = rootOffering({operation});
    for (int call = 0; call < 2; ++call) {
        TVKCOMMON::EnableSupportedControllers(root);
        EXPECT_EQ(Models::maskType(), "ATTR_VALUE_MASK_TYPE_ENABLED");
        EXPECT_EQ(Models::controllerNames(), TVKCOMMON::SupportedControllerList());
    }
    EXPECT_FALSE(Models::isControllerEnabled("ATTR_VALUE_CONTROLLER_NAME_GENERIC"));

    Adapters const found = adapters();
    ASSERT_EQ(found.raid.size(), 1u);
    EXPECT_EQ(baseId(found.raid[0]), "/sys/devices/pci0000:00/0000:03:00.0");
    // The left-out model is still seen, as an adapter of no known kind.
    ASSERT_EQ(found.other.size(), 1u);
    EXPECT_EQ(baseId(found.other[0]), "/sys/devices/pci0000:00/0000:04:00.0");
}

TEST_F(SimulatedControllers, ClearingTheCacheMakesEveryEnumerationAskOnceMore)
{
    auto const first = addController(0, 0x0A02, 0x1101);
    auto const second = addController(1, 0x0A02, 0x1103);
    for (auto const& controller : {first, second}) {
        controller->SetReadData(0x11, {0x01});  // an identify of a few bytes
    }
    DevicePtr const root = rootOffering({OperationPtr(new Operations::WriteCacheSettings())});
    TVKCOMMON::EnableCommandCache(root);
    Strings const raid = enumerate();
    ASSERT_EQ(raid.size(), 2u);
    enumerate();
    EXPECT_EQ(identifies(*first), 1u) << "the second enumeration is answered from the cache";

    // Each clearing: adapter discovery runs again, the identify reaches the
    // controller once more, and the enumeration after it is cached again.
    for (std::size_t round = 1; round <= 2; ++round) {
        std::size_t const inquiriesBefore = inquiries(*first);
        TVKCOMMON::ClearCommandCache(root);
        EXPECT_TRUE(GetCommandCacheState());
        EXPECT_TRUE(GetDefaultCacheFlag());
        enumerate();
        enumerate();
        EXPECT_GT(inquiries(*first), inquiriesBefore) << round;
        EXPECT_EQ(identifies(*first), 1 + round) << round;
        EXPECT_EQ(identifies(*second), 1 + round) << round;
    }

    // Clearing one controller's cache leaves the other's alone.
    auto* controller = new Offering<Controller>(raid[0]);
    DevicePtr const firstController(controller);
    controller->offer(OperationPtr(new Operations::WriteCacheSettings()));
    TVKCOMMON::ClearCommandCache(firstController);
    enumerate();
    EXPECT_EQ(identifies(*first), 4u);
    EXPECT_EQ(identifies(*second), 3u);
}

} // namespace
