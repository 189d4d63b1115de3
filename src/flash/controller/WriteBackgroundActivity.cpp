#include "flash/controller/WriteBackgroundActivity.h"

#include "command/csmi/CSMICommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/controller/NoTransferControllerCommand.h"
#include "core/operations/Filter.h"
#include "core/MIRTModVocabulary.h"
#include "flash/download/FlashCapability.h"
#include "flash/FlashModVocabulary.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/filters/FilterControllerStatus.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/SEPVocabulary.h"

namespace Operations {

namespace {

namespace Names = Interface::FlashMod::ArrayController;
namespace SepNames = Interface::FlashMod::SEP;
namespace AC = Interface::StorageMod::ArrayController;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace Result = Interface::MIRTMod::OperationReturn;
namespace Caps = Interface::MIRTMod::Capability;
namespace Type = Interface::MIRTMod::Device;

bool hasType(Core::Device const& device, char const* type)
{
    return device.hasAttributeAndIs(Type::ATTR_NAME_TYPE, type);
}

class WriteBackgroundActivityFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer;
        if (!device) {
            return answer;
        }
        if (hasType(*device, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
            answer = FilterControllerStatus().applyImpl(device);
            if (answer.isAllowed()) {
                answer = FilterOFAStatus(1).applyImpl(device);
            }
            return answer;
        }
        Common::shared_ptr<Core::Device> const storageSystem = storageSystemFinder(device);
        bool const csmi = storageSystem && hasType(*storageSystem, HBA::ATTR_VALUE_TYPE_HBA) &&
                          storageSystem->hasAttributeAndIs(HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA);
        bool const servedType =
            hasType(*device, Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP) ||
            hasType(*device, Interface::StorageMod::NonVelaArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE);
        if (!csmi || !servedType) {
            answer = Interface::MIRTMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
        }
        return answer;
    }
};

// Whether the operation's state argument asks to pause; false with the
// result set when it is missing or neither value.
bool readPause(Core::DeviceOperation const& operation, bool& pause, Core::OperationReturn& result)
{
    if (!operation.hasArgument(Names::ATTR_NAME_BACKGROUND_ACTIVITY_STATE)) {
        DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING,
                                             Names::ATTR_NAME_BACKGROUND_ACTIVITY_STATE, result);
        return false;
    }
    std::string const state = operation.getArgValue(Names::ATTR_NAME_BACKGROUND_ACTIVITY_STATE);
    if (state != Names::ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE &&
        state != Names::ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE) {
        DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID,
                                             Names::ATTR_NAME_BACKGROUND_ACTIVITY_STATE, result);
        return false;
    }
    pause = state == Names::ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE;
    return true;
}

template <class Trait>
void sendActivityCommand(Schema::ArrayController& controller, std::uint32_t hotplugFlag, Core::OperationReturn& result)
{
    NoTransferControllerCommand<Trait> command(hotplugFlag);
    DeviceCommandReturn::executeCommand(command, controller, result);
}

} // namespace

WriteBackgroundActivity::WriteBackgroundActivity() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

Core::OperationReturn WriteBackgroundActivity::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    bool pause = false;
    if (!readPause(*this, pause, result)) {
        return result;
    }
    bool const suppressHotplug = !hasArgument(SepNames::ATTR_NAME_DISABLE_HOTPLUG_EVENTS) ||
                                 getArgValue(SepNames::ATTR_NAME_DISABLE_HOTPLUG_EVENTS) ==
                                     SepNames::ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE;
    std::uint32_t const flag = suppressHotplug ? 1 : 0;
    if (pause) {
        sendActivityCommand<PauseBackgroundActivityTrait>(controller, flag, result);
    } else {
        sendActivityCommand<ResumeBackgroundActivityTrait>(controller, flag, result);
    }
    return result;
}

Core::OperationReturn WriteBackgroundActivity::visit(Schema::SEP& sep)
{
    return visit(static_cast<CSMIDevice&>(sep));
}

Core::OperationReturn WriteBackgroundActivity::visit(Schema::NonVelaArrayPhysicalDrive& drive)
{
    return visit(static_cast<CSMIDevice&>(drive));
}

Core::OperationReturn WriteBackgroundActivity::visit(CSMIDevice& device)
{
    Core::OperationReturn result;
    bool pause = false;
    if (readPause(*this, pause, result) && !CSMIPauseResumeActivity(pause)(device)) {
        result = Core::OperationReturn(Result::ATTR_VALUE_STATUS_FAILURE);
    }
    return result;
}

Common::shared_ptr<Core::Capability> WriteBackgroundActivity::getCapabilityPtr(Common::shared_ptr<Core::Device> device)
{
    ::Flash::CapabilityPtr const root(new Core::Capability());
    ::Flash::CapabilityPtr const state = ::Flash::NewCapabilityClass(
        Names::ATTR_NAME_BACKGROUND_ACTIVITY_STATE, Caps::ATTR_VALUE_INSTANCE_TYPE_STRING, Caps::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
    state->Subscribe(::Flash::NewCapabilityInstance(Core::AttributeValue(Names::ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE)));
    state->Subscribe(::Flash::NewCapabilityInstance(Core::AttributeValue(Names::ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE)));
    root->Subscribe(state);
    if (device && hasType(*device, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
        ::Flash::CapabilityPtr const hotplug = ::Flash::NewCapabilityClass(
            SepNames::ATTR_NAME_DISABLE_HOTPLUG_EVENTS, Caps::ATTR_VALUE_INSTANCE_TYPE_STRING, Caps::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
        hotplug->Subscribe(
            ::Flash::NewCapabilityInstance(Core::AttributeValue(SepNames::ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE), true));
        hotplug->Subscribe(::Flash::NewCapabilityInstance(Core::AttributeValue(SepNames::ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE)));
        root->Subscribe(hotplug);
    }
    return root;
}

std::string WriteBackgroundActivity::nameImpl() const
{
    return Names::OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE;
}

int WriteBackgroundActivity::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteBackgroundActivity::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteBackgroundActivityFilter());
}

} // namespace Operations
