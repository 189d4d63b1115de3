#include "storage/operations/RequeryPhysicalDevice.h"

#include "command/controller/BMICDevice.h"
#include "command/controller/BmicCommandCatalogue.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/controller/SetControllerCommand.h"
#include "common/text/Conversion.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerCommandFeatureVocabulary.h"
#include "storage/vocabulary/ExpanderVocabulary.h"
#include "storage/vocabulary/MaintenanceVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/TapeDriveVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace MIRT = Interface::MIRTMod;

constexpr std::uint32_t REQUERY = 1;
constexpr std::uint32_t EVERY_DEVICE = 0xFFFFFFFF;

// The device's number from its number attribute; every device without one.
std::uint32_t requeryNumberOf(Core::Device const& device, char const* attribute)
{
    return device.hasAttribute(attribute) ? Conversion::toNumber<std::uint32_t>(device.getValueFor(attribute))
                                          : EVERY_DEVICE;
}

class RequeryPhysicalDeviceFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer;
        Common::shared_ptr<Core::Device> const system = storageSystemFinder(device);
        if (!system) {
            answer = MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
            return answer;
        }
        if (system->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
            answer = FilterOFAStatus(0).applyImpl(system);
        }
        if (answer.isAllowed() && !system->hasAttributeAndIsTrue(AC::ATTR_NAME_REQUERY_COMMAND_SUPPORTED)) {
            answer = Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_COMMAND_UNSUPPORTED;
        }
        return answer;
    }
};

} // namespace

Core::OperationReturn requery(Common::shared_ptr<Core::Device> device, std::uint32_t number)
{
    Core::OperationReturn result;
    auto* sender = dynamic_cast<BMICDevice*>(device.get());
    if (sender == nullptr) {
        return result;
    }
    _PERFORM_DEVICE_MANAGEMENT_BUFFER payload{};
    payload.dwDetail = REQUERY;
    payload.dwDeviceSpecifier = number;
    SetControllerCommand<PerformDeviceManagementTrait> command(&payload, sizeof payload);
    DeviceCommandReturn::executeCommand(command, *sender, result);
    return result;
}

RequeryPhysicalDevice::RequeryPhysicalDevice() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

std::string RequeryPhysicalDevice::nameImpl() const
{
    return AC::OPERATION_REQUERY_PHYSICAL_DEVICE;
}

int RequeryPhysicalDevice::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> RequeryPhysicalDevice::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new RequeryPhysicalDeviceFilter());
}

Core::OperationReturn RequeryPhysicalDevice::visit(Schema::ArrayController& controller)
{
    return requery(controller.getDevicePtr(), EVERY_DEVICE);
}

Core::OperationReturn RequeryPhysicalDevice::visit(Schema::SEP& sep)
{
    return requery(sep.getDevicePtr(), requeryNumberOf(sep, Interface::StorageMod::SEP::ATTR_NAME_DEVICE_NUMBER));
}

Core::OperationReturn RequeryPhysicalDevice::visit(Schema::Expander& expander)
{
    return requery(expander.getDevicePtr(), requeryNumberOf(expander, Interface::StorageMod::Expander::ATTR_NAME_DEVICE_NUMBER));
}

Core::OperationReturn RequeryPhysicalDevice::visit(Schema::PhysicalDrive& drive)
{
    return requery(drive.getDevicePtr(), requeryNumberOf(drive, Interface::StorageMod::PhysicalDrive::ATTR_NAME_DEVICE_NUMBER));
}

Core::OperationReturn RequeryPhysicalDevice::visit(Schema::TapeDrive& tape)
{
    return requery(tape.getDevicePtr(), requeryNumberOf(tape, Interface::StorageMod::TapeDrive::ATTR_NAME_DEVICE_NUMBER));
}

} // namespace Operations
