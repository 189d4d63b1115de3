#include "sdl/selection/SupportedControllers.h"

#include <algorithm>

#include "command/cache/CommandCache.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/DeviceOperation.h"
#include "storage/models/WriteAllowedControllerDiscovery.h"
#include "storage/vocabulary/ModRootVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerAvailabilityVocabulary.h"

namespace TVKCOMMON {

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;
using OperationPtr = Common::shared_ptr<Core::DeviceOperation>;
using Models = Operations::WriteAllowedControllerDiscovery;
namespace Root = Interface::StorageMod::ModRoot;
namespace AC = Interface::StorageMod::ArrayController;
namespace MIRT = Interface::MIRTMod;

void addOnce(std::vector<std::string>& names, char const* name)
{
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        names.emplace_back(name);
    }
}

std::vector<std::string> buildSupportedList()
{
    std::vector<std::string> names;
    for (Operations::ControllerModelRow const* row = Models::staticControllerMap; row->pciVendorId != 0; ++row) {
        addOnce(names, row->controllerName);
    }
    for (std::size_t i = 0; i < Models::supplementaryControllerModelCount; ++i) {
        Operations::SupplementaryModelRow const& row = Models::supplementaryControllerModels[i];
        if (row.supported) {
            addOnce(names, row.controllerName);
        }
    }
    return names;
}

// The operation of that name on the device; empty when it offers none.
OperationPtr operationOf(DevicePtr const& device, char const* name)
{
    return device && device->hasOperation(name) ? device->getOperation(name) : OperationPtr();
}

void setValue(OperationPtr const& operation, char const* name, std::string const& value)
{
    operation->SetArgument(Core::DeviceOperation::ArgumentEntry(
        Core::DeviceOperation::ACTION_VALUE, Core::DeviceOperation::Argument(name, Core::AttributeValue(value))));
}

} // namespace

std::vector<std::string> const& SupportedControllerList()
{
    static std::vector<std::string> const names = buildSupportedList();
    return names;
}

void EnableSupportedControllers(DevicePtr device)
{
    OperationPtr const operation = operationOf(device, Root::OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY);
    if (!operation) {
        return;
    }
    setValue(operation, Root::ATTR_NAME_MASK_TYPE, Root::ATTR_VALUE_MASK_TYPE_ENABLED);
    for (std::string const& name : SupportedControllerList()) {
        setValue(operation, AC::ATTR_NAME_CONTROLLER_NAME, name);
    }
    device->perform(operation);
}

void EnableCommandCache(DevicePtr device)
{
    OperationPtr const operation = operationOf(device, Root::OPERATION_WRITE_CACHE_SETTINGS);
    if (!operation) {
        return;
    }
    setValue(operation, Root::ATTR_NAME_COMMAND_CACHE, Root::ATTR_VALUE_COMMAND_CACHE_ENABLED);
    setValue(operation, Root::ATTR_NAME_DEVICE_CACHE_DEFAULT, Root::ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED);
    device->perform(operation);
}

void ClearCommandCache(DevicePtr device)
{
    OperationPtr const operation = operationOf(device, Root::OPERATION_WRITE_CACHE_SETTINGS);
    if (!operation) {
        return;
    }
    if (device->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, MIRT::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT)) {
        setValue(operation, Root::ATTR_NAME_COMMAND_CACHE, Root::ATTR_VALUE_COMMAND_CACHE_DISABLED);
        device->perform(operation);
        // Switching off drops the device states but keeps the adapter lists;
        // while they stay filled, adapter discovery (which makes the states)
        // would not run again and nothing would be cached any more.
        ClearModRootCache();
        setValue(operation, Root::ATTR_NAME_COMMAND_CACHE, Root::ATTR_VALUE_COMMAND_CACHE_ENABLED);
        setValue(operation, Root::ATTR_NAME_DEVICE_CACHE_DEFAULT, Root::ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED);
        device->perform(operation);
        return;
    }
    setValue(operation, AC::ATTR_NAME_DEVICE_CACHE, AC::ATTR_VALUE_DEVICE_CACHE_ENABLED);
    setValue(operation, AC::ATTR_NAME_CLEAR_DEVICE_CACHE, AC::ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE);
    device->perform(operation);
}

} // namespace TVKCOMMON
