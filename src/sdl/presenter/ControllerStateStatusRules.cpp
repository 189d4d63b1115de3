// Status messages of an array controller, first part: why the controller is
// not OK, its cache state and status, a pending cache-module recovery, a
// critical temperature and power-mode changes.

#include <string>

#include "common/text/Conversion.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceFinder.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "sdl/presenter/KVRPresenter.h"
#include "sdl/presenter/StatusRules.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"

namespace TVKSDL_PRIVATE::StatusRules {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;

// Texts for the controller states that explain themselves, all of them critical. The state "cache
// problem" has no row here, because controllerState sends it on to cacheStateRows, where the cache
// state gives the actual cause. A further state needs a row in this table to get a text of its
// own.
constexpr StatusRow controllerStateRows[] = {
    {AC::ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_ZMR_MODE, KVR_STATUS_CRITICAL,
     "The controller is disabled because the cache module is not attached. Please re-attach the cache module to "
     "re-enable the controller."},
    {AC::ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_STORAGEMOD_VERSION, KVR_STATUS_CRITICAL,
     "Controller State: A logical drive was configured with a newer version of the Array Configuration tools than "
     "is currently running. Please obtain a newer version of the Array Configuration tools to configure or "
     "diagnose this controller."},
    {AC::ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR, KVR_STATUS_CRITICAL,
     "The controller did not respond correctly to configuration commands. A hardware failure may have occurred."},
    {AC::ATTR_VALUE_CONTROLLER_STATE_HBA_HAS_NO_ACCESS_ID, KVR_STATUS_CRITICAL,
     "Controller State: The HBA does not have an access ID. External SCSI array controllers that support SSP "
     "require HBAs to have an access ID."},
    {AC::ATTR_VALUE_CONTROLLER_STATE_QUOMBY_204_FIRMWARE_NEEDS_UPGRADE, KVR_STATUS_CRITICAL,
     "The controller cannot be configured. FIRMWARE UPGRADE REQUIRED: The firmware running on this controller has "
     "a known potential for data loss that can occur while executing a surface analysis scan. This controller "
     "cannot be configured until the firmware is upgraded to version 2.08 or later."},
    {AC::ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED, KVR_STATUS_CRITICAL,
     "Incompatible Cache Module attached to this controller. Access to all storage connected to this controller "
     "has been disabled. Replace the Cache Module to re-enable all storage."},
    {AC::ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE, KVR_STATUS_CRITICAL,
     "The controller cannot be configured. The controller is operating in an unsupported mode."},
    {AC::ATTR_VALUE_CONTROLLER_STATE_DIRTY_CACHE_NEEDS_FIRMWARE_DOWNGRADE, KVR_STATUS_CRITICAL,
     "FIRMWARE DOWNGRADE REQUIRED: Write Back Cache data cannot be flushed - Access to all storage has been "
     "disabled."},
};

// Speaks for the controller state "cache problem".
constexpr StatusRow cacheStateRows[] = {
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_BATTERY_WAS_HOT_REMOVED, KVR_STATUS_WARNING,
     "Caching: The backup power source(s) were hot-removed."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_CACHE_SIZE_MISMATCH, KVR_STATUS_WARNING,
     "Caching: This controller has been set up to be a part of a redundant pair of controllers but the caching "
     "sizes are different on the two controllers. Make certain that both controllers are using cache modules with "
     "the same amount of cache memory installed."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_EXPAND_IN_PROGRESS, KVR_STATUS_WARNING,
     "The cache for this controller is temporarily disabled since array expansion, logical drive migration, "
     "logical drive extension or any encryption-related transformation is currently in progress. Once this "
     "process completes, the cache will be re-enabled."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_WOLDAX_CACHE, KVR_STATUS_CRITICAL,
     "The write cache is currently disabled. Please restart the system and follow the boot-time prompts to "
     "re-enable the write cache on this controller."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES, KVR_STATUS_WARNING,
     "Caching: The cache is disabled because the backup power source(s) are low."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES_ON_REDUNDANT_CONTROLLER, KVR_STATUS_WARNING,
     "Caching: The cache is disabled because the backup power source(s) are low on the redundant controller."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_LOW_RESOURCES, KVR_STATUS_WARNING,
     "This controller does not currently have sufficient resources to perform caching operations. Caching "
     "operations are temporarily suspended."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_READ_ERROR, KVR_STATUS_WARNING,
     "The cache for this controller is disabled. There was an error reading data from the cache. Caching "
     "operations such as Expansion, Extension, and Migration are disabled."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_REQUIRES_REBOOT, KVR_STATUS_WARNING,
     "The cache for this controller is temporarily disabled. The controller requires a reboot to enable the "
     "cache. Until the reboot happens, caching operations such as Expansion, Extension, and Migration are "
     "disabled."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_RUN_KVR, KVR_STATUS_WARNING, "The cache is disabled for an unknown reason."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_SNAPSHOT_IN_PROGRESS, KVR_STATUS_WARNING,
     "Caching: The cache for this controller is temporarily disabled since a snapshot is in progress. The "
     "controller requires a reboot to enable the cache. Until the reboot occurs, caching operations such as "
     "Expansion, Extension, and Migration are disabled."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_WRITE_ERROR, KVR_STATUS_WARNING,
     "The cache for this controller is disabled. There was an error writing to the cache. Caching operations such "
     "as Expansion, Extension, and Migration are disabled."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_WRONG_BOARD, KVR_STATUS_WARNING,
     "The cache on this controller contains data that does not correspond to this controller. Use of caching on "
     "this controller will result in data loss. To preserve this information, remove the cache module from this "
     "controller and reinstall it on the correct controller. To continue with data loss, perform one of the "
     "following: - For PCI and EISA controllers, reboot the system and follow the controller initialization "
     "instructions. - For RAID Array controllers, verify the caching settings and save the configuration. At "
     "least one logical drive must exist on the controller."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_DUZOVUVEZO_CAPACITOR_CHARGE_IS_LOW, KVR_STATUS_WARNING,
     "The cache is disabled because the charge on the backup power source is too low."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_DUZOVUVEZO_CAPACITOR_NOT_ATTACHED, KVR_STATUS_WARNING,
     "The cache is disabled because there are no backup power source(s) attached to the cache module."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_DUZOVUVEZO_BACKUP_OPERATION_FAILED, KVR_STATUS_WARNING,
     "The cache is disabled because the backup operation to flash memory failed."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_DUZOVUVEZO_RESTORE_OPERATION_FAILED, KVR_STATUS_WARNING,
     "The cache is disabled because the restore operation from flash memory failed."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_DUZOVUVEZO_HARDWARE_FAILURE, KVR_STATUS_WARNING,
     "The cache is disabled because a flash memory or backup power source hardware failure has been detected."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_DUZOVUVEZO_CAPACITOR_CHARGE_FAILED, KVR_STATUS_WARNING,
     "The cache is disabled because the backup power source has failed to charge to an acceptable level."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_INCOMPATIBLE_CACHE_MODULE, KVR_STATUS_WARNING,
     "The cache is disabled because an incompatible cache module is being used."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_CHARGER_FAILED, KVR_STATUS_WARNING,
     "The cache is disabled because the charger circuit on the flash-backed write cache module has failed."},
    {AC::ATTR_VALUE_CACHE_STATE_ERROR_POSSIBLE_DATA_LOSS_FROM_LOW_BATT, KVR_STATUS_WARNING,
     "The cache detected a possible data loss from backup power source with low charge."},
    {AC::ATTR_VALUE_CACHE_STATE_ERROR_DETECTED_RUN_KVR, KVR_STATUS_WARNING, "An unknown cache error was detected."},
    {AC::ATTR_VALUE_CACHE_STATE_VALID_DATA_FOUND_IN_CACHE, KVR_STATUS_WARNING,
     "This controller had valid data stored in its power-backed write cache the last time it was reset or was "
     "powered up.  This indicates that the system may not have been shut down gracefully.  The array controller "
     "has automatically written, or has attempted to write, this data to the drives.  This message will continue "
     "to be displayed until the next reset or power-cycle of the array controller."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_MODULE_NOT_SUPPORTED_BY_FIRMWARE, KVR_STATUS_WARNING,
     "This controller's firmware is not backward compatible with the cache module revision."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS, KVR_STATUS_WARNING,
     "The cache has been disabled due to a large number of ECC errors detected."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS_AT_POST, KVR_STATUS_WARNING,
     "The cache has been disabled due to a large number of ECC errors detected while testing the cache during "
     "POST."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_ACCEL_BOARD_NOT_ATTACHED, KVR_STATUS_WARNING,
     "The cache is disabled because the cache module is not attached."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_UNSUPPORTED_BATTERIES, KVR_STATUS_WARNING,
     "The cache is disabled because one or more attached backup power sources are not supported by the currently "
     "running firmware."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_NOT_ENOUGH_BATTERIES, KVR_STATUS_WARNING,
     "The cache is disabled because there are not enough backup power sources attached to the controller to "
     "ensure write-cache will be held without power for the required time period."},
    {AC::ATTR_VALUE_CACHE_STATE_DEGRADED_MODULE_RUNNING_AT_FAILSAFE_SPEED, KVR_STATUS_WARNING,
     "The cache module is degraded and operating at failsafe speed."},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_CABLE_ERROR, KVR_STATUS_WARNING,
     "The cache module is disabled due to a cable error from the Vela Storage backup power source."},
};

// Each rule reads a different attribute, so several can hold at once. The temperature rule is a
// warning because performance has already been reduced; the changed mode and the changed drive
// configuration are informational. These rules tell what has happened, while reboots the power
// mode still needs are covered by powerModeRebootRows.
constexpr AttributeRule powerModeRules[] = {
    {AC::ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE, AC::ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_TRUE,
     KVR_STATUS_WARNING,
     "The controller has crossed a critical temperature threshold and performance has been reduced to prevent "
     "damaging components."},
    {AC::ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE, AC::ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_TRUE,
     KVR_STATUS_INFORMATIONAL, "A new power mode was configured."},
    {AC::ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE, AC::ATTR_VALUE_POWER_MODE_WARNING_CHANGED_DRIVE_TRUE,
     KVR_STATUS_INFORMATIONAL, "Drive configuration has changed while using configuration based power settings."},
};

// Explains why a controller is not OK. The controller state normally selects the text, but "cache
// problem" is too general to help a reader, so in that case the cache state is looked up instead,
// in a table of its own.
void controllerState(Core::Device const& controller, StatusMessages& messages)
{
    // The state is consulted only for a status of not OK. With any other status nothing is
    // reported from here, whatever the controller state says.
    if (controller.getValueFor(AC::ATTR_NAME_STATUS) != AC::ATTR_VALUE_STATUS_NOT_OK) {
        return;
    }
    std::string const state = controller.getValueFor(AC::ATTR_NAME_CONTROLLER_STATE);
    if (state == AC::ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM) {
        // With the state "cache problem" and a cache state of low batteries, the message says that
        // the cache is disabled because the backup power sources are low. The controller state
        // alone could not tell this from a missing module or a cable error.
        pushFirstMatch(messages, controller.getValueFor(AC::ATTR_NAME_CACHE_STATE), cacheStateRows);
    } else {
        pushFirstMatch(messages, state, controllerStateRows);
    }
}

// Appends the logical drives at or below `controller` whose logical-drive type
// is `type` (and, when given, whose accelerator is `accelerator`).
void findLogicalDrives(DevicePtr const& controller, char const* type, char const* accelerator,
                       Core::DeviceFinder::DeviceList& found)
{
    // The criteria must be in place before the search runs. The first two apply to every search,
    // the device type and the logical-drive type; the third is added only on request.
    Core::DeviceFinder finder(controller);
    finder.AddAttribute(criterion(Interface::MIRTMod::Device::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE));
    finder.AddAttribute(criterion(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, type));
    // A null accelerator leaves this criterion out, so drives are found whatever their accelerator
    // is. hasEligibleLogicalDrive needs this to count all split-mirror primaries and not just the
    // bypassing ones.
    if (accelerator != nullptr) {
        finder.AddAttribute(criterion(LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, accelerator));
    }
    // Because results are added to `found`, two calls with the same list sum up. The bypass count
    // in hasEligibleLogicalDrive relies on this, so clearing the list here would lose the first
    // half of that count.
    finder.find(found, Core::DeviceFinder::DOWN);
}

// Whether an unconfigured cache is worth a warning: the controller has drives,
// is not in HBA mode, and not every data or split-mirror-primary logical drive
// bypasses the cache.
bool hasEligibleLogicalDrive(DevicePtr const& controller)
{
    // The count is compared as text: only the exact value "0" means that there are no drives, and
    // any other text lets the controller count as having some.
    bool const noDrives = controller->getValueFor(AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT) == "0";
    // Where a controller mode is present it decides alone, and the HBA-mode flag is used only in
    // its absence. The order matters because the flag can announce a mode that takes effect after
    // the next reboot, as modeRules shows: a controller in RAID mode with the flag already true is
    // not in HBA mode yet and can still deserve the warning.
    bool const hbaMode =
        controller->hasAttribute(AC::ATTR_NAME_CONTROLLER_MODE)
            ? controller->hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA)
            : controller->hasAttributeAndIs(AC::ATTR_NAME_HBA_MODE_ENABLED, AC::ATTR_VALUE_HBA_MODE_ENABLED_TRUE);
    if (hbaMode) {
        return false;
    }
    // Without a count of data drives there is no total to hold the bypassing drives against, so
    // the presence of physical drives is enough for the warning.
    if (!controller->hasAttribute(AC::ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT)) {
        return !noDrives;
    }
    Core::DeviceFinder::DeviceList primaries;
    // Split-mirror primaries are found by a search and added to the data-drive count, so the total
    // covers the same two kinds of drive that are checked for bypass below.
    findLogicalDrives(controller, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY, nullptr, primaries);
    unsigned long long const total =
        Conversion::toNumber<unsigned long long>(controller->getValueFor(AC::ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT)) +
        primaries.size();
    // Without logical drives none can be eligible. The comparison below would give the same
    // answer, since 0 >= 0 holds, but returning here avoids two more searches.
    if (total == 0) {
        return false;
    }
    // Collects the bypassing drives of both kinds, data first and then split-mirror primaries. A
    // drive is looked for under one logical-drive type in each search, so the two results can be
    // counted together.
    Core::DeviceFinder::DeviceList bypassed;
    findLogicalDrives(controller, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA,
                      LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS, bypassed);
    findLogicalDrives(controller, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY,
                      LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS, bypassed);
    // More bypassing drives than counted ones still means none is eligible.
    if (bypassed.size() >= total) {
        return false;
    }
    // At least one logical drive could use the cache, so the answer now rests only on whether the
    // controller has physical drives.
    return !noDrives;
}

// Turns the cache status into at most one message. A status that no branch names gives none, and
// neither does a missing attribute. This check is separate from controllerState, which reads the
// cache state, a different attribute, so the two can both speak about the same cache.
void cacheStatus(DevicePtr const& controller, StatusMessages& messages)
{
    if (!controller->hasAttribute(AC::ATTR_NAME_CACHE_STATUS)) {
        return;
    }
    std::string const status = controller->getValueFor(AC::ATTR_NAME_CACHE_STATUS);
    if (status == AC::ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED) {
        // The eligibility check searches the device tree, so it is made only for this one status.
        // When it fails, the unconfigured cache passes without a message, since no logical drive
        // would gain from enabling it.
        if (hasEligibleLogicalDrive(controller)) {
            messages.pushStatusMessage(KVR_STATUS_WARNING,
                                       "The cache for this controller is not enabled for any eligible logical drive.");
        }
    } else if (status == AC::ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED) {
        // The one critical message among the cache statuses; the other branches that report
        // something use a warning.
        messages.pushStatusMessage(KVR_STATUS_CRITICAL, "The cache is permanently disabled.");
    } else if (status == AC::ATTR_VALUE_CACHE_STATUS_UNKNOWN) {
        // Its read failed: the cache may be disabled, even permanently.
        messages.pushStatusMessage(KVR_STATUS_WARNING, "The cache status could not be read. Whether the cache is "
                                                       "enabled or disabled is not known.");
    } else if (status == AC::ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED) {
        // The disable code refines the temporary case. When it says that the backup failure has
        // been cleared, only a reboot is missing, and the text tells the reader so. Any other code
        // falls through to the general message below.
        if (controller->hasAttributeAndIs(AC::ATTR_NAME_CACHE_STATE_DISABLE_CODE,
                                          AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_FAILURE_CLEARED_REQUIRES_REBOOT)) {
            messages.pushStatusMessage(KVR_STATUS_WARNING,
                                       "The cache is temporarily disabled. The cache backup failure has been "
                                       "cleared, but the controller requires a reboot to complete the recovery "
                                       "process.");
        } else {
            messages.pushStatusMessage(KVR_STATUS_WARNING, "The cache is temporarily disabled.");
        }
    }
}

} // namespace

// Runs the checks of this part in a fixed order, each adding to the same `messages`. None depends
// on the result of another or ends the run, so a controller with a cache problem can get a message
// for its state, another for its cache status and a third for a pending recovery. The controller
// is dereferenced without a test and must not be null.
void controllerStateStatus(DevicePtr const& controller, StatusMessages& messages)
{
    controllerState(*controller, messages);
    cacheStatus(controller, messages);
    // This message depends on an operation the controller offers and not on an attribute: the
    // presence of the recovery operation is taken as the sign of a failed cache backup. The text
    // tells the reader to run an operation, so it must not appear where that operation is not
    // offered.
    if (controller->hasOperation(Interface::DiagnosticMod::ArrayController::OPERATION_WRITE_RECOVER_CACHE_MODULE)) {
        messages.pushStatusMessage(KVR_STATUS_WARNING, "A cache backup failure has occurred. Please run the "
                                                       "'Re-enable Cache Module' operation to enable the cache.");
    }
    // The rules look for the value that means true, so a warning that is off and one that could
    // not be read both pass unnoticed here. The failure check that follows makes up for this.
    pushEveryMatch(messages, *controller, powerModeRules);
    // The power-mode read failed (the controller holds its record): its
    // warnings, the temperature's among them, are not known.
    if (controller->hasAttribute(AC::ATTR_NAME_GET_POWER_MODE_FAILURE)) {
        // Added to whatever the rules above have pushed, not in place of it. As with the unread
        // cache status, a failed read is told as a warning of its own, so that silence about the
        // temperature is not mistaken for a normal reading.
        messages.pushStatusMessage(KVR_STATUS_WARNING, "The controller's power mode could not be read. Whether it "
                                                       "has crossed a critical temperature threshold and reduced its "
                                                       "performance, or a new power mode was configured, is not "
                                                       "known.");
    }
}

} // namespace TVKSDL_PRIVATE::StatusRules
