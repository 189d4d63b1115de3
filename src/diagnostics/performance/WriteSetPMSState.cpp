/*
 * Switches a controller's performance monitoring on or off with a single command that transfers no
 * data. The filter admits listed firmware families and then applies the check for a configured
 * storage system. visit validates the state argument before it sends anything, then runs either
 * the stop or the start command, whose outcome lands in the result. Only a failed start gets an
 * extra failure reason, derived from the sense data that the command left in that same result.
 */
#include "diagnostics/performance/WriteSetPMSState.h"

#include <algorithm>
#include <iterator>

#include "command/controller/NoTransferControllerCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/Filter.h"
#include "core/operations/FilterReturn.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/performance/ConfiguredControllerFilter.h"
#include "storage/operations/ConfigurationCapability.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace Operations {

namespace {

namespace SM = Interface::StorageMod::ArrayController;
namespace DM = Interface::DiagnosticMod::ArrayController;
namespace Result = Interface::MIRTMod::OperationReturn;

// ILLEGAL REQUEST, INVALID COMMAND OPERATION CODE: monitoring already runs.
constexpr char const* ALREADY_RUNNING_SENSE_KEY = "5";
// The sense values are compared as decimal text, so code 20h is written "32" here.
constexpr char const* ALREADY_RUNNING_ASC = "32";

class WriteSetPMSStateFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        static char const* const families[] = {
            SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1,
            SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OBRANTE, SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR,
            SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX,  SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO,
            SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KORRAT,  SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUOMBY,
            SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SAS,     SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZOBREL,
        };
        // The null test comes first, so a missing device or one without a firmware family is
        // refused before its value is read or the next filter sees it.
        bool const known = device && device->hasAttribute(SM::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
        std::string const family = known ? device->getValueFor(SM::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY) : "";
        // The value searched for is a std::string, so the entries are compared by their characters
        // and not by pointer.
        if (!known || std::find(std::begin(families), std::end(families), family) == std::end(families)) {
            Core::FilterReturn refused;
            refused = Interface::MIRTMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
            return refused;
        }
        return FilterConfiguredStorageSystem(device, true);
    }
};

} // namespace

Core::OperationReturn WriteSetPMSState::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    // Presence is tested before the value is fetched, which keeps a missing argument apart from an
    // invalid one.
    if (!hasArgument(DM::ATTR_NAME_PMS_STATE)) {
        DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING, DM::ATTR_NAME_PMS_STATE, result);
        return result;
    }
    std::string const state = getArgValue(DM::ATTR_NAME_PMS_STATE);
    // The comparison is exact, so a different letter case counts as invalid. Once the test below
    // has passed, a false start can only mean DISABLED.
    bool const start = state == DM::ATTR_VALUE_PMS_STATE_ENABLED;
    if (!start && state != DM::ATTR_VALUE_PMS_STATE_DISABLED) {
        DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DM::ATTR_NAME_PMS_STATE, result);
        return result;
    }
    BMICDevice& bmic = controller;
    // Stopping returns here whether or not the command succeeded, so a failed stop carries just
    // the command's own status and details.
    if (!start) {
        NoTransferControllerCommand<StopControllerPerformanceMonitoringTrait> stop;
        DeviceCommandReturn::executeCommand(stop, bmic, result);
        return result;
    }
    NoTransferControllerCommand<StartControllerPerformanceMonitoringTrait> startCommand;
    if (DeviceCommandReturn::executeCommand(startCommand, bmic, result)) {
        return result;
    }
    // The general reason stands unless all three tests below hold: sense key 5 with code 32 means
    // already enabled, while key 5 with code 36 keeps this one.
    char const* reason = Result::ATTR_VALUE_STATUS_NOT_SUPPORTED;
    // The SCSI status is checked first, so the sense values are looked up only when the command
    // left a SCSI status in the result.
    if (result.hasAttribute(Result::ATTR_NAME_SCSI_STATUS) &&
        result.getValueFor(Result::ATTR_NAME_SCSI_SENSE_KEY) == ALREADY_RUNNING_SENSE_KEY &&
        result.getValueFor(Result::ATTR_NAME_SCSI_ASC) == ALREADY_RUNNING_ASC) {
        reason = DM::ATTR_VALUE_OPERATION_FAILURE_REASON_PMS_ALREADY_ENABLED;
    }
    Core::AttributePublisher::Publish(
        result, Core::Attribute(Result::ATTR_NAME_OPERATION_FAILURE_REASON, Core::AttributeValue(std::string(reason))),
        true);
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetPMSState::getCapabilityPtr(Common::shared_ptr<Core::Device>)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability());
    auto const state = ConfigurationCapability::addArgument(*root, DM::ATTR_NAME_PMS_STATE);
    // These two texts must stay the same constants that visit compares with, or an offered value
    // would be rejected as invalid.
    ConfigurationCapability::addValue(*state, DM::ATTR_VALUE_PMS_STATE_ENABLED, false, false);
    ConfigurationCapability::addValue(*state, DM::ATTR_VALUE_PMS_STATE_DISABLED, false, false);
    return root;
}

std::string WriteSetPMSState::nameImpl() const
{
    return DM::OPERATION_WRITE_SET_PMS_STATE;
}

int WriteSetPMSState::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteSetPMSState::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetPMSStateFilter());
}

} // namespace Operations
