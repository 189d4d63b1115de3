// The diagnosable-device functions of the API on a scenario machine: two
// array controllers (one in slot 3, one in a blade bay with its slot
// unknown), a failed controller and a host bus adapter at the top level, and
// drives below the first controller.
//
// Discovery of these devices is stood in by discover operations that this
// program registers under the real operation names before the API starts,
// so the storage module's own operations of those names stay unregistered.
// The program runs on an empty simulated platform.
//
// The cases are the steps of one story, in the order written: the machine,
// the API's state and what the devices recorded carry over from one step to
// the next. Each passes alone or after the steps before it; the program is
// run in order only, never shuffled.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "command/cache/CommandCache.h"
#include "core/operations/DeviceOperationCreator.h"
#include "core/operations/DeviceOperationRegistration.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/ModRoot.h"
#include "sdl/selection/DiagDevices.h"
#include "sdl/selection/ReenumeratePredicates.h"
#include "sdl/SDLGlobals.h"
#include "sdl/SDLInitialize.h"
#include "sdl/selection/SupportedControllers.h"
#include "sim/platform/SimulatedPlatform.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/models/ControllerMarketingNames.h"
#include "storage/devices/controllers/FailedArrayController.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/SchemaTestDevices.h"
#include "storage/discovery/DiscoverOperation.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;
using Strings = std::vector<std::string>;

// What the stand-in discovery finds; tests change it and the fixture puts it
// back.
struct Machine {
    bool slotController = true;
    bool bladeController = true;
    bool failedController = true;
    bool adapter = true;
    int rootDiscoveries = 0;
};

Machine machine;

char const SLOT_CONTROLLER[] = "AC:7001";
char const BLADE_CONTROLLER[] = "AC:7002";
char const FAILED_CONTROLLER[] = "FAC:7003";
char const* const SLOT_CONTROLLER_MODEL = Interface::StorageMod::ArrayController::ATTR_VALUE_CONTROLLER_NAME_KESH_8I;
char const* const BLADE_CONTROLLER_MODEL = Interface::StorageMod::ArrayController::ATTR_VALUE_CONTROLLER_NAME_KESH_16I;

void publish(Core::Device& device, char const* name, char const* value)
{
    Operations::publishNonEmpty(device, name, Core::AttributeValue(value));
}

// A controller of that model, named as discovery names it; the controller
// information read (which the storage module attaches) names it the same.
Core::Device* controller(char const* uniqueId, char const* model)
{
    auto* device = new Schema::ArrayController("", false, 64, 256, uniqueId);
    publish(*device, "ATTR_NAME_CONTROLLER_NAME", model);
    publish(*device, "ATTR_NAME_MARKETING_NAME", ArrayControllerMarketingNameFor(device).c_str());
    return device;
}

// The marketing name listed for a model.
std::string marketingNameOf(char const* model)
{
    for (std::size_t row = 0; row < Operations::controllerMarketingNameCount; ++row) {
        if (std::string(model) == Operations::controllerMarketingNames[row].controllerName) {
            return Operations::controllerMarketingNames[row].marketingName;
        }
    }
    return "";
}

class StandInControllerDiscovery : public Schema::VisitorModRoot, public Operations::DiscoverOperation {
public:
    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::ModRoot& root) override
    {
        ++machine.rootDiscoveries;
        if (machine.slotController) {
            Core::Device* device = controller("7001", SLOT_CONTROLLER_MODEL);
            publish(*device, "ATTR_NAME_SLOT", "3");
            Operations::handOverChild(root, device);
        }
        if (machine.bladeController) {
            Core::Device* device = controller("7002", BLADE_CONTROLLER_MODEL);
            publish(*device, "ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN");
            publish(*device, "ATTR_NAME_BLADE_SLOT", "2");
            Operations::handOverChild(root, device);
        }
        if (machine.failedController) {
            Operations::handOverChild(root, new Schema::FailedArrayController("7003"));
        }
        return Core::OperationReturn();
    }
    std::string nameImpl() const override { return "OPERATION_DISCOVER_ARRAY_CONTROLLERS"; }
};

class StandInAdapterDiscovery : public Schema::VisitorModRoot, public Operations::DiscoverOperation {
public:
    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::ModRoot& root) override
    {
        if (machine.adapter) {
            auto* adapter = new Schema::HostBusAdapter(SchemaTest::deviceInfo("hba", "0", ""));
            publish(*adapter, "ATTR_NAME_DEVICE_NODE_NAME", "/dev/sg31");
            Operations::handOverChild(root, adapter);
        }
        return Core::OperationReturn();
    }
    std::string nameImpl() const override { return "OPERATION_DISCOVER_HOST_BUS_ADAPTERS"; }
};

// Two drives below the controller in slot 3.
class StandInDriveDiscovery : public Schema::VisitorArrayController, public Operations::DiscoverOperation {
public:
    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::ArrayController& found) override
    {
        if (found.toString() == SLOT_CONTROLLER) {
            for (unsigned short number : {0, 1}) {
                std::string const info = SchemaTest::deviceInfo("drive", std::to_string(number), "");
                Operations::handOverChild(
                    found, new Schema::PhysicalDrive(info, number, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
            }
        }
        return Core::OperationReturn();
    }
    std::string nameImpl() const override { return "OPERATION_DISCOVER_PHYSICAL_DRIVES"; }
};

template <class Operation>
Common::shared_ptr<DeviceOperationCreatorBase> creatorOf()
{
    return Common::shared_ptr<DeviceOperationCreatorBase>(new DeviceOperationCreator<Operation>());
}

// Once per process: the simulated platform, the stand-ins, then the API as
// the front end starts it.
class ScenarioEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_platform = std::make_unique<Sim::SimulatedPlatform>();
        RegisterSchema("ATTR_VALUE_TYPE_MOD_ROOT", &DeviceOperationRegistry<Schema::ModRoot>::sm_operations);
        RegisterSchema("ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                       &DeviceOperationRegistry<Schema::ArrayController>::sm_operations);
        RegisterOperation("ATTR_VALUE_TYPE_MOD_ROOT", creatorOf<StandInControllerDiscovery>(), true);
        RegisterOperation("ATTR_VALUE_TYPE_MOD_ROOT", creatorOf<StandInAdapterDiscovery>(), true);
        RegisterOperation("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", creatorOf<StandInDriveDiscovery>(), true);
        TVKSDL::SDLInitialize(false, false, true, nullptr);
    }

private:
    std::unique_ptr<Sim::SimulatedPlatform> m_platform;
};

::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ScenarioEnvironment);

TVKSDL_PRIVATE::_SDLGlobals& globals()
{
    return TVKSDL_PRIVATE::SDLGlobals();
}

Strings toStrings(Common::vector<std::string> const& ids)
{
    return Strings(ids.begin(), ids.end());
}

Strings selection()
{
    return toStrings(globals().selectedDeviceIds);
}

Strings childrenOf(DevicePtr const& device)
{
    Strings ids;
    for (DevicePtr const& child : device->childSnapshot()) {
        ids.push_back(child->toString());
    }
    return ids;
}

std::string adapterId()
{
    for (DevicePtr const& child : globals().rootDevice->childSnapshot()) {
        if (child->getValueFor("ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_HBA") {
            return child->toString();
        }
    }
    return "<no adapter>";
}

class DiagDevices : public ::testing::Test {
protected:
    void SetUp() override { TVKSDL::SDLUnselectAllDevices(); }
    void TearDown() override { machine = Machine(); }
};

TEST_F(DiagDevices, EveryClassListsTheArrayControllersOnly)
{
    for (char const* deviceClass : {TVKSDL::SDLClassKVRReport, TVKSDL::SDLClassSSDReport, TVKSDL::SDLClassAllDevices,
                                    TVKSDL::SDLClassHasConsole}) {
        EXPECT_EQ(toStrings(TVKSDL::SDLEnumerateDiagDevices(deviceClass)), (Strings{SLOT_CONTROLLER, BLADE_CONTROLLER}))
            << deviceClass;
    }
    // Every top-level device is registered once, the root included.
    std::set<std::string> registered;
    for (auto const& entry : globals().diagDevices) {
        EXPECT_EQ(entry.first, entry.second->toString());
        registered.insert(entry.first);
    }
    EXPECT_EQ(registered, (std::set<std::string>{adapterId(), SLOT_CONTROLLER, BLADE_CONTROLLER, FAILED_CONTROLLER,
                                                 globals().rootDevice->toString()}));
    EXPECT_TRUE(selection().empty());
}

TEST_F(DiagDevices, UnknownClassChangesNothing)
{
    ASSERT_TRUE(TVKSDL::SDLSelectAllDevices(TVKSDL::SDLClassKVRReport));
    machine.rootDiscoveries = 0;
    ModRootCacheState().filled = true; // cleared by every enumeration

    for (char const* deviceClass : {"sdlclasskvrreport", "SDLClassKVRReport ", "", "SDLClass"}) {
        EXPECT_TRUE(TVKSDL::SDLEnumerateDiagDevices(deviceClass).empty()) << deviceClass;
    }
    EXPECT_EQ(machine.rootDiscoveries, 0);
    EXPECT_TRUE(ModRootCacheState().filled);
    EXPECT_EQ(selection().size(), 4u);

    EXPECT_FALSE(TVKSDL::SDLSelectAllDevices("SDLClassHASCONSOLE"));
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(machine.rootDiscoveries, 0);

    TVKSDL::SDLEnumerateDiagDevices(TVKSDL::SDLClassAllDevices);
    EXPECT_GT(machine.rootDiscoveries, 0);
    EXPECT_FALSE(ModRootCacheState().filled);
}

TEST_F(DiagDevices, SelectAllTakesTheTopLevelDevicesOfTheClassInChildOrder)
{
    ASSERT_TRUE(TVKSDL::SDLSelectAllDevices(TVKSDL::SDLClassKVRReport));
    Strings const all = {SLOT_CONTROLLER, BLADE_CONTROLLER, FAILED_CONTROLLER, adapterId()};
    ASSERT_EQ(childrenOf(globals().rootDevice), all);
    for (char const* deviceClass : {TVKSDL::SDLClassKVRReport, TVKSDL::SDLClassSSDReport, TVKSDL::SDLClassAllDevices}) {
        EXPECT_TRUE(TVKSDL::SDLSelectAllDevices(deviceClass));
        EXPECT_EQ(selection(), all) << deviceClass;
    }
    EXPECT_TRUE(TVKSDL::SDLSelectAllDevices(TVKSDL::SDLClassHasConsole));
    EXPECT_EQ(selection(), (Strings{SLOT_CONTROLLER, BLADE_CONTROLLER, FAILED_CONTROLLER}));

    // Nothing at the top level: an empty selection, still true.
    machine = Machine{false, false, false, false, 0};
    EXPECT_TRUE(TVKSDL::SDLSelectAllDevices(TVKSDL::SDLClassKVRReport));
    EXPECT_TRUE(selection().empty());
}

TEST_F(DiagDevices, SelectingOneDeviceNeedsAnIdentifierAnEnumerationRegistered)
{
    ASSERT_TRUE(TVKSDL::SDLSelectAllDevices(TVKSDL::SDLClassKVRReport));
    Strings const before = selection();
    EXPECT_FALSE(TVKSDL::SDLSelectDiagDevice("AC:9999"));
    EXPECT_FALSE(TVKSDL::SDLSelectDiagDevice(""));
    EXPECT_EQ(selection(), before);

    for (std::string const& id : {std::string(BLADE_CONTROLLER), std::string(FAILED_CONTROLLER), adapterId()}) {
        EXPECT_TRUE(TVKSDL::SDLSelectDiagDevice(id)) << id;
        EXPECT_EQ(selection(), Strings{id});
    }
}

TEST_F(DiagDevices, DetailsNameTheOneSelectedController)
{
    TVKSDL::SDLEnumerateDiagDevices(TVKSDL::SDLClassKVRReport);
    using Details = std::map<std::string, std::string>;
    EXPECT_EQ(TVKSDL::SDLGetDeviceDetails(), Details());

    ASSERT_TRUE(TVKSDL::SDLSelectDiagDevice(SLOT_CONTROLLER));
    EXPECT_EQ(TVKSDL::SDLGetDeviceDetails(), (Details{{"LABEL", marketingNameOf(SLOT_CONTROLLER_MODEL) + " in Slot 3"}, {"SLOT", "3"}}));
    ASSERT_TRUE(TVKSDL::SDLSelectDiagDevice(BLADE_CONTROLLER));
    EXPECT_EQ(TVKSDL::SDLGetDeviceDetails(), (Details{{"LABEL", marketingNameOf(BLADE_CONTROLLER_MODEL) + " in Unknown Slot"}, {"SLOT", ""}}));

    for (std::string const& id : {std::string(FAILED_CONTROLLER), adapterId()}) {
        ASSERT_TRUE(TVKSDL::SDLSelectDiagDevice(id));
        EXPECT_EQ(TVKSDL::SDLGetDeviceDetails(), Details()) << id;
    }
    ASSERT_TRUE(TVKSDL::SDLSelectAllDevices(TVKSDL::SDLClassHasConsole));
    EXPECT_EQ(TVKSDL::SDLGetDeviceDetails(), Details()); // three selected
}

// A report's walk discovers and registers the drives below a controller;
// the next enumeration leaves only the top level, and a drive's identifier
// is then refused although it stays registered.
TEST_F(DiagDevices, DevicesThatLeftTheTreeAreNotSelectable)
{
    DevicePtr const root = globals().rootDevice;
    TVKCOMMON::ClearCommandCache(root);
    root->Reenumerate(TVKCOMMON::ReenumeratePredicateWithCallback(&TVKSDL_PRIVATE::_RegisterDiagDeviceCallback));
    DevicePtr const slotController = globals().diagDevices.find(SLOT_CONTROLLER)->second;
    Strings const drives = childrenOf(slotController);
    ASSERT_EQ(drives.size(), 2u);
    ASSERT_TRUE(TVKSDL::SDLSelectDiagDevice(drives[0]));

    EXPECT_EQ(toStrings(TVKSDL::SDLEnumerateDiagDevices(TVKSDL::SDLClassKVRReport)),
              (Strings{SLOT_CONTROLLER, BLADE_CONTROLLER}));
    EXPECT_TRUE(childrenOf(globals().diagDevices.find(SLOT_CONTROLLER)->second).empty());
    EXPECT_NE(globals().diagDevices.find(drives[1]), globals().diagDevices.end());
    EXPECT_FALSE(TVKSDL::SDLSelectDiagDevice(drives[1]));
    EXPECT_EQ(selection(), Strings{drives[0]});

    // A controller that discovery no longer finds goes the same way.
    machine.bladeController = false;
    EXPECT_EQ(toStrings(TVKSDL::SDLEnumerateDiagDevices(TVKSDL::SDLClassKVRReport)), Strings{SLOT_CONTROLLER});
    EXPECT_FALSE(TVKSDL::SDLSelectDiagDevice(BLADE_CONTROLLER));
    EXPECT_TRUE(TVKSDL::SDLSelectDiagDevice(SLOT_CONTROLLER));
}

} // namespace
