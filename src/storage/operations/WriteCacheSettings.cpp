#include "storage/operations/WriteCacheSettings.h"

#include "command/cache/CommandCache.h"
#include "command/controller/ConcreteBMICDevice.h"
#include "command/sending/DeviceCommandReturn.h"
#include "core/tree/Device.h"
#include "core/operations/Filter.h"
#include "core/operations/FilterReturn.h"
#include "core/MIRTModVocabulary.h"
#include "storage/operations/ConfigurationCapability.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerAvailabilityVocabulary.h"
#include "storage/vocabulary/ModRootVocabulary.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"

namespace Operations {

namespace {

namespace Root = Interface::StorageMod::ModRoot;
namespace AC = Interface::StorageMod::ArrayController;
namespace MIRT = Interface::MIRTMod;
namespace Result = Interface::MIRTMod::OperationReturn;

void argumentMissing(Core::OperationReturn& result, char const* argument)
{
    DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING, argument, result);
}

// The device-info text through which a controller is commanded; empty for a
// device that is not commanded through a node of its own.
std::string handleOf(Core::Device const& device)
{
    auto const* sender = dynamic_cast<ConcreteBMICDevice const*>(&device);
    return sender != nullptr ? sender->handle() : std::string();
}

class WriteCacheSettingsFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        namespace Reason = Interface::StorageMod::UnavailableOperationReason;
        Core::FilterReturn answer;
        std::string const type = device ? device->getValueFor(MIRT::Device::ATTR_NAME_TYPE) : std::string();
        if (type == MIRT::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT) {
            return answer;
        }
        if (type != AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) {
            answer = MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
            return answer;
        }
        answer = FilterOFAStatus(1).applyImpl(device);
        if (!GetCommandCacheState()) {
            // The comment belonged to the reason being replaced.
            answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_COMMAND_CACHE_DISABLED;
            answer.Clear(Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT);
        }
        if (answer.isAllowed() && !IsValidDeviceHandle(handleOf(*device))) {
            answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_DEVICE_NOT_YET_CACHED;
        }
        return answer;
    }
};

} // namespace

WriteCacheSettings::WriteCacheSettings() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

Core::OperationReturn WriteCacheSettings::visit(Core::Device& device)
{
    Core::OperationReturn result;
    std::string const type = device.getValueFor(MIRT::Device::ATTR_NAME_TYPE);
    if (type == MIRT::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT) {
        bool const commandCacheGiven = hasArgument(Root::ATTR_NAME_COMMAND_CACHE);
        bool const enable = getArgValue(Root::ATTR_NAME_COMMAND_CACHE) == Root::ATTR_VALUE_COMMAND_CACHE_ENABLED;
        bool const defaultGiven = hasArgument(Root::ATTR_NAME_DEVICE_CACHE_DEFAULT);
        if (!commandCacheGiven) {
            argumentMissing(result, Root::ATTR_NAME_COMMAND_CACHE);
        } else if (enable && !defaultGiven) {
            argumentMissing(result, Root::ATTR_NAME_DEVICE_CACHE_DEFAULT);
        } else {
            SetCommandCacheState(enable);
            if (defaultGiven) {
                SetDefaultCacheFlag(getArgValue(Root::ATTR_NAME_DEVICE_CACHE_DEFAULT) ==
                                    Root::ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED);
            }
        }
        return result;
    }
    if (type == AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) {
        return updateCacheState(handleOf(device));
    }
    return result;
}

Core::OperationReturn WriteCacheSettings::updateCacheState(std::string handle)
{
    Core::OperationReturn result;
    if (!hasArgument(AC::ATTR_NAME_DEVICE_CACHE)) {
        argumentMissing(result, AC::ATTR_NAME_DEVICE_CACHE);
        return result;
    }
    bool const enable = getArgValue(AC::ATTR_NAME_DEVICE_CACHE) == AC::ATTR_VALUE_DEVICE_CACHE_ENABLED;
    SetCacheStateForDevice(handle, enable);
    if (enable && getArgValue(AC::ATTR_NAME_CLEAR_DEVICE_CACHE) == AC::ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE) {
        ClearCacheContentsForDevice(handle);
    }
    return result;
}

Common::shared_ptr<Core::Capability> WriteCacheSettings::getCapabilityPtr(Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability());
    if (!device) {
        return root;
    }
    if (device->getValueFor(MIRT::Device::ATTR_NAME_TYPE) == MIRT::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT) {
        bool const cacheOn = GetCommandCacheState();
        bool const defaultOn = GetDefaultCacheFlag();
        auto cache = ConfigurationCapability::addArgument(*root, Root::ATTR_NAME_COMMAND_CACHE);
        ConfigurationCapability::addValue(*cache, Root::ATTR_VALUE_COMMAND_CACHE_DISABLED, false, !cacheOn);
        auto enabled = ConfigurationCapability::addValue(*cache, Root::ATTR_VALUE_COMMAND_CACHE_ENABLED, true, cacheOn);
        auto flag = ConfigurationCapability::addArgument(*enabled, Root::ATTR_NAME_DEVICE_CACHE_DEFAULT);
        ConfigurationCapability::addValue(*flag, Root::ATTR_VALUE_DEVICE_CACHE_DEFAULT_DISABLED, false, !defaultOn);
        ConfigurationCapability::addValue(*flag, Root::ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED, true, defaultOn);
        return root;
    }
    std::string const handle = handleOf(*device);
    bool const caching = GetCacheStateForDevice(handle);
    auto cache = ConfigurationCapability::addArgument(*root, AC::ATTR_NAME_DEVICE_CACHE);
    ConfigurationCapability::addValue(*cache, AC::ATTR_VALUE_DEVICE_CACHE_DISABLED, false, !caching);
    auto enabled = ConfigurationCapability::addValue(*cache, AC::ATTR_VALUE_DEVICE_CACHE_ENABLED, true, caching);
    if (GetCacheHasContentsForDevice(handle)) {
        auto clear = ConfigurationCapability::addArgument(*enabled, AC::ATTR_NAME_CLEAR_DEVICE_CACHE);
        ConfigurationCapability::addValue(*clear, AC::ATTR_VALUE_CLEAR_DEVICE_CACHE_FALSE, true, false);
        ConfigurationCapability::addValue(*clear, AC::ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE, false, false);
    }
    return root;
}

std::string WriteCacheSettings::nameImpl() const
{
    return Root::OPERATION_WRITE_CACHE_SETTINGS;
}

int WriteCacheSettings::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteCacheSettings::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteCacheSettingsFilter());
}

} // namespace Operations
