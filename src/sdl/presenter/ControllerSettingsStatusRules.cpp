// Status messages of an array controller, second part: pending reboots of the
// power mode, HBA and RAID mode, pending port changes, the cache module's
// flash memory, NVRAM, a disabled configuration, optional write cache,
// encryption, port modes, the reasons for a pending reboot and a running
// online firmware activation.

#include <string>

#include "core/MIRTModVocabulary.h"
#include "core/attributes/AttributeValue.h"
#include "core/tree/DeviceFinder.h"
#include "sdl/presenter/KVRPresenter.h"
#include "sdl/presenter/StatusRules.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/vocabulary/PortVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerAvailabilityVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"

namespace TVKSDL_PRIVATE::StatusRules {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Port = Interface::StorageMod::Port;

// These rows are matched against one attribute, the power-mode reboot warning. Three ask for a
// reboot and three for a cold boot, each time with no reason, power savings or performance. They
// are all informational, while the power-mode rows of rebootReasonRows are warnings read from
// another attribute, so a controller that carries both attributes can be told about its power mode
// twice.
constexpr StatusRow powerModeRebootRows[] = {
    {AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_NO_REASON, KVR_STATUS_INFORMATIONAL,
     "The controller's configured power mode requires a reboot."},
    {AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS, KVR_STATUS_INFORMATIONAL,
     "A reboot will enable additional power savings."},
    {AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_PERFORMANCE, KVR_STATUS_INFORMATIONAL,
     "A reboot will enhance the controller's performance."},
    {AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_COLD_REQUIRED_NO_REASON, KVR_STATUS_INFORMATIONAL,
     "The controller's configured power mode requires a cold boot."},
    {AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_COLD_REQUIRED_POWER_SAVINGS, KVR_STATUS_INFORMATIONAL,
     "A cold boot will enable additional power savings."},
    {AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_COLD_REQUIRED_PERFORMANCE, KVR_STATUS_INFORMATIONAL,
     "A cold boot will enhance the controller's performance."},
};

// A mode whose pending change the HBA-mode flag announces.
struct ModeRule {
    // The mode the controller reports at present, compared as the whole attribute text.
    char const* mode;
    // The value of the HBA-mode flag that contradicts `mode` and so shows that a change is waiting
    // for a reboot.
    char const* hbaModeEnabled;
    // Names both the present mode and the one a reboot brings, so it has to stay in step with the
    // two values before it.
    char const* message;
};

// Each row pairs a mode with the opposite flag value: HBA mode with the flag false, RAID mode with
// the flag true. When mode and flag agree, no row fits and nothing is pending. A mode may have
// just one row, because controllerModes stops at the first row whose mode matches, even if the
// flag then differs.
constexpr ModeRule modeRules[] = {
    {AC::ATTR_VALUE_CONTROLLER_MODE_HBA, AC::ATTR_VALUE_HBA_MODE_ENABLED_FALSE,
     "The controller is in HBA Mode. Rebooting will enable RAID Mode."},
    {AC::ATTR_VALUE_CONTROLLER_MODE_VELAARRAY, AC::ATTR_VALUE_HBA_MODE_ENABLED_TRUE,
     "The controller is in RAID Mode. Rebooting will enable HBA Mode."},
};

// An AttributeRule names its own attribute along with the value, severity and text, whereas a
// StatusRow holds only a value to be matched against an attribute the caller chooses. That is why
// this single rule is passed on without an attribute name.
constexpr AttributeRule flashMemoryRule[] = {
    {AC::ATTR_NAME_FLASH_MEMORY_DETACHED, AC::ATTR_VALUE_FLASH_MEMORY_DETACHED_TRUE, KVR_STATUS_WARNING,
     "Cache Module flash memory is not installed. Unsupported Configuration: Cache Module functionality is "
     "limited. Action: Install the flash memory to remove these limitations."},
};

// The failed checksum is the one critical row, since no image could be restored. The backup row
// stays a warning because the restore succeeded, though its text still asks for a restart.
constexpr StatusRow nvramRows[] = {
    {AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_NO_BOARD_ID, KVR_STATUS_WARNING,
     "NVRAM Error: Board ID could not be read (Read-Only Table failed checksum test). Unrecoverable error."},
    {AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP, KVR_STATUS_WARNING,
     "NVRAM Error: Bootstrap NVRAM image failed checksum test, but a backup image was found and successfully "
     "restored. A system restart is needed."},
    {AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED, KVR_STATUS_CRITICAL,
     "NVRAM Error: Bootstrap NVRAM image failed checksum test and could not be restored. This error may or may not "
     "be recoverable. A firmware update might be able to correct the error."},
};

// Reasons that follow "The array controller "; every status without a row
// gets the unknown reason.
constexpr StatusRow disabledConfigRows[] = {
    {AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_CONFIG, KVR_STATUS_WARNING,
     "has an unsupported configuration. You may reconfigure the controller, but the existing configuration and "
     "data will be overwritten and potentially lost."},
    {AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_VOLUMES_REACHED, KVR_STATUS_WARNING,
     "contains more logical drives than are supported in the current configuration. Any configuration command "
     "(e.g. logical drive creation, array expansion, etc.) or modification to the controller will result in the "
     "loss of all existing data on the disabled volume(s)."},
    {AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_PDRIVES_REACHED, KVR_STATUS_WARNING,
     "has a configuration that requires more physical drives than are currently supported. You may reconfigure "
     "the controller, but the existing configuration and data will be overwritten and potentially lost."},
    {AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_NOT_BACKWARDS_COMPATIBLE, KVR_STATUS_WARNING,
     "contains a volume that was created with a different version of controller firmware and is not "
     "backward-compatible with the current version of firmware. You may reconfigure the controller, but the "
     "existing configuration and data will be overwritten and potentially lost."},
    {AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_PARITY_RAID, KVR_STATUS_WARNING,
     "contains one or more logical drives with a RAID level that is not supported in the current configuration. "
     "Any configuration command (e.g. logical drive creation, array expansion, etc.) or modification to the "
     "controller will result in the loss of all existing data on the disabled volume(s)."},
    {AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_EXPANDER_FOUND_ON_ZMR, KVR_STATUS_WARNING,
     "is connected to a SAS expander which is not supported due to a missing cache module, out of date firmware, "
     "or unsupported configuration. Access to the storage may be disabled. If access to the storage is available, "
     "making any configuration change will lead to potential data loss on those logical drives."},
    {AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_EXCEEDED_ZMR_MAX_VOLUMES, KVR_STATUS_WARNING,
     "is operating without a cache module and contains more logical drives than are supported in the current "
     "configuration. Any configuration command (e.g. logical drive creation, array expansion, etc.) or "
     "modification to the controller will result in the loss of all existing data on the disabled volume(s)."},
    {AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_VOLUME_POS_ON_ZMR, KVR_STATUS_WARNING,
     "is operating without a cache module and has a bad volume position. Any configuration command (e.g. logical "
     "drive creation, array expansion, etc.) or modification to the controller will result in the loss of all "
     "existing data on the disabled volume(s)."},
    {AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_ZMR_RAID, KVR_STATUS_WARNING,
     "is operating without a cache module and contains one or more logical drives with a RAID level that is not "
     "supported in the current configuration. Any configuration command (e.g. logical drive creation, array "
     "expansion, etc.) or modification to the controller will result in the loss of all existing data on the "
     "disabled volume(s)."},
    {AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_DRIVE_INDEX_ON_ZMR, KVR_STATUS_WARNING,
     "is operating without a cache module and has an invalid physical drive connection. Any configuration command "
     "(e.g. logical drive creation, array expansion, etc.) or modification to the controller will result in the "
     "loss of all existing data on the disabled volume(s)."},
    {AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNFLUSHABLE_CACHE_FROM_LOCKED_SED, KVR_STATUS_WARNING,
     "cannot be configured because a logical volume with one or more locked SED(s) has been found. Unlock the "
     "locked SED(s) and perform a warm boot if needed."},
};

// Takes the place of a table row when the lookup finds none. It is therefore worded like the rows
// of disabledConfigRows: it begins with a verb and continues the opening "The array controller ".
constexpr char unknownDisabledConfigReason[] =
    "has an unknown disabled configuration status message. Any configuration command (e.g. logical drive "
    "creation, array expansion, etc.) or modification to the controller will result in the loss of all existing "
    "data on the disabled volume(s).";

// Each rule reads a different attribute, so they do not exclude one another: a controller with
// RAID 5 volumes and no cache module can also have failed to allocate its read cache, and both
// texts then apply.
constexpr AttributeRule writeCacheRules[] = {
    {AC::ATTR_NAME_CONTROLLER_HAS_R5_WITHOUT_CACHE, AC::ATTR_VALUE_CONTROLLER_HAS_R5_WITHOUT_CACHE_TRUE,
     KVR_STATUS_WARNING, "RAID 5 Logical Volume detected without a cache module. Performance will be degraded."},
    {AC::ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR, AC::ATTR_VALUE_SPLITCACHE_READ_ALLOCATION_ERROR_TRUE,
     KVR_STATUS_WARNING,
     "Array Controller read cache was configured for this controller, but the system was unable to allocate the "
     "requested system memory. The read cache memory is set to 0MB."},
    {AC::ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING, AC::ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE,
     KVR_STATUS_WARNING,
     "Missing or failed backup power source. A VelaCache with write-back cache write policy has been detected "
     "with No Battery Write Cache enabled. To prevent data loss caused by a power outage, connect a backup power "
     "source as soon as possible."},
};

// Several rules share an attribute and differ in the value: three read the initial status of the
// controller key and two the locked state. The unknown values have rows of their own so that a
// failed read is not taken for "not locked", which has no row and would pass in silence. The two
// port-mode rules at the end carry a null pointer in place of a value to compare.
constexpr AttributeRule encryptionRules[] = {
    {AC::ATTR_NAME_ENCRYPTION_SELFTEST_STATUS, AC::ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_FAILED, KVR_STATUS_CRITICAL,
     "The array controller failed ASIC encryption self tests."},
    {AC::ATTR_NAME_ENCRYPTION_CSP_NVRAM_STATUS, AC::ATTR_VALUE_ENCRYPTION_CSP_NVRAM_STATUS_FAILED,
     KVR_STATUS_CRITICAL, "The array controller failed to detect CSP NVRAM"},
    {AC::ATTR_NAME_ENCRYPTION_RTC_SRAM_STATUS, AC::ATTR_VALUE_ENCRYPTION_RTC_SRAM_STATUS_FAILED, KVR_STATUS_CRITICAL,
     "The array controller failed to detect RTC SRAM."},
    {AC::ATTR_NAME_ENCRYPTION_REASON_RTF, AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_CORRUPT_CSP_NVRAM, KVR_STATUS_CRITICAL,
     "The array controller has corrupted CSP NVRAM."},
    {AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD,
     AC::ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD_TRUE, KVR_STATUS_CRITICAL,
     "Encrypted logical drives are disabled because the controller password did not match."},
    {AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH,
     AC::ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH_TRUE, KVR_STATUS_CRITICAL,
     "Encrypted logical drives are disabled due to master key mismatch."},
    {AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY, AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_FOUND,
     KVR_STATUS_CRITICAL, "The remote key manager indicated that the key manager was not found."},
    {AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY,
     AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_CONNECTION_ERROR, KVR_STATUS_CRITICAL,
     "The key was not obtained from the remotes key manager because of a connection error."},
    {AC::ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD, AC::ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD_TRUE,
     KVR_STATUS_WARNING, "The controller password is suspended."},
    {AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, AC::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE, KVR_STATUS_WARNING,
     "The controller is locked because a valid password has not been entered."},
    // Its read failed: the controller may be locked.
    {AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, AC::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_UNKNOWN,
     KVR_STATUS_WARNING,
     "Whether the controller is locked could not be read. Operations a locked controller refuses are not "
     "offered."},
    // Its read failed: the controller may be waiting for its password.
    {AC::ATTR_NAME_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD,
     AC::ATTR_VALUE_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD_UNKNOWN, KVR_STATUS_WARNING,
     "Whether the controller is waiting for its password to manage its self-encrypting drives could not be read. "
     "Operations a waiting controller refuses are not offered."},
    {AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY,
     AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NEEDED_BUT_NOT_REQUESTED, KVR_STATUS_WARNING,
     "The key is needed but has not been requested from the remote key manager."},
    // Port modes.
    {AC::ATTR_NAME_PORT_MODE_CHANGED_WITHOUT_USER_INPUT, nullptr, KVR_STATUS_INFORMATIONAL,
     "The port modes on this controller were automatically modified to resolve ports with conflicting modes."},
    {AC::ATTR_NAME_PORT_MODE_CONFLICT_USER_INPUT_REQUIRED, nullptr, KVR_STATUS_CRITICAL,
     "The port modes on this controller are in a conflicted state. Please use the Configure Controller Port Modes "
     "action to resolve this conflict."},
};

// Reasons that follow the reboot or cold-boot prefix.
constexpr StatusRow rebootReasonRows[] = {
    {AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_BACKPLANE_DISCOVERY_PROTOCOL, KVR_STATUS_WARNING,
     "Backplane discovery protocol"},
    {AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_PORT_MODE_CHANGE, KVR_STATUS_WARNING, "Port mode change"},
    {AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_POWER_MODE, KVR_STATUS_WARNING, "Power mode"},
    {AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_OOB_MESSAGING_CHANGE, KVR_STATUS_WARNING,
     "Out of band messaging change"},
    {AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_FW_UPDATE, KVR_STATUS_WARNING, "FW Update"},
    {AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_CPLD_UPDATE, KVR_STATUS_WARNING, "CPLD Update"},
    {AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_UNLOCKED_SED_WITH_RIS, KVR_STATUS_WARNING,
     "Unlocked SED with RIS"},
    {AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_POWER_MODE_SAVINGS, KVR_STATUS_WARNING, "Power mode savings"},
    {AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_POWER_MODE_PERFORMANCE, KVR_STATUS_WARNING,
     "Power mode performance"},
    {AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_PCIE_RELAXED_ORDERING, KVR_STATUS_WARNING,
     "PCIe relaxed ordering change"},
    {AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_UNKNOWN, KVR_STATUS_WARNING, "Unknown reason"},
};

// Tells that a reboot will switch the controller between HBA and RAID mode. It finds the row for
// the present mode, then checks whether the HBA-mode flag holds the contrary value. At most one
// message results.
void controllerModes(Core::Device const& controller, StatusMessages& messages)
{
    // The flag alone does not show a pending change; it means something only against the present
    // mode, so without a mode nothing is said.
    if (!controller.hasAttribute(AC::ATTR_NAME_CONTROLLER_MODE)) {
        return;
    }
    std::string const mode = controller.getValueFor(AC::ATTR_NAME_CONTROLLER_MODE);
    for (ModeRule const& rule : modeRules) {
        if (mode == rule.mode) {
            // Mode HBA with the flag false warns that a reboot will enable RAID Mode; mode HBA
            // with the flag true is a settled state and gives no message.
            if (controller.hasAttributeAndIs(AC::ATTR_NAME_HBA_MODE_ENABLED, rule.hbaModeEnabled)) {
                messages.pushStatusMessage(KVR_STATUS_WARNING, rule.message);
            }
            // The row for this mode has been found, so the search ends here whether or not a
            // message was pushed.
            return;
        }
    }
}

// One warning however many ports below the controller await a mode change.
void pendingPortChanges(DevicePtr const& controller, StatusMessages& messages)
{
    // The finder starts from the shared pointer, so this function takes a DevicePtr where
    // controllerModes makes do with a plain device reference.
    Core::DeviceFinder finder(controller);
    finder.AddAttribute(criterion(Interface::MIRTMod::Device::ATTR_NAME_TYPE, Port::ATTR_VALUE_TYPE_PORT));
    Core::DeviceFinder::DeviceList ports;
    // The search selects ports by type alone; whether a port's mode has changed is tested
    // afterwards, in the loop. With no ports the loop does not run and nothing is reported.
    finder.find(ports, Core::DeviceFinder::DOWN);
    for (auto it = ports.begin(); it != ports.end(); ++it) {
        if ((*it)->hasAttributeAndIs(Port::ATTR_NAME_PORT_MODE_CHANGED, Port::ATTR_VALUE_PORT_MODE_CHANGED_TRUE)) {
            messages.pushStatusMessage(KVR_STATUS_WARNING, "There are pending changes to the controller mode or port "
                                                           "mode. A reboot is required for the changes to take "
                                                           "effect.");
            // Leaving at the first changed port is what keeps the warning single: if the second
            // and fifth of eight ports have changed, the loop ends at the second.
            return;
        }
    }
}

// Builds one sentence from a fixed opening and a reason found in disabledConfigRows. An absent or
// OK status gives no message, a listed status gives its row's text, and any other value gives the
// unknown reason. A status value without a row therefore still leads to a warning about data loss
// rather than to silence.
void disabledConfiguration(Core::Device const& controller, StatusMessages& messages)
{
    if (!controller.hasAttribute(AC::ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS)) {
        return;
    }
    std::string const status = controller.getValueFor(AC::ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS);
    // OK must be taken out before the lookup. It has no row in the table, so it would otherwise be
    // reported as an unknown disabled configuration.
    if (status == AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK) {
        return;
    }
    // The result is null when no row carries this status, so it has to be tested before its
    // message is read.
    StatusRow const* const row = firstMatch(status, disabledConfigRows);
    // The opening is made a std::string because two plain character pointers cannot be joined with
    // +. The severity is a warning whichever reason is chosen, the unknown one included.
    messages.pushStatusMessage(KVR_STATUS_WARNING, std::string("The array controller ") +
                                                       (row != nullptr ? row->message : unknownDisabledConfigReason));
}

// One warning per listed reason, each after the same reboot or cold-boot
// prefix; a status that is not a list names no reason.
void rebootReasons(Core::Device const& controller, StatusMessages& messages)
{
    if (!controller.hasAttribute(AC::ATTR_NAME_CONTROLLER_REBOOT_STATUS)) {
        return;
    }
    // The cold-boot flag belongs to the controller and not to a single reason, so it is read once
    // and its prefix covers the whole list. With it set, a firmware update and a port mode change
    // both begin "Cold Boot Required for ".
    std::string const prefix = controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_COLD_REBOOT_REQUIRED)
                                   ? "Cold Boot Required for "
                                   : "Reboot Required for ";
    // The status can hold several reasons, so it is fetched as an AttributeValue and converted to
    // a list, not read as one text with getValueFor like the other attributes here.
    Core::AttributeValue const status = controller.getPublicValueFor(AC::ATTR_NAME_CONTROLLER_REBOOT_STATUS);
    auto const reasons = status.getAs<Common::list<Core::AttributeValue>>();
    for (auto it = reasons.begin(); it != reasons.end(); ++it) {
        // Messages follow the order of the list: a firmware update and then a power mode give
        // "Reboot Required for FW Update" followed by "Reboot Required for Power mode". Repeated
        // reasons are not merged, so each occurrence is reported.
        StatusRow const* const row = firstMatch(it->value.toString(), rebootReasonRows);
        // A reason without a row is passed over, unlike in disabledConfiguration, which falls back
        // to a general text. "Unknown reason" appears only when the list itself holds the value of
        // that row.
        if (row != nullptr) {
            messages.pushStatusMessage(row->severity, prefix + row->message);
        }
    }
}

// Reports an online firmware activation in up to three messages: that it is in progress, how far
// it has come, and how long it is still delayed. When the status went unread, a single warning
// replaces all three.
void firmwareActivation(DevicePtr const& controller, StatusMessages& messages)
{
    // Support is tested first, and the || then skips IsOFARunning for a controller that does not
    // offer activation at all.
    if (!controller->hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_OFA_SUPPORTED) ||
        !Schema::ArrayController::IsOFARunning(controller)) {
        return;
    }
    // This test has to come before the progress messages, because an unread status gives no ground
    // for saying that an activation is in progress. It is reached only after IsOFARunning has
    // answered true, so this warning depends on that call counting an unread status as running.
    if (controller->hasAttributeAndIs(AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_NOT_READ)) {
        messages.pushStatusMessage(KVR_STATUS_WARNING, "The Online Firmware Activation status could not be read. "
                                                       "Operations an activation makes unavailable are not offered.");
        return;
    }
    messages.pushStatusMessage(KVR_STATUS_INFORMATIONAL, "Online Firmware Activation is in progress. Most of the "
                                                         "operations are not available during this time.");
    // Progress and delay each depend on an attribute of their own, so one, both or neither can
    // follow the message above. A value of 40 is shown as "Online Firmware Activation Progress:
    // 40%".
    if (controller->hasAttribute(AC::ATTR_NAME_OFA_STATUS_PERCENT_COMPLETE)) {
        messages.pushStatusMessage(KVR_STATUS_INFORMATIONAL,
                                   "Online Firmware Activation Progress: " +
                                       controller->getValueFor(AC::ATTR_NAME_OFA_STATUS_PERCENT_COMPLETE) + "%");
    }
    // The remaining time is read as it stands: absent, it shows as nothing.
    if (controller->hasAttribute(AC::ATTR_NAME_OFA_DELAY_TIME_SET)) {
        // The attribute tested above only decides whether this line appears; the number comes from
        // a separate attribute, the remaining time. With 5 remaining, the text reads "pending (5
        // minute(s) remaining)".
        messages.pushStatusMessage(KVR_STATUS_INFORMATIONAL,
                                   "Online Firmware Activation pending (" +
                                       controller->getValueFor(AC::ATTR_NAME_OFA_DELAY_TIME_REMAINING) +
                                       " minute(s) remaining)");
    }
}

} // namespace

// Runs the checks of this part one after another, all of them adding to the same `messages`, so
// the order of the calls is the order in which messages are pushed. No check ends the run or looks
// at what an earlier one found, so one controller can collect messages from several. The
// controller is dereferenced without a test and must not be null.
void controllerSettingsStatus(DevicePtr const& controller, StatusMessages& messages)
{
    // Here one named attribute is held against a table of values. The pushEveryMatch calls further
    // down pass no attribute, since the rules in their tables bring their own.
    pushAttributeMatch(messages, *controller, AC::ATTR_NAME_POWER_MODE_WARNING_REBOOT, powerModeRebootRows);
    controllerModes(*controller, messages);
    pendingPortChanges(controller, messages);
    pushEveryMatch(messages, *controller, flashMemoryRule);
    pushAttributeMatch(messages, *controller, AC::ATTR_NAME_NVRAM_CHECKSUM_STATUS, nvramRows);
    disabledConfiguration(*controller, messages);
    // Both attributes are needed: a controller that cannot take the optional write cache must not
    // be told that it lacks one, and one that has it installed needs no advice.
    if (controller->hasAttributeAndIs(AC::ATTR_NAME_WOLDAX_CACHE_SUPPORTED,
                                      AC::ATTR_VALUE_WOLDAX_CACHE_SUPPORTED_TRUE) &&
        controller->hasAttributeAndIs(AC::ATTR_NAME_WOLDAX_CACHE_INSTALLED,
                                      AC::ATTR_VALUE_WOLDAX_CACHE_INSTALLED_FALSE)) {
        messages.pushStatusMessage(KVR_STATUS_WARNING, "This controller supports optional write cache but none was "
                                                       "detected. Adding write cache will improve performance and "
                                                       "enable the creation of RAID 5 volumes.");
    }
    pushEveryMatch(messages, *controller, writeCacheRules);
    // Disabled encryption is reported only where a crypto officer password has been set. With
    // encryption off and no such password, nothing is said. The two attributes have to be
    // combined, which a single AttributeRule, with its one attribute and value, cannot express.
    if (controller->hasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET,
                                      AC::ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE) &&
        controller->hasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_FALSE)) {
        messages.pushStatusMessage(KVR_STATUS_WARNING, "Encryption is disabled for the array controller.");
    }
    // The table ends with the two port-mode rules, so this call covers them as well as encryption.
    // Moving or dropping it would affect those messages too.
    pushEveryMatch(messages, *controller, encryptionRules);
    rebootReasons(*controller, messages);
    // The feature pages went unread (the controller holds their failure
    // record): what they tell is unknown, and what it allows refused.
    if (controller->hasAttribute(AC::ATTR_NAME_SENSE_FEATURE_FAILURE)) {
        // The presence of the failure attribute is the whole test; its content is not read.
        // Without this warning, features missing after a failed read would look the same as
        // features the controller does not have.
        messages.pushStatusMessage(KVR_STATUS_WARNING, "The controller's feature pages could not be read. The "
                                                       "features they report are not known, and the operations "
                                                       "those features allow are not offered.");
    }
    // Comes last, so what is said about a running activation closes the messages of this part.
    firmwareActivation(controller, messages);
}

} // namespace TVKSDL_PRIVATE::StatusRules
