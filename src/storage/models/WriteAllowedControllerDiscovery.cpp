#include "storage/models/WriteAllowedControllerDiscovery.h"

#include <mutex>
#include <string>

#include "command/sending/DeviceCommandReturn.h"
#include "common/containers/CompoundList.h"
#include "core/MIRTModVocabulary.h"
#include "storage/operations/ConfigurationCapability.h"
#include "storage/vocabulary/ModRootVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace Operations {

namespace {

namespace Root = Interface::StorageMod::ModRoot;
namespace Result = Interface::MIRTMod::OperationReturn;

// The allowed-controller settings: written by a perform on the root, read
// by discovery on whatever thread it runs.
struct AllowedControllers {
    std::mutex mutex;
    std::string maskType = Root::ATTR_VALUE_MASK_TYPE_DISABLED;
    Common::CompoundList names{false};
};

AllowedControllers& settings()
{
    static AllowedControllers instance;
    return instance;
}

} // namespace

WriteAllowedControllerDiscovery::WriteAllowedControllerDiscovery() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

Core::OperationReturn WriteAllowedControllerDiscovery::visit(Schema::ModRoot&)
{
    Core::OperationReturn result;
    if (!hasArgument(Root::ATTR_NAME_MASK_TYPE)) {
        DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Root::ATTR_NAME_MASK_TYPE,
                                             result);
        return result;
    }
    Common::CompoundList names(false);
    for (auto it = beginArgument(); it != endArgument(); ++it) {
        if (it->first == ACTION_VALUE &&
            it->second.first == Interface::StorageMod::ArrayController::ATTR_NAME_CONTROLLER_NAME) {
            names.Add(it->second.second.value.toString());
        }
    }
    AllowedControllers& allowed = settings();
    std::lock_guard<std::mutex> lock(allowed.mutex);
    allowed.maskType = getArgValue(Root::ATTR_NAME_MASK_TYPE);
    allowed.names = names;
    return result;
}

bool WriteAllowedControllerDiscovery::isControllerEnabled(std::string const& controllerName)
{
    AllowedControllers& allowed = settings();
    std::lock_guard<std::mutex> lock(allowed.mutex);
    if (allowed.maskType == Root::ATTR_VALUE_MASK_TYPE_ENABLED) {
        return allowed.names.contains(controllerName);
    }
    if (allowed.maskType == Root::ATTR_VALUE_MASK_TYPE_DISABLED) {
        return !allowed.names.contains(controllerName);
    }
    return false;
}

std::string WriteAllowedControllerDiscovery::maskType()
{
    AllowedControllers& allowed = settings();
    std::lock_guard<std::mutex> lock(allowed.mutex);
    return allowed.maskType;
}

std::vector<std::string> WriteAllowedControllerDiscovery::controllerNames()
{
    AllowedControllers& allowed = settings();
    std::lock_guard<std::mutex> lock(allowed.mutex);
    return std::vector<std::string>(allowed.names.begin(), allowed.names.end());
}

Common::shared_ptr<Core::Capability> WriteAllowedControllerDiscovery::getCapabilityPtr(
    Common::shared_ptr<Core::Device>)
{
    std::vector<std::string> const mapped = supplementaryModelNames();

    std::string maskType;
    Common::CompoundList listed(false);
    {
        AllowedControllers& allowed = settings();
        std::lock_guard<std::mutex> lock(allowed.mutex);
        maskType = allowed.maskType;
        listed = allowed.names;
    }
    bool const allowList = maskType == Root::ATTR_VALUE_MASK_TYPE_ENABLED;

    Common::shared_ptr<Core::Capability> root(new Core::Capability());
    auto mask = ConfigurationCapability::addArgument(*root, Root::ATTR_NAME_MASK_TYPE);
    ConfigurationCapability::addValue(*mask, Root::ATTR_VALUE_MASK_TYPE_DISABLED, true, !allowList);
    ConfigurationCapability::addValue(*mask, Root::ATTR_VALUE_MASK_TYPE_ENABLED, false, allowList);

    auto names = ConfigurationCapability::addArgument(
        *root, Interface::StorageMod::ArrayController::ATTR_NAME_CONTROLLER_NAME, true);
    for (std::string const& name : mapped) {
        ConfigurationCapability::addValue(*names, name, false, listed.contains(name));
    }
    for (ControllerModelRow const* row = modelTable(); row->pciVendorId != 0; ++row) {
        ConfigurationCapability::addValue(*names, row->controllerName, false, false);
    }
    return root;
}

std::string WriteAllowedControllerDiscovery::nameImpl() const
{
    return Root::OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY;
}

int WriteAllowedControllerDiscovery::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

} // namespace Operations
