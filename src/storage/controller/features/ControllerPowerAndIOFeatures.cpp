// The I/O and power-management feature pages: the flexible latency
// scheduler, I/O bypass and advanced writes (page 8/1); the power modes the
// controller supports (page 9/1) and, when it supports any, its board power,
// configured, operational and default modes, power-mode warnings and
// survival mode.

#include <cstdint>
#include <string>

#include "command/sending/DeviceCommandReturn.h"
#include "command/controller/PowerCommands.h"
#include "storage/controller/features/ControllerFeaturePage.h"
#include "storage/controller/ControllerInfoSupport.h"
#include "storage/operations/GlobalCapabilityMaskClass.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerFeatureVocabulary.h"
#include "storage/devices/RecordFindingFailure.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using namespace ControllerInfo;

// dwEvenMoreControllerFlags.
constexpr unsigned LATENCY_SCHEDULER_FLAG = 30;
constexpr unsigned IO_BYPASS_FLAG = 17;
constexpr std::size_t IDENTIFY_POWER_MODES = 10;  // pbFeaturesSupported[10]: identify byte 128
constexpr std::uint32_t BOARD_POWER_UNKNOWN = 0xFFFFFFFFu;

struct PowerSupport {
    bool performant = false;
    bool low = false;
    bool lowAutomated = false;
    bool getDefault = false;
    bool survival = false;
    bool survivalConfigurable = false;
    bool survivalEnabled = false;
};

// A power-mode code's value; empty for codes that name no mode.
std::string powerModeValue(std::uint32_t code)
{
    switch (code) {
    case 0:
        return AC::ATTR_VALUE_POWER_MODE_INVALID;
    case 1:
        return AC::ATTR_VALUE_POWER_MODE_LOW;
    case 2:
        return AC::ATTR_VALUE_POWER_MODE_LOW_AUTOMATED;
    case 4:
        return AC::ATTR_VALUE_POWER_MODE_PERFORMANT;
    default:
        return std::string();
    }
}

// The reboot warning of a warning map: bit 0 (reboot) or bit 6 (cold
// reboot) asks for one, bit 4 (power savings) before bit 5 (performance)
// gives the reason.
std::string rebootWarning(std::uint32_t warnings)
{
    bool const cold = bit(warnings, 6);
    if (!bit(warnings, 0) && !cold) {
        return AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED;
    }
    if (bit(warnings, 4)) {
        return cold ? AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_COLD_REQUIRED_POWER_SAVINGS
                    : AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS;
    }
    if (bit(warnings, 5)) {
        return cold ? AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_COLD_REQUIRED_PERFORMANCE
                    : AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_PERFORMANCE;
    }
    return cold ? AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_COLD_REQUIRED_NO_REASON
                : AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_NO_REASON;
}

PowerSupport powerSupport(Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                          Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported)
{
    PowerSupport support;
    if (senseFeatureSupported) {
        FeaturePage const page(features, true, 9, 1);
        std::uint8_t const modes = page.member(4);
        std::uint8_t const survival = page.member(5);
        support.performant = bit(modes, 0);
        support.low = bit(modes, 1);
        support.lowAutomated = bit(modes, 2);
        support.survival = bit(survival, 0);
        support.survivalConfigurable = bit(survival, 1) && !bit(survival, 2);
        support.survivalEnabled = bit(survival, 2);
        support.getDefault = bit(page.member(6), 3);
    } else {
        std::uint8_t const modes = structureOf(identify).pbFeaturesSupported[IDENTIFY_POWER_MODES];
        support.performant = bit(modes, 0);
        support.low = bit(modes, 1);
        support.lowAutomated = bit(modes, 2);
        support.survival = support.survivalEnabled = modes != 0;
    }
    return support;
}

// The default mode when the controller does not name one: the most
// economical mode it supports, performant first among the others.
std::string fallbackDefaultMode(PowerSupport const& support)
{
    if (support.lowAutomated) {
        return AC::ATTR_VALUE_POWER_MODE_LOW_AUTOMATED;
    }
    if (support.performant) {
        return AC::ATTR_VALUE_POWER_MODE_PERFORMANT;
    }
    if (support.low) {
        return AC::ATTR_VALUE_POWER_MODE_LOW;
    }
    return std::string();
}

void publishModeIfNamed(Schema::ArrayController& controller, char const* name, std::string const& value)
{
    if (!value.empty()) {
        publishAlways(controller, name, Core::AttributeValue(value));
    }
}

// A power read on a result of its own: true when it answered. Its failure
// is recorded on the controller (`dumpReadsItself`: the diagnostic dump
// sends the same read and shows its record there); an answer forgets an
// earlier one.
template <class Command>
bool readPower(Schema::ArrayController& controller, Command& command, char const* structure, bool dumpReadsItself)
{
    Core::OperationReturn result;
    if (!DeviceCommandReturn::executeCommand(command, controller, result)) {
        Storage::recordFindingFailure(controller, structure, "", Storage::FailureOfCommand(command), dumpReadsItself);
        return false;
    }
    Storage::forgetFindingFailure(controller, structure, "");
    return true;
}

// Modes and warnings of the power-mode read; survival enabled may change.
// The default mode is read whatever the power-mode read answered: unread,
// the modes and warnings are unknown (not shown, the controller's record
// says why), not the default.
void publishPowerModeState(Schema::ArrayController& controller, PowerSupport& support, bool senseFeatureSupported,
                           Common::copy_ptr<_SENSE_FEATURE> const& features)
{
    GetPowerMode command;
    bool const read = readPower(controller, command, "GET_POWER_MODE", true);
    _GET_POWER_MODE const mode = structureOf(command.buffer());
    if (read) {
        publishModeIfNamed(controller, AC::ATTR_NAME_POWER_MODE_CONFIGURED, powerModeValue(mode.dwPowerModeConfigured));
        publishModeIfNamed(controller, AC::ATTR_NAME_POWER_MODE_OPERATIONAL,
                           powerModeValue(mode.dwPowerModeOperational));
        if (support.survival && senseFeatureSupported) {
            FeaturePage const page(features, true, 9, 1);
            support.survivalEnabled = bit(mode.dwSurvivalModeThresholds, 1) || bit(page.member(5), 2);
        }
    }

    std::string defaultMode = AC::ATTR_VALUE_POWER_MODE_PERFORMANT;
    if (support.getDefault) {
        GetDefaultPowerMode defaultCommand;
        defaultMode = readPower(controller, defaultCommand, "GET_DEFAULT_POWER_MODE", true)
                          ? powerModeValue(structureOf(defaultCommand.buffer()).bDefaultPowerMode)
                          : std::string();
        if (defaultMode.empty()) {
            defaultMode = fallbackDefaultMode(support);
        }
    }
    publishModeIfNamed(controller, AC::ATTR_NAME_POWER_MODE_DEFAULT, defaultMode);
    if (!read) {
        return;
    }

    std::uint32_t const warnings = mode.dwWarningMap;
    publishFlag(controller, AC::ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE, bit(warnings, 1));
    publishFlag(controller, AC::ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE, bit(warnings, 2));
    publishFlag(controller, AC::ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE, bit(warnings, 3));
    publishAlways(controller, AC::ATTR_NAME_POWER_MODE_WARNING_REBOOT, Core::AttributeValue(rebootWarning(warnings)));
}

// The board power (EDh); its failure is recorded on the controller.
void publishBoardPower(Schema::ArrayController& controller)
{
    GetTotalBoardPower command;
    if (!readPower(controller, command, "TOTAL_BOARD_POWER", false)) {
        return;
    }
    std::uint32_t const power = structureOf(command.buffer()).dwTotalBoardPower;
    publishAlways(controller, AC::ATTR_NAME_POWER_CONSUMPTION,
                  number(power == BOARD_POWER_UNKNOWN ? std::uint32_t{0} : power));
}

// What the power-mode read decides; removed first so that a failed read or
// lost support leaves none of an earlier visit's values behind.
constexpr char const* POWER_MODE_STATE[] = {
    AC::ATTR_NAME_POWER_MODE_CONFIGURED,         AC::ATTR_NAME_POWER_MODE_OPERATIONAL,
    AC::ATTR_NAME_POWER_MODE_DEFAULT,            AC::ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE,
    AC::ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE, AC::ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE,
    AC::ATTR_NAME_POWER_MODE_WARNING_REBOOT,
};

} // namespace

void ReadArrayControllerInfo::publishControllerIOInfo(Schema::ArrayController& controller,
                                                      Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                      Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                      bool senseFeatureSupported)
{
    bool scheduler = false;
    bool bypass = false;
    bool advancedWrites = false;
    if (senseFeatureSupported) {
        std::uint8_t const flags = FeaturePage(features, true, 8, 1).member(4);
        scheduler = bit(flags, 0);
        bypass = bit(flags, 1);
        advancedWrites = bit(flags, 3);
    } else if (isEvenMoreControllerFlagsValid(identify)) {
        std::uint32_t const flags = structureOf(identify).dwEvenMoreControllerFlags;
        scheduler = bit(flags, LATENCY_SCHEDULER_FLAG);
        bypass = bit(flags, IO_BYPASS_FLAG) && Interface::StorageMod::GlobalCapabilityMaskClass::m_VelaPathSupport;
    }
    if (!controller.isVelaArrayMode()) {
        return;
    }
    publishFlag(controller, AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED, scheduler);
    publishFlag(controller, AC::ATTR_NAME_IO_BYPASS_SUPPORTED, bypass);
    publishFlag(controller, AC::ATTR_NAME_IO_ACCEL_ADVANCED_WRITES_SUPPORTED, advancedWrites);
}

void ReadArrayControllerInfo::publishPowerMode(Schema::ArrayController& controller,
                                               Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                               Common::copy_ptr<_SENSE_FEATURE> const& features,
                                               bool senseFeatureSupported)
{
    for (char const* name : POWER_MODE_STATE) {
        controller.Clear(name);
    }
    if (featurePagesUnread(features, senseFeatureSupported)) {
        // Which modes the controller supports is not known (the support
        // and survival flags are removed), but the power-mode reads are
        // sent: their own answers tell the modes and the warnings.
        for (char const* name :
             {AC::ATTR_NAME_POWER_MODE_SUPPORTED, AC::ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED,
              AC::ATTR_NAME_POWER_MODE_LOW_SUPPORTED, AC::ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED,
              AC::ATTR_NAME_SURVIVAL_MODE_SUPPORTED, AC::ATTR_NAME_SURVIVAL_MODE_CONFIGURABLE,
              AC::ATTR_NAME_SURVIVAL_MODE_ENABLED}) {
            controller.Clear(name);
        }
        PageValuesRead const read;
        publishBoardPower(controller);
        PowerSupport support;
        support.getDefault = true;
        publishPowerModeState(controller, support, false, features);
        return;
    }
    PowerSupport support = powerSupport(identify, features, senseFeatureSupported);
    bool const supported = support.performant || support.low || support.lowAutomated;
    publishFlag(controller, AC::ATTR_NAME_POWER_MODE_SUPPORTED, supported);
    if (supported) {
        publishFlag(controller, AC::ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED, support.performant);
        publishFlag(controller, AC::ATTR_NAME_POWER_MODE_LOW_SUPPORTED, support.low);
        publishFlag(controller, AC::ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED, support.lowAutomated);

        publishBoardPower(controller);
        publishPowerModeState(controller, support, senseFeatureSupported, features);
    }
    publishFlag(controller, AC::ATTR_NAME_SURVIVAL_MODE_SUPPORTED, support.survival);
    if (support.survival) {
        publishFlag(controller, AC::ATTR_NAME_SURVIVAL_MODE_CONFIGURABLE, support.survivalConfigurable);
        publishFlag(controller, AC::ATTR_NAME_SURVIVAL_MODE_ENABLED, support.survivalEnabled);
    }
}

} // namespace Operations
