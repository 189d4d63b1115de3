#include "storage/operations/WriteBusRescanType.h"

#include "command/sending/DeviceCommandReturn.h"
#include "common/streams/DebugLogger.h"
#include "core/MIRTModVocabulary.h"
#include "storage/operations/ConfigurationCapability.h"
#include "storage/vocabulary/MaintenanceVocabulary.h"
#include "storage/vocabulary/ModRootVocabulary.h"

namespace Operations {

namespace {

namespace MR = Interface::StorageMod::ModRoot;
namespace OR = Interface::MIRTMod::OperationReturn;

// A setting and the switches it gives.
struct Setting {
    char const* value;
    bool busScans;
    bool discoveryBusScans;
};

constexpr Setting SETTINGS[] = {
    {MR::ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED, true, true},
    {MR::ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED, false, false},
    {MR::ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED, true, false},
};

char const* enabled(bool value)
{
    return value ? "Enabled" : "Disabled";
}

} // namespace

WriteBusRescanType::WriteBusRescanType() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

std::string WriteBusRescanType::nameImpl() const
{
    return MR::OPERATION_WRITE_BUS_RESCAN_TYPE;
}

int WriteBusRescanType::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Capability> WriteBusRescanType::getCapabilityPtr(Common::shared_ptr<Core::Device>)
{
    bool const busScans = s_allowBusScans.load();
    bool const discoveryBusScans = s_allowDiscoveryBusScans.load();
    Common::shared_ptr<Core::Capability> root(new Core::Capability());
    auto argument = ConfigurationCapability::addArgument(*root, MR::ATTR_NAME_BUS_RESCAN_TYPE);
    ConfigurationCapability::addValue(*argument, MR::ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED, false,
                                      !busScans && !discoveryBusScans);
    ConfigurationCapability::addValue(*argument, MR::ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED, true,
                                      busScans && discoveryBusScans);
    ConfigurationCapability::addValue(*argument, MR::ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED, false,
                                      busScans && !discoveryBusScans);
    return root;
}

Core::OperationReturn WriteBusRescanType::visit(Schema::ModRoot&)
{
    Core::OperationReturn result;
    if (!hasArgument(MR::ATTR_NAME_BUS_RESCAN_TYPE)) {
        DeviceCommandReturn::ArgumentProblem(OR::ATTR_VALUE_STATUS_ARGUMENT_MISSING, MR::ATTR_NAME_BUS_RESCAN_TYPE,
                                             result);
        return result;
    }
    std::string const value = getArgValue(MR::ATTR_NAME_BUS_RESCAN_TYPE);
    Setting const* chosen = nullptr;
    for (Setting const& setting : SETTINGS) {
        if (value == setting.value) {
            chosen = &setting;
            break;
        }
    }
    if (chosen != nullptr) {
        s_allowBusScans = chosen->busScans;
        s_allowDiscoveryBusScans = chosen->discoveryBusScans;
    } else {
        DeviceCommandReturn::ArgumentProblem(OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, MR::ATTR_NAME_BUS_RESCAN_TYPE,
                                             result);
    }
    Common::DebugLogger::Log(1, "Rescan flags updated. AllowBusScans: %s, AllowDiscoveryBusScans: %s",
                             enabled(s_allowBusScans.load()), enabled(s_allowDiscoveryBusScans.load()));
    return result;
}

} // namespace Operations
