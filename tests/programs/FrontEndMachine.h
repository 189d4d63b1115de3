#pragma once

// A machine for the front end and the controller-log functions: discovery
// is stood in by operations registered under the real names before the API
// starts, on a simulated platform whose RAID controller nodes answer the
// console of the controller in slot 3 and the debug logs.
//
// Top level, in this order (each can be left out): the controller in slot
// "3" (or another slot; its console reachable), the controller with an unknown slot and a
// serial number, the controller with neither, a host bus adapter.
// The two named controllers are of a model whose family offers the real
// debug-log read, which answers: slot 3 a crash dump and a base-code log
// with zeros in them,
// the serial-number controller (its own node, whose console fails) a size of
// 0; the bare one is of no known model, so it does not offer the read.
//
// Install() once per process, before TVKSDL::SDLInitialize.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command/cache/CommandCache.h"
#include "core/operations/DeviceOperationCreator.h"
#include "core/operations/DeviceOperationRegistration.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/ModRoot.h"
#include "sim/controllers/BmicController.h"
#include "sim/controllers/ControllerConsole.h"
#include "sim/controllers/SimulatedControllerDiagnostics.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/platform/SimulatedPlatform.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/SchemaTestDevices.h"
#include "storage/discovery/DiscoverOperation.h"
#include "sysmod/CommandTestSupport.h"

namespace FrontEndMachine {

inline char const SLOT_CONTROLLER[] = "AC:7001";
inline char const SERIAL_CONTROLLER[] = "AC:7002";
inline char const BARE_CONTROLLER[] = "AC:7004";
inline char const SERIAL_NUMBER[] = "PX/9\tQ";
inline char const NODE[] = "/dev/tlrix/c0d0";
inline char const SERIAL_NODE[] = "/dev/tlrix/c1d0";
// The slot-3 controller's base-code log.
inline std::string const BASECODE_LOG("base\0code\0log", 13);
// Its last crash dump.
inline std::string const CRASH_DUMP("crash\0dump", 10);

struct Machine {
    bool slotController = true;
    // The slot the first controller reports.
    std::string slot = "3";
    bool serialController = true;
    bool bareController = true;
    bool adapter = true;
    // Runs at the start of every discovery of the top level (on the thread
    // that discovers): a test holds a report job there.
    std::function<void()> duringDiscovery;
};

inline Machine& machine()
{
    static Machine current;
    return current;
}

struct Platform {
    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::BmicController> bmic = std::make_shared<Sim::BmicController>();
    std::shared_ptr<Sim::RaidDriverDevice> driver = std::make_shared<Sim::RaidDriverDevice>();
    std::shared_ptr<Sim::ControllerConsole> console = Sim::ControllerConsole::AttachTo(*bmic);
    // The serial-number controller's node.
    std::shared_ptr<Sim::BmicController> serialBmic = std::make_shared<Sim::BmicController>();
    std::shared_ptr<Sim::RaidDriverDevice> serialDriver = std::make_shared<Sim::RaidDriverDevice>();
};

inline Platform*& platformSlot()
{
    static Platform* platform = nullptr;
    return platform;
}

inline Platform& platform()
{
    return *platformSlot();
}

// Removes the machine's files from the host: for a process that ends
// without destroying its platform (a forked run ends with _exit, a test
// program keeps its platform to the end).
inline void RemoveFiles()
{
    platform().sim.Tree().RemoveFolder();
}

inline void publish(Core::Device& device, char const* name, std::string const& value)
{
    Operations::publishNonEmpty(device, name, Core::AttributeValue(value));
}

inline Core::Device* controller(std::string const& handle, char const* uniqueId, char const* marketingName)
{
    auto* device = new Schema::ArrayController(handle, false, 32, 128, uniqueId);
    publish(*device, "ATTR_NAME_MARKETING_NAME", marketingName);
    return device;
}

inline std::string handleOf(char const* node)
{
    return CommandTest::DeviceInfo({node, 0, "CISS:0000000000000000", "CISS:0000000000000000", "ARRAY_CONTROLLER"});
}

class StandInControllerDiscovery : public Schema::VisitorModRoot, public Operations::DiscoverOperation {
public:
    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::ModRoot& root) override
    {
        if (machine().duringDiscovery) {
            machine().duringDiscovery();
        }
        if (machine().slotController) {
            Core::Device* device = controller(handleOf(NODE), "7001", "Orchid Array 410");
            publish(*device, "ATTR_NAME_SLOT", machine().slot);
            publish(*device, "ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_OSPREL");
            Operations::handOverChild(root, device);
        }
        if (machine().serialController) {
            Core::Device* device = controller(handleOf(SERIAL_NODE), "7002", "Orchid Array 820");
            publish(*device, "ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_OSPREL");
            publish(*device, "ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN");
            publish(*device, "ATTR_NAME_CONTROLLER_SERIAL_NUMBER", SERIAL_NUMBER);
            Operations::handOverChild(root, device);
        }
        if (machine().bareController) {
            Operations::handOverChild(root, controller("", "7004", ""));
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
        if (machine().adapter) {
            auto* adapter = new Schema::HostBusAdapter(SchemaTest::deviceInfo("hba", "0", ""));
            publish(*adapter, "ATTR_NAME_DEVICE_NODE_NAME", "/dev/sg31");
            Operations::handOverChild(root, adapter);
        }
        return Core::OperationReturn();
    }
    std::string nameImpl() const override { return "OPERATION_DISCOVER_HOST_BUS_ADAPTERS"; }
};

template <class Operation>
Common::shared_ptr<DeviceOperationCreatorBase> creatorOf()
{
    return Common::shared_ptr<DeviceOperationCreatorBase>(new DeviceOperationCreator<Operation>());
}

// The debug log commands (77h) the slot-3 controller received, as "type
// action" (action 0 size, 1 read, 2 clear), in order.
inline std::vector<std::string> debugLogCommands()
{
    std::vector<std::string> sent;
    for (Sim::BmicCommand const& command : platform().bmic->BmicCommands()) {
        if (command.opcode == Sim::DEBUG_LOG_OPCODE) {
            sent.push_back(std::to_string(command.cdb[1]) + " " + std::to_string(command.cdb[9]));
        }
    }
    return sent;
}

// The platform with the controllers' nodes, and the stand-ins.
inline void Install()
{
    platformSlot() = new Platform();
    platform().driver->SetController(platform().bmic);
    platform().sim.AddDeviceNode(NODE, platform().driver);
    Sim::AnswerDebugLogs(*platform().bmic, {{1, std::vector<std::uint8_t>(CRASH_DUMP.begin(), CRASH_DUMP.end())},
                                            {2, std::vector<std::uint8_t>(BASECODE_LOG.begin(), BASECODE_LOG.end())}});
    platform().serialDriver->SetController(platform().serialBmic);
    platform().sim.AddDeviceNode(SERIAL_NODE, platform().serialDriver);
    Sim::AnswerDebugLogs(*platform().serialBmic, {});
    platform().serialBmic->FailAnswer(Sim::NOTIFY_ON_EVENT_KEY);
    RegisterSchema("ATTR_VALUE_TYPE_MOD_ROOT", &DeviceOperationRegistry<Schema::ModRoot>::sm_operations);
    RegisterSchema("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", &DeviceOperationRegistry<Schema::ArrayController>::sm_operations);
    RegisterOperation("ATTR_VALUE_TYPE_MOD_ROOT", creatorOf<StandInControllerDiscovery>(), true);
    RegisterOperation("ATTR_VALUE_TYPE_MOD_ROOT", creatorOf<StandInAdapterDiscovery>(), true);
}

} // namespace FrontEndMachine
