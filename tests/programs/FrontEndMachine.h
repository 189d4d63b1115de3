#pragma once

// A machine for the front end and the controller-log functions: discovery
// and the controllers' debug-log read are stood in by operations registered
// under the real names before the API starts, on a simulated platform whose
// one RAID controller node answers the console of the controller in slot 3.
//
// Top level, in this order (each can be left out): the controller in slot
// "3" (or another slot; its console reachable), the controller with an unknown slot and a
// serial number, the controller with neither, a host bus adapter.
// The debug-log read answers per controller: slot 3 bytes with zeros in
// them, the serial-number controller a size of 0, the bare one a failure.
//
// Install() once per process, before TVKSDL::SDLInitialize.

#include <functional>
#include <memory>
#include <string>

#include "command/CommandCache.h"
#include "core/DeviceOperationCreator.h"
#include "core/DeviceOperationRegistration.h"
#include "core/DeviceOperationRegistry.h"
#include "core/ModRoot.h"
#include "sim/BmicController.h"
#include "sim/ControllerConsole.h"
#include "sim/RaidDriverDevice.h"
#include "sim/SimulatedPlatform.h"
#include "storage/ArrayController.h"
#include "storage/HostBusAdapter.h"
#include "storage/SchemaTestDevices.h"
#include "storage/discovery/DiscoverOperation.h"
#include "sysmod/CommandTestSupport.h"

namespace FrontEndMachine {

inline char const SLOT_CONTROLLER[] = "AC:7001";
inline char const SERIAL_CONTROLLER[] = "AC:7002";
inline char const BARE_CONTROLLER[] = "AC:7004";
inline char const SERIAL_NUMBER[] = "PX/9\tQ";
inline char const NODE[] = "/dev/tlrix/c0d0";
// The slot-3 controller's base-code log.
inline std::string const BASECODE_LOG("base\0code\0log", 13);

struct Machine {
    bool slotController = true;
    // The slot the first controller reports.
    std::string slot = "3";
    bool serialController = true;
    bool bareController = true;
    bool adapter = true;
    bool debugLogs = true;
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

class StandInControllerDiscovery : public Schema::VisitorModRoot, public Operations::DiscoverOperation {
public:
    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::ModRoot& root) override
    {
        if (machine().duringDiscovery) {
            machine().duringDiscovery();
        }
        if (machine().slotController) {
            std::string const handle = CommandTest::DeviceInfo(
                {NODE, 0, "CISS:0000000000000000", "CISS:0000000000000000", "ARRAY_CONTROLLER"});
            Core::Device* device = controller(handle, "7001", "Orchid Array 410");
            publish(*device, "ATTR_NAME_SLOT", machine().slot);
            Operations::handOverChild(root, device);
        }
        if (machine().serialController) {
            Core::Device* device = controller("", "7002", "Orchid Array 820");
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

// The debug-log read until the real one exists; it checks the log type it
// is asked for.
class StandInDebugLog : public Schema::VisitorArrayController, public Core::DeviceOperation {
public:
    StandInDebugLog() : Core::DeviceOperation(TYPE_MODIFIER_ON_REQUEST) {}
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(Schema::ArrayController& device) override
    {
        std::string const id = device.toString();
        if (!hasArgument("ATTR_NAME_LOG_TYPE") || id == BARE_CONTROLLER) {
            return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
        }
        Core::OperationReturn result;
        bool const withBytes = id == SLOT_CONTROLLER;
        result.Receive(Core::Attribute("ATTR_NAME_DEBUG_LOG_SIZE",
                                       Core::AttributeValue(withBytes ? std::to_string(BASECODE_LOG.size()) : "0")));
        result.Receive(Core::Attribute("ATTR_NAME_DEBUG_LOG_TEXT",
                                       Core::AttributeValue(withBytes ? BASECODE_LOG : std::string("ignored"))));
        return result;
    }
    std::string nameImpl() const override { return "OPERATION_READ_DEBUG_LOG"; }
    int eTypeImpl() const override { return OPERATION_TYPE_READ; }
};

template <class Operation>
Common::shared_ptr<DeviceOperationCreatorBase> creatorOf()
{
    return Common::shared_ptr<DeviceOperationCreatorBase>(new DeviceOperationCreator<Operation>());
}

// The platform with the slot-3 controller's node, and the stand-ins.
inline void Install()
{
    platformSlot() = new Platform();
    platform().driver->SetController(platform().bmic);
    platform().sim.AddDeviceNode(NODE, platform().driver);
    RegisterSchema("ATTR_VALUE_TYPE_MOD_ROOT", &DeviceOperationRegistry<Schema::ModRoot>::sm_operations);
    RegisterSchema("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", &DeviceOperationRegistry<Schema::ArrayController>::sm_operations);
    RegisterOperation("ATTR_VALUE_TYPE_MOD_ROOT", creatorOf<StandInControllerDiscovery>(), true);
    RegisterOperation("ATTR_VALUE_TYPE_MOD_ROOT", creatorOf<StandInAdapterDiscovery>(), true);
    if (machine().debugLogs) {
        RegisterOperation("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", creatorOf<StandInDebugLog>(), true);
    }
}

} // namespace FrontEndMachine
