// Status messages of array controllers: controller state, cache, cache-module
// recovery, temperature and power; then modes, ports, NVRAM, configuration,
// write cache, encryption, pending reboots and online firmware activation.

#include <gtest/gtest.h>

#include <string>

#include "StatusCases.h"
#include "core/operations/FilterReturn.h"
#include "diagnostics/maintenance/WriteRecoverCacheModule.h"

namespace PresenterControllerStatusTest {

namespace {

using namespace StatusTest;
using PresenterTest::Attributes;

char const CONTROLLER[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
char const ARRAY[] = "ATTR_VALUE_TYPE_ARRAY";
char const LOGICAL_DRIVE[] = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
char const PORT[] = "ATTR_VALUE_TYPE_PORT";

char const NOT_ELIGIBLE[] = "The cache for this controller is not enabled for any eligible logical drive.";
char const TEMPORARILY_DISABLED[] = "The cache is temporarily disabled.";
char const LOW_BATTERIES[] = "Caching: The cache is disabled because the backup power source(s) are low.";
char const PENDING_PORT_CHANGE[] =
    "There are pending changes to the controller mode or port mode. A reboot is required for the changes to take "
    "effect.";
char const OFA_IN_PROGRESS[] =
    "Online Firmware Activation is in progress. Most of the operations are not available during this time.";

Attributes with(Attributes attributes, Attributes const& more)
{
    attributes.insert(attributes.end(), more.begin(), more.end());
    return attributes;
}

// A controller whose cache is not configured, with the attributes given.
Attributes unconfigured(Attributes const& more)
{
    return with({{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED"}}, more);
}

Attributes logicalDrive(char const* type, bool bypass)
{
    Attributes attributes{{"ATTR_NAME_LOGICAL_DRIVE_TYPE", type}};
    if (bypass) {
        attributes.push_back({"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS"});
    } else {
        attributes.push_back({"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_ENABLED"});
    }
    return attributes;
}

char const DATA[] = "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA";
char const PRIMARY[] = "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY";

// A controller with two data logical drives on one array, counted as two.
std::vector<PresenterTest::DeviceRow> twoDataDrives(bool firstBypasses, bool secondBypasses)
{
    return {{"controller", CONTROLLER, "", unconfigured({{"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "2"}})},
            {"array", ARRAY, "controller", {}},
            {"ld1", LOGICAL_DRIVE, "array", logicalDrive(DATA, firstBypasses)},
            {"ld2", LOGICAL_DRIVE, "array", logicalDrive(DATA, secondBypasses)}};
}

TEST(PresenterControllerStatus, StateCacheRecoveryAndPower)
{
    StatusCase const cases[] = {
        {"a controller that is OK gets no state message; the cache groups still run",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
            {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR"},
            {"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED"}}}},
         "controller",
         {{"The cache is permanently disabled.", C}}},
        // Its read failed: the cache may be disabled, so its status says it
        // could not be read (nothing about an eligible logical drive).
        {"a cache status that could not be read",
         {{"controller", CONTROLLER, "", {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_UNKNOWN"}}}},
         "controller",
         {{"The cache status could not be read. Whether the cache is enabled or disabled is not known.", W}}},
        {"a listed controller state",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK"},
            {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR"}}}},
         "controller",
         {{"The controller did not respond correctly to configuration commands. A hardware failure may have "
           "occurred.",
           C}}},
        {"cache problem with a cache state without a row",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK"},
            {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"},
            {"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_DUZOVUVEZO_FLASH_MEMORY_ERASING"}}}},
         "controller",
         {}},
        {"cache problem without a cache state",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK"},
            {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}}}},
         "controller",
         {}},
        {"low batteries with a temporarily disabled cache",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK"},
            {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"},
            {"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES"},
            {"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED"}}}},
         "controller",
         {{LOW_BATTERIES, W}, {TEMPORARILY_DISABLED, W}}},
        {"temporarily disabled until a reboot clears the backup failure",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED"},
            {"ATTR_NAME_CACHE_STATE_DISABLE_CODE",
             "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_FAILURE_CLEARED_REQUIRES_REBOOT"}}}},
         "controller",
         {{"The cache is temporarily disabled. The cache backup failure has been cleared, but the controller "
           "requires a reboot to complete the recovery process.",
           W}}},
        {"dirty cache is the one critical cache state",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK"},
            {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"},
            {"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_WOLDAX_CACHE"}}}},
         "controller",
         {{"The write cache is currently disabled. Please restart the system and follow the boot-time prompts to "
           "re-enable the write cache on this controller.",
           C}}},
        {"unconfigured cache, physical drive count \"0\"",
         {{"controller", CONTROLLER, "", unconfigured({{"ATTR_NAME_PHYSICAL_DRIVE_COUNT", "0"}})}},
         "controller",
         {}},
        {"unconfigured cache, physical drive count \"00\" is not \"0\"",
         {{"controller", CONTROLLER, "", unconfigured({{"ATTR_NAME_PHYSICAL_DRIVE_COUNT", "00"}})}},
         "controller",
         {{NOT_ELIGIBLE, W}}},
        {"unconfigured cache, none of the eligibility attributes",
         {{"controller", CONTROLLER, "", unconfigured({})}},
         "controller",
         {{NOT_ELIGIBLE, W}}},
        {"unconfigured cache in HBA mode",
         {{"controller", CONTROLLER, "", unconfigured({{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}})}},
         "controller",
         {}},
        {"unconfigured cache, no mode but HBA mode enabled",
         {{"controller", CONTROLLER, "",
           unconfigured({{"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}})}},
         "controller",
         {}},
        {"unconfigured cache, another mode with HBA mode enabled",
         {{"controller", CONTROLLER, "",
           unconfigured({{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_VELAARRAY"},
                         {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}})}},
         "controller",
         {{NOT_ELIGIBLE, W}, {"The controller is in RAID Mode. Rebooting will enable HBA Mode.", W}}},
        {"two data drives, both bypassing the cache", twoDataDrives(true, true), "controller", {}},
        {"two data drives, one bypassing the cache", twoDataDrives(true, false), "controller", {{NOT_ELIGIBLE, W}}},
        {"a data logical drive count of 0",
         {{"controller", CONTROLLER, "", unconfigured({{"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "0"}})}},
         "controller",
         {}},
        {"a count of 0 and a split-mirror primary that uses the cache",
         {{"controller", CONTROLLER, "", unconfigured({{"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "0"}})},
          {"array", ARRAY, "controller", {}},
          {"primary", LOGICAL_DRIVE, "array", logicalDrive(PRIMARY, false)}},
         "controller",
         {{NOT_ELIGIBLE, W}}},
        {"a deleted bypassing drive is not counted",
         {{"controller", CONTROLLER, "", unconfigured({{"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "1"}})},
          {"array", ARRAY, "controller", {}},
          {"gone", LOGICAL_DRIVE, "array", logicalDrive(DATA, true)}},
         "controller",
         {{NOT_ELIGIBLE, W}},
         {},
         {},
         {"gone"}},
        {"more bypassing drives than counted ones leave none eligible",
         {{"controller", CONTROLLER, "", unconfigured({{"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "1"}})},
          {"array", ARRAY, "controller", {}},
          {"ld1", LOGICAL_DRIVE, "array", logicalDrive(DATA, true)},
          {"ld2", LOGICAL_DRIVE, "array", logicalDrive(DATA, true)}},
         "controller",
         {}},
        {"a pending cache-module recovery, with the cache OK",
         {{"controller", CONTROLLER, "", {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_OK"}}}},
         "controller",
         {{"A cache backup failure has occurred. Please run the 'Re-enable Cache Module' operation to enable the "
           "cache.",
           W}},
         {},
         {{"controller", "OPERATION_WRITE_RECOVER_CACHE_MODULE"}}},
        {"three power flags",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE", "ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_TRUE"},
            {"ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE", "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_TRUE"},
            {"ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE", "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_DRIVE_TRUE"}}}},
         "controller",
         {{"The controller has crossed a critical temperature threshold and performance has been reduced to "
           "prevent damaging components.",
           W},
          {"A new power mode was configured.", I},
          {"Drive configuration has changed while using configuration based power settings.", I}}},
        // The power-mode read failed (its record on the controller): the
        // warnings it would decide are not known.
        {"power mode unread",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_GET_POWER_MODE_FAILURE",
             "Command Status 0x0001, SCSI Status 0x08, Sense Key 0x00, ASC 0x00, ASCQ 0x00"}}}},
         "controller",
         {{"The controller's power mode could not be read. Whether it has crossed a critical temperature threshold "
           "and reduced its performance, or a new power mode was configured, is not known.",
           W}}},
    };
    expectCases(cases);
}

char const REBOOT_STATUS[] = "ATTR_NAME_CONTROLLER_REBOOT_STATUS";
char const PORT_MODE_CHANGE[] = "ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_PORT_MODE_CHANGE";
char const FW_UPDATE[] = "ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_FW_UPDATE";

Attributes runningActivation(Attributes const& more)
{
    return with({{"ATTR_NAME_CONTROLLER_OFA_SUPPORTED", "ATTR_VALUE_CONTROLLER_OFA_SUPPORTED_TRUE"},
                 {"ATTR_NAME_OFA_STATUS", "ATTR_VALUE_OFA_STATUS_FLUSHING"}},
                more);
}

Attributes mode(char const* controllerMode, char const* hbaModeEnabled)
{
    return {{"ATTR_NAME_CONTROLLER_MODE", controllerMode}, {"ATTR_NAME_HBA_MODE_ENABLED", hbaModeEnabled}};
}

// The diagnostics module's own cache-module recovery: offered, and so
// announced, only where its filter lets the controller's firmware allow it.
TEST(PresenterControllerStatus, TheRealCacheModuleRecoveryWhereTheFirmwareAllowsIt)
{
    char const RECOVERY[] =
        "A cache backup failure has occurred. Please run the 'Re-enable Cache Module' operation to enable the cache.";
    for (char const* allows : {"ATTR_VALUE_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE_TRUE",
                               "ATTR_VALUE_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE_FALSE"}) {
        auto const devices = PresenterTest::buildTree(
            {{"controller", CONTROLLER, "",
              {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_OK"},
               {"ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE", allows}}}});
        Common::shared_ptr<Core::DeviceOperation> const recover(new Operations::WriteRecoverCacheModule());
        bool const offered = recover->pFilter()->applyImpl(devices.at("controller")).isAllowed();
        if (offered) {
            typedDevice(devices, "controller").offer(recover);
        }
        TVKSDL_PRIVATE::CKVRPresenter::TextMap messages;
        TVKSDL_PRIVATE::CKVRPresenter::displayStatus(devices.at("controller"), messages);
        Messages const expected = offered ? Messages{{RECOVERY, W}} : Messages{};
        EXPECT_EQ(offered, std::string(allows).ends_with("_TRUE")) << allows;
        EXPECT_EQ(copied(messages), expected) << allows;
    }
}

TEST(PresenterControllerStatus, ModesConfigurationEncryptionRebootsAndActivation)
{
    StatusCase const cases[] = {
        {"two reasons with a cold boot required",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_CONTROLLER_COLD_REBOOT_REQUIRED", "ATTR_VALUE_CONTROLLER_COLD_REBOOT_REQUIRED_TRUE"}}}},
         "controller",
         {{"Cold Boot Required for Port mode change", W}, {"Cold Boot Required for FW Update", W}},
         {{"controller", REBOOT_STATUS, {PORT_MODE_CHANGE, FW_UPDATE}}}},
        {"two reasons with a warm reboot",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_CONTROLLER_COLD_REBOOT_REQUIRED", "ATTR_VALUE_CONTROLLER_COLD_REBOOT_REQUIRED_FALSE"}}}},
         "controller",
         {{"Reboot Required for Port mode change", W}, {"Reboot Required for FW Update", W}},
         {{"controller", REBOOT_STATUS, {PORT_MODE_CHANGE, FW_UPDATE}}}},
        {"no reboot required",
         {{"controller", CONTROLLER, "", {}}},
         "controller",
         {},
         {{"controller", REBOOT_STATUS, {"ATTR_VALUE_CONTROLLER_REBOOT_STATUS_NOT_REQUIRED"}}}},
        {"a reason without a message",
         {{"controller", CONTROLLER, "", {}}},
         "controller",
         {},
         {{"controller", REBOOT_STATUS, {"ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_SANITIZE_LOCK_CHANGED"}}}},
        {"a plain text in place of the list",
         {{"controller", CONTROLLER, "", {{REBOOT_STATUS, FW_UPDATE}}}},
         "controller",
         {}},
        {"a repeated reason",
         {{"controller", CONTROLLER, "", {}}},
         "controller",
         {{"Reboot Required for FW Update", W}},
         {{"controller", REBOOT_STATUS, {FW_UPDATE, FW_UPDATE}}}},
        {"two of three ports with a pending change",
         {{"controller", CONTROLLER, "", {}},
          {"p1", PORT, "controller", {{"ATTR_NAME_PORT_MODE_CHANGED", "ATTR_VALUE_PORT_MODE_CHANGED_FALSE"}}},
          {"p2", PORT, "controller", {{"ATTR_NAME_PORT_MODE_CHANGED", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE"}}},
          {"p3", PORT, "controller", {{"ATTR_NAME_PORT_MODE_CHANGED", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE"}}}},
         "controller",
         {{PENDING_PORT_CHANGE, W}}},
        {"a port deeper down",
         {{"controller", CONTROLLER, "", {}},
          {"box", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "controller", {}},
          {"port", PORT, "box", {{"ATTR_NAME_PORT_MODE_CHANGED", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE"}}}},
         "controller",
         {{PENDING_PORT_CHANGE, W}}},
        {"HBA mode, RAID mode pending",
         {{"controller", CONTROLLER, "", mode("ATTR_VALUE_CONTROLLER_MODE_HBA", "ATTR_VALUE_HBA_MODE_ENABLED_FALSE")}},
         "controller",
         {{"The controller is in HBA Mode. Rebooting will enable RAID Mode.", W}}},
        {"HBA mode, HBA mode enabled",
         {{"controller", CONTROLLER, "", mode("ATTR_VALUE_CONTROLLER_MODE_HBA", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE")}},
         "controller",
         {}},
        {"RAID mode, HBA mode pending",
         {{"controller", CONTROLLER, "",
           mode("ATTR_VALUE_CONTROLLER_MODE_VELAARRAY", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE")}},
         "controller",
         {{"The controller is in RAID Mode. Rebooting will enable HBA Mode.", W}}},
        {"RAID mode, HBA mode not enabled",
         {{"controller", CONTROLLER, "",
           mode("ATTR_VALUE_CONTROLLER_MODE_VELAARRAY", "ATTR_VALUE_HBA_MODE_ENABLED_FALSE")}},
         "controller",
         {}},
        {"NVRAM failed",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED"}}}},
         "controller",
         {{"NVRAM Error: Bootstrap NVRAM image failed checksum test and could not be restored. This error may or "
           "may not be recoverable. A firmware update might be able to correct the error.",
           C}}},
        {"NVRAM OK",
         {{"controller", CONTROLLER, "", {{"ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_OK"}}}},
         "controller",
         {}},
        {"NVRAM status without a row",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_CORRUPT"}}}},
         "controller",
         {}},
        {"a disabled configuration without a row",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS",
             "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_REDUNDANT_PATHS_NOT_SUPPORTED"}}}},
         "controller",
         {{"The array controller has an unknown disabled configuration status message. Any configuration command "
           "(e.g. logical drive creation, array expansion, etc.) or modification to the controller will result in "
           "the loss of all existing data on the disabled volume(s).",
           W}}},
        {"configuration not disabled",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS", "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK"}}}},
         "controller",
         {}},
        {"officer password set, encryption state absent",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
             "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"}}}},
         "controller",
         {}},
        {"officer password set, encryption off",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
             "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"},
            {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"}}}},
         "controller",
         {{"Encryption is disabled for the array controller.", W}}},
        {"activation at 42 % with 5 minutes left",
         {{"controller", CONTROLLER, "",
           runningActivation({{"ATTR_NAME_OFA_STATUS_PERCENT_COMPLETE", "42"},
                              {"ATTR_NAME_OFA_DELAY_TIME_SET", "10"},
                              {"ATTR_NAME_OFA_DELAY_TIME_REMAINING", "5"}})}},
         "controller",
         {{OFA_IN_PROGRESS, I},
          {"Online Firmware Activation Progress: 42%", I},
          {"Online Firmware Activation pending (5 minute(s) remaining)", I}}},
        {"activation delay set without a remaining time",
         {{"controller", CONTROLLER, "", runningActivation({{"ATTR_NAME_OFA_DELAY_TIME_SET", "10"}})}},
         "controller",
         {{OFA_IN_PROGRESS, I}, {"Online Firmware Activation pending ( minute(s) remaining)", I}}},
        // A state whose read failed says it could not be read, in place of
        // the message it would give.
        {"lock state unread",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_UNKNOWN"}}}},
         "controller",
         {{"Whether the controller is locked could not be read. Operations a locked controller refuses are not "
           "offered.",
           W}}},
        {"password wait unread",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD",
             "ATTR_VALUE_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD_UNKNOWN"}}}},
         "controller",
         {{"Whether the controller is waiting for its password to manage its self-encrypting drives could not be "
           "read. Operations a waiting controller refuses are not offered.",
           W}}},
        {"feature pages unread: their record on the controller",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_SENSE_FEATURE_FAILURE",
             "Command Status 0x0001, SCSI Status 0x08, Sense Key 0x00, ASC 0x00, ASCQ 0x00"}}}},
         "controller",
         {{"The controller's feature pages could not be read. The features they report are not known, and the "
           "operations those features allow are not offered.",
           W}}},
        {"activation status unread: no progress is claimed",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_CONTROLLER_OFA_SUPPORTED", "ATTR_VALUE_CONTROLLER_OFA_SUPPORTED_TRUE"},
            {"ATTR_NAME_OFA_STATUS", "ATTR_VALUE_OFA_STATUS_NOT_READ"}}}},
         "controller",
         {{"The Online Firmware Activation status could not be read. Operations an activation makes unavailable "
           "are not offered.",
           W}}},
        {"activation not running",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_CONTROLLER_OFA_SUPPORTED", "ATTR_VALUE_CONTROLLER_OFA_SUPPORTED_TRUE"},
            {"ATTR_NAME_OFA_STATUS", "ATTR_VALUE_OFA_STATUS_NOT_RUNNING"},
            {"ATTR_NAME_OFA_STATUS_PERCENT_COMPLETE", "42"},
            {"ATTR_NAME_OFA_DELAY_TIME_SET", "10"}}}},
         "controller",
         {}},
        {"activation running but not supported",
         {{"controller", CONTROLLER, "",
           {{"ATTR_NAME_OFA_STATUS", "ATTR_VALUE_OFA_STATUS_FLUSHING"}, {"ATTR_NAME_OFA_STATUS_PERCENT_COMPLETE", "42"}}}},
         "controller",
         {}},
        {"every group at once",
         {{"controller", CONTROLLER, "",
           runningActivation({
               {"ATTR_NAME_POWER_MODE_WARNING_REBOOT", "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_COLD_REQUIRED_PERFORMANCE"},
               {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
               {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_FALSE"},
               {"ATTR_NAME_FLASH_MEMORY_DETACHED", "ATTR_VALUE_FLASH_MEMORY_DETACHED_TRUE"},
               {"ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP"},
               {"ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS",
                "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNFLUSHABLE_CACHE_FROM_LOCKED_SED"},
               {"ATTR_NAME_WOLDAX_CACHE_SUPPORTED", "ATTR_VALUE_WOLDAX_CACHE_SUPPORTED_TRUE"},
               {"ATTR_NAME_WOLDAX_CACHE_INSTALLED", "ATTR_VALUE_WOLDAX_CACHE_INSTALLED_FALSE"},
               {"ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING", "ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE"},
               {"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY",
                "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_CONNECTION_ERROR"},
               {"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"},
               {"ATTR_NAME_PORT_MODE_CONFLICT_USER_INPUT_REQUIRED",
                "ATTR_VALUE_PORT_MODE_CONFLICT_USER_INPUT_REQUIRED_TRUE"},
           })},
          {"port", PORT, "controller", {{"ATTR_NAME_PORT_MODE_CHANGED", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE"}}}},
         "controller",
         {{"A cold boot will enhance the controller's performance.", I},
          {"The controller is in HBA Mode. Rebooting will enable RAID Mode.", W},
          {PENDING_PORT_CHANGE, W},
          {"Cache Module flash memory is not installed. Unsupported Configuration: Cache Module functionality is "
           "limited. Action: Install the flash memory to remove these limitations.",
           W},
          {"NVRAM Error: Bootstrap NVRAM image failed checksum test, but a backup image was found and successfully "
           "restored. A system restart is needed.",
           W},
          {"The array controller cannot be configured because a logical volume with one or more locked SED(s) has "
           "been found. Unlock the locked SED(s) and perform a warm boot if needed.",
           W},
          {"This controller supports optional write cache but none was detected. Adding write cache will improve "
           "performance and enable the creation of RAID 5 volumes.",
           W},
          {"Missing or failed backup power source. A VelaCache with write-back cache write policy has been detected "
           "with No Battery Write Cache enabled. To prevent data loss caused by a power outage, connect a backup "
           "power source as soon as possible.",
           W},
          {"The key was not obtained from the remotes key manager because of a connection error.", C},
          {"The controller is locked because a valid password has not been entered.", W},
          {"The port modes on this controller are in a conflicted state. Please use the Configure Controller Port "
           "Modes action to resolve this conflict.",
           C},
          {"Reboot Required for Power mode", W},
          {OFA_IN_PROGRESS, I}},
         {{"controller", REBOOT_STATUS, {"ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_POWER_MODE"}}}},
    };
    expectCases(cases);
}

} // namespace

}  // namespace PresenterControllerStatusTest
