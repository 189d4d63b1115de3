// The fixed tree of the harnesses that run controller operations over
// hostile answers: one simulated array controller of an allowed model in
// sysfs, its adapter list taken once from the simulated controller, and the
// node that answers as a description says (for seeds).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FreshCommandCache.h"
#include "FuzzSupport.h"
#include "StandInDriver.h"
#include "command/cache/CommandCache.h"
#include "command/CommandMod.h"
#include "command/iterators/StorageAdapterIterator.h"
#include "core/tree/ModRoot.h"
#include "core/tree/ReenumeratePredicate.h"
#include "storage/StorageMod.h"
#include "storage/models/WriteAllowedControllerDiscovery.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/vocabulary/ModRootVocabulary.h"
#include "sim/controllers/SimulatedArrayController.h"

namespace Fuzz {

inline const char* const CONTROLLER_NODE = "/dev/sg0";

// A controller of an allowed model with 8 logical and 128 physical units.
inline Sim::ArrayControllerDescription DescribedController()
{
    Sim::ArrayControllerDescription description;
    for (const Operations::ControllerModelRow* row = Operations::WriteAllowedControllerDiscovery::staticControllerMap;
         row->pciVendorId != 0; ++row) {
        if (std::string(row->controllerName) ==
            Interface::StorageMod::ArrayController::ATTR_VALUE_CONTROLLER_NAME_KESH_8I) {
            description.vendor = row->pciVendorId;
            description.device = row->pciDeviceId;
            description.subsystemVendor = row->pciSubsystemVendorId;
            description.subsystemDevice = row->pciSubsystemDeviceId;
        }
    }
    description.maxLogicalUnits = 8;
    description.maxPhysicalUnits = 128;
    return description;
}

// The described controller with more than 128 units and a third logical
// drive on drives 3 and 700: the extended drive maps.
inline Sim::ArrayControllerDescription ExtendedController()
{
    Sim::ArrayControllerDescription extended = DescribedController();
    extended.maxPhysicalUnits = 1024;
    extended.drives.present.push_back(700);
    extended.drives.logicalDrives.push_back({});
    extended.drives.logicalDrives.back().number = 2;
    extended.drives.logicalDrives.back().data = {3, 700};
    return extended;
}

// The node of a simulated controller answering as described.
inline std::shared_ptr<Sim::Device> SimulatedControllerNode(const Sim::ArrayControllerDescription& description)
{
    auto controller = std::make_shared<Sim::CissController>();
    Sim::AnswerAsDescribed(*controller, description);
    auto node = std::make_shared<Sim::RaidAdapterNode>(controller);
    node->SetPciInfo(3, 0, 0);
    return node;
}

// Starts the command and storage modules with every model allowed, as a
// fresh installation has it, builds the fixed tree with the described
// controller, and takes its adapter list once through the simulated
// controller. The controller's node is left leading to the stand-in driver.
inline void SetUpControllerTree(Nodes& nodes, AdapterListCache& adapters)
{
    Interface::CommandMod::InitializeModule(false);
    Interface::StorageMod::InitializeModule();
    Common::shared_ptr<Core::Device> const root = (new Schema::ModRoot())->getDevicePtr();
    Common::shared_ptr<Core::DeviceOperation> const allowed(new Operations::WriteAllowedControllerDiscovery());
    allowed->SetArgument(Core::DeviceOperation::ArgumentEntry(
        Core::DeviceOperation::ACTION_VALUE,
        Core::DeviceOperation::Argument(Interface::StorageMod::ModRoot::ATTR_NAME_MASK_TYPE,
                                        Core::AttributeValue(Interface::StorageMod::ModRoot::ATTR_VALUE_MASK_TYPE_DISABLED))));
    root->perform(allowed);

    FixedTree([](Sim::SimulatedPlatform& simulated) {
        Sim::SimulatedArrayControllers(simulated).Add(DescribedController());
    });
    nodes.Add(CONTROLLER_NODE);
    Seed unused;
    nodes.Record(CONTROLLER_NODE, SimulatedControllerNode(DescribedController()), unused);
    SetCommandCacheState(true);
    StorageAdapterIterator const fill;
    adapters = ModRootCacheState();
    nodes.Reset();
    FUZZ_CHECK(adapters.raidControllers.size() == 1, "the fixed tree's controller was not found");
}

// A module root below which a fresh program discovered the described
// controller (on the fixed tree's node, answering as described); the node
// then leads back to the stand-in driver and the command cache is off.
inline Common::shared_ptr<Core::Device> DiscoveredTree(Nodes& nodes, const std::vector<std::string>& handles,
                                                       const AdapterListCache& adapters,
                                                       const Sim::ArrayControllerDescription& described)
{
    FreshCommandCache(handles, &adapters);
    FixedTree().Attach(FixedTree().NodeNumber(CONTROLLER_NODE), SimulatedControllerNode(described));
    Common::shared_ptr<Core::Device> const root = (new Schema::ModRoot())->getDevicePtr();
    root->Reenumerate(Core::Device::ReenumeratePredicate());
    nodes.Reset();
    SetCommandCacheState(false);
    return root;
}

}  // namespace Fuzz
