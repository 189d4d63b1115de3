// The presenter's translation tables: display names of attribute and node
// names, and display texts of values, structure and member names, codes and
// flags. Keys are the texts of the vocabulary constants (each constant's text
// is its own name). Built once, on first use, from the rows below.

#include <string>

#include "diagnostics/DiagnosticsVocabulary.h"
#include "sdl/presenter/KVRPresenter.h"

namespace TVKSDL_PRIVATE {

namespace {

// Holds the presenter's wording as constant rows and serves it as two lookup maps, one for names
// and one for values. Two builders copy the rows into maps of strings; the value map is filled
// from three tables under joined keys. Each accessor keeps its map in a function-local static, so
// the first call pays for the build and later calls get the same map. InitializeStringMaps forces
// both builds ahead of the first lookup. A new text needs only a new row, as long as its key is
// not yet taken.
struct NameRow {
    // Becomes the map key, as it stands for DISPLAY_NAMES but with ATTR_NAME_NAME in front for
    // STRUCTURE_AND_MEMBER_NAMES. The exact spelling counts: member names such as bCPURev and
    // sROMFirmwareRev keep their mixed case. It must not be null, because a string is built from
    // it.
    char const* name;
    // Need not be unique. ATTR_NAME_ERROR and ATTR_NAME_MEMBER both give "MetaProperty", and the
    // five structures ending in _LOCAL_NVRAM all give "Controller NVRAM", so a display text cannot
    // be turned back into its name. In DISPLAY_NAMES the texts are single words without blanks, as
    // they serve as element and attribute names; structure and member texts are free wording and
    // may hold blanks and signs, as in "Mirror/Parity Group Information".
    char const* display;
};

// One text for a value seen under one particular name. The pair is needed because the same value
// can read differently by context: ATTR_VALUE_INTERFACE_SAS_SSD is "SAS SSD" under
// ATTR_NAME_INTERFACE but "SAS Solid State" under ATTR_NAME_META_VALUE. Keyed by the value alone,
// the later row would replace the earlier one.
struct ValueRow {
    // First half of the key: an attribute name or, for power modes and survival thresholds, a
    // readable text. "Default Power Mode" is such a text, and it is also what
    // STRUCTURE_AND_MEMBER_NAMES displays for bDefaultPowerMode; if the wording is changed in one
    // table, the other has to follow, or the two no longer agree. The name cannot be worked out
    // from the value, which is why it has its own field:
    // ATTR_VALUE_MISC_DRIVE_FLAGS_MASKED_SMR_HOST_AWARE is filed under ATTR_NAME_DEVICE_FLAG.
    char const* lookupName;
    // Second half of the key: the text of a value constant, or a member name such as
    // sThresholdsEnabled under "Survival Mode Thresholds". It may recur under other lookup names.
    // ATTR_VALUE_POWER_MODE_LOW has three rows, for the pending, the current and the default mode,
    // and all three read "Min Power"; a change of that wording has to be made in each of them.
    char const* value;
    // Ranges from a single word to several sentences and is stored unchanged. Figures inside it,
    // like the 75% in the text for low batteries, are fixed wording and not computed from the
    // device. Rows may share a text: two of the cached variations both read "Cached Values".
    char const* display;
};

// Attribute and node names -> report element and attribute names.
constexpr NameRow DISPLAY_NAMES[] = {
    {"ATTR_NAME_ACCESS_ID", "accessID"},
    {"ATTR_NAME_BOX", "boxNumber"},
    {"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "serialNumber"},
    {"ATTR_NAME_DEVICE_NUMBER", "deviceNumber"},
    {"ATTR_NAME_DIAGNOSTIC_DATA", "Device"},
    {"ATTR_NAME_ERROR", "MetaProperty"},
    {"ATTR_NAME_MEMBER", "MetaProperty"},
    {"ATTR_NAME_MEMBER_STRUCTURE", "MetaPropertyStructure"},
    {"ATTR_NAME_MEMBER_STRUCTURE_INSTANCE", "MetaStructure"},
    {"ATTR_NAME_NAME", "id"},
    {"ATTR_NAME_PORT", "port"},
    {"ATTR_NAME_SIZE", "size"},
    {"ATTR_NAME_STATUS", "statusLevel"},
    {"ATTR_NAME_STRUCTURE", "MetaStructure"},
    {"ATTR_NAME_SUBSYSTEM_ID", "subSystemID"},
    {"ATTR_NAME_TYPE", "type"},
    {"ATTR_NAME_VALUE", "value"},
    {"ATTR_NAME_VARIATION", "variation"},
    {"ATTR_NAME_WWN_PORT", "wwnPort"},
};

// Values under their lookup name, given in full.
constexpr ValueRow VALUE_TEXTS[] = {
    {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_CRITICAL", "Critical"},
    {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_INFORMATIONAL", "Informational"},
    {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_WARNING", "Warning"},
    {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_UNKNOWN_BIT_SET", "Unknown bit set"},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY", "Array"},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ArrayController"},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DISK_EXTENT", "DiskExtent"},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DRIVE_CAGE", "DriveCage"},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_EVENT_LOG", "EventLog"},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_EVENT_LOG_ENTRY", "LogEntry"},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA", "HBA"},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_INITIATOR", "Initiator"},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "LogicalDrive"},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_MOD_ROOT", "ModRoot"},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHY", "PHY"},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "PhysicalDrive"},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "PhysicalDrive4Kn"},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE", "NonVelaArrayPhysicalDrive"},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP", "SEP"},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "StorageEnclosure"},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_SYSTEM", "StorageSystem"},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TAPE_DRIVE", "TapeDrive"},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_EXPANDER", "Expander"},
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA", "SATA"},
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS", "SAS"},
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD", "SAS SSD"},
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD", "SATA SSD"},
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME_HDD", "NVMe HDD"},
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME_HDD_4K", "NVMe 4K HDD"},
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME_SSD", "NVMe SSD"},
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME_SSD_4K", "NVMe 4K SSD"},
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SEP", "SEP"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_PARALLEL", "Parallel SCSI"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SAS", "SAS"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SAS_LOGICAL", "SAS Logical"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SAS_SSD", "SAS Solid State"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SATA", "SATA"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SATA_LOGICAL", "SATA Logical"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SATA_SSD", "SATA Solid State"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_NVME_HDD", "NVMe HDD"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_NVME_HDD_4K", "NVMe 4K HDD"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_NVME_SSD", "NVMe Solid State"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_NVME_SSD_4K", "NVMe 4K Solid State"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_UNKNOWN", "Unknown"},
    {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA", "QUEVAR Hxxx Host Bus Adapter"},
    {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA", "Generic or chipset Host Bus Adapter"},
    {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_NVME", "NVMe"},
    {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY", "Since Factory"},
    {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_MNP_SINCE_RESET", "Since Reset"},
    {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY_CACHED", "Since Factory - Cached Values"},
    {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_MNP_SINCE_RESET_CACHED", "Since Reset - Cached Values"},
    {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_MNP_PARAMETER_CONTROL_CACHED", "Cached Values"},
    {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_SERIAL_SCSI_DRIVE_LOG_CACHED", "Cached Values"},
    {"ATTR_NAME_STAMPED", "ATTR_VALUE_STAMPED_NO", "Not Stamped For Monitoring"},
    {"ATTR_NAME_STAMPED", "ATTR_VALUE_STAMPED_YES", "Stamped For Monitoring"},
    {"ATTR_NAME_NVRAM_LOAD_STATUS", "ATTR_VALUE_NVRAM_LOAD_STATUS_NVRAM_FAILURE", "NVRAM Failure"},
    {"ATTR_NAME_EXPAND_DISABLE_CODE", "ATTR_VALUE_EXPAND_DISABLE_CODE_RAM_ALLOCATION_FAILED", "RAM allocation failed"},
    {"ATTR_NAME_EXPAND_DISABLE_CODE", "ATTR_VALUE_EXPAND_DISABLE_CODE_WCXC_FATAL_CACHE_BITS", "WCXC fatal cache bits"},
    {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_CHIM_HUNG_BUS", "CHIM Bus Is Hung"},
    {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_CHIM_SCAN_FAILED", "CHIM Bus Scan Failed"},
    {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_ERROR_ERASING_RIS", "Error Erasing RIS"},
    {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_ERROR_SAVING_RIS", "Error Saving RIS"},
    {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_INVALID_TARGET_TSH", "Invalid Target TSH"},
    {"Pending Power Mode", "ATTR_VALUE_POWER_MODE_INVALID", "Invalid"},
    {"Pending Power Mode", "ATTR_VALUE_POWER_MODE_LOW", "Min Power"},
    {"Pending Power Mode", "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED", "Balanced"},
    {"Pending Power Mode", "ATTR_VALUE_POWER_MODE_PERFORMANT", "Max Performance"},
    {"Current Power Mode", "ATTR_VALUE_POWER_MODE_INVALID", "Invalid"},
    {"Current Power Mode", "ATTR_VALUE_POWER_MODE_LOW", "Min Power"},
    {"Current Power Mode", "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED", "Balanced"},
    {"Current Power Mode", "ATTR_VALUE_POWER_MODE_PERFORMANT", "Max Performance"},
    {"Default Power Mode", "ATTR_VALUE_POWER_MODE_INVALID", "Invalid"},
    {"Default Power Mode", "ATTR_VALUE_POWER_MODE_LOW", "Min Power"},
    {"Default Power Mode", "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED", "Balanced"},
    {"Default Power Mode", "ATTR_VALUE_POWER_MODE_PERFORMANT", "Max Performance"},
    {"Power Mode Warning Map", "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_NO_REASON", "The controller's configured power mode requires a reboot"},
    {"Power Mode Warning Map", "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_COLD_REQUIRED_NO_REASON", "The controller's configured power mode requires a cold boot"},
    {"Power Mode Warning Map", "ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_TRUE", "The controller has crossed a critical temperature threshold and performance has been reduced to prevent damaging components"},
    {"Power Mode Warning Map", "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_TRUE", "A new power mode was configured"},
    {"Power Mode Warning Map", "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_DRIVE_TRUE", "Drive configuration has changed while using configuration based power settings"},
    {"Power Mode Warning Map", "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS", "A reboot will enable additional power savings"},
    {"Power Mode Warning Map", "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_COLD_REQUIRED_POWER_SAVINGS", "A cold boot will enable additional power savings"},
    {"Power Mode Warning Map", "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_PERFORMANCE", "A reboot will enhance the controller's performance"},
    {"Power Mode Warning Map", "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_COLD_REQUIRED_PERFORMANCE", "A cold boot will enhance the controller's performance"},
    {"Survival Mode Thresholds", "sThresholdsEnabled", "At least one sensor has survival mode threshold enabled"},
    {"Survival Mode Thresholds", "sWarningThresholdEnabled", "At least one sensor has a warning survival mode threshold"},
    {"Survival Mode Thresholds", "sCriticalThresholdEnabled", "At least one sensor has a critical survival mode threshold"},
};

// Structure and member names, all under "ATTR_NAME_NAME".
constexpr NameRow STRUCTURE_AND_MEMBER_NAMES[] = {
    {"YOSK_LOCAL_NVRAM", "Controller NVRAM"},
    {"CONFIGURATION_DATA", "VelaArray Configuration Metadata"},
    {"HALVIK_LOCAL_NVRAM", "Controller NVRAM"},
    {"ERASE_STATE", "Sense Erase Progress"},
    {"IDENTIFY_LOGICAL_DRIVE", "Logical Drive Identification"},
    {"LOGICAL_DRIVE_CONFIG", "Logical Drive Configuration"},
    {"ORIGINAL_LOGICAL_DRIVE_CONFIG", "Original Logical Drive Configuration"},
    {"PENTAR_LOCAL_NVRAM", "Controller NVRAM"},
    {"MNP_PARAMETER_CONTROL", "Monitor and Performance Parameter Control"},
    {"MNP_STATUS", "MNP Status"},
    {"KORRAT_LOCAL_NVRAM", "Controller NVRAM"},
    {"GRUNVEL_LOCAL_NVRAM", "Controller NVRAM"},
    {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_8_MANUFACTURING_DATA", "Manufacturing Data"},
    {"SENSE_MNP_STATISTICS", "Monitor and Performance Statistics"},
    {"SENSE_MNP_VIOLATIONS", "Monitor and Performance Violations"},
    {"SUBSYSTEM_PARAMETERS", "SubSystem Parameters"},
    {"SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", "Serial SCSI Physical Drive Error Log"},
    {"VELA_SSD_WEAR_GAUGE", "SSD Wear Gauge"},
    {"MIRROR_DRIVE_PAIR_INFO", "Mirror/Parity Group Information"},
    {"VPD_PAGE_80", "VPD Page 80 - Serial Number"},
    {"VPD_PAGE_83", "VPD Page 83 - Array Information"},
    {"WORKLOAD_INFORMATION", "Workload Information"},
    {"SENSOR_INFO", "Sensor Information"},
    {"OOB_MESSAGE_INTERFACE", "OOB Message Interface"},
    {"bBatteryPICRev", "Battery PIC Revision"},
    {"bBuffer", "RIS Hex Dump"},
    {"bCPURev", "CPU Revision"},
    {"bCmdListVerification", "Command List Verification"},
    {"bCurrentRedMode", "Current Redundancy Mode"},
    {"bEPICRev", "EPIC Revision"},
    {"bPDPIRev", "PDPI Revision"},
    {"bPPCtoPCI", "PPC to PCI"},
    {"bPPCtoPCIBridgeStatus", "PPC to PCI Bridge Status"},
    {"bRedCtlrModesSupported", "Redundant Controller Modes Supported"},
    {"bRedCtlrStatus", "Redundant Controller Status"},
    {"bRedOperationFailureReason", "Redundancy Operation Failure Reason"},
    {"bScsiStatus", "SCSI Status"},
    {"bWCXCRev", "WCXC Revision"},
    {"bXBoardHostI2CAutorev", "XBoard Host I2C Autorev"},
    {"dwCurrentLunOwnership", "Current LUN Ownership"},
    {"dwPreferredLunOwnership", "Preferred LUN Ownership"},
    {"internalPortInfo", "Internal Port Info"},
    {"externalPortInfo", "External Port Info"},
    {"additionalInternalPortInfo", "Additional Internal Port Info"},
    {"additionalExternalPortInfo", "Additional External Port Info"},
    {"qwBIGTotalBlockCount", "Big Total Block Count"},
    {"sRAMFirmwareRev", "RAM Firmware Revision"},
    {"sROMFirmwareRev", "ROM Firmware Revision"},
    {"sROMInactiveRev", "ROM Inactive Revision"},
    {"wDaughterboardSizeInMB", "Cache Size In MiB"},
    {"dwMaximumSafeFullStripeSizeMB", "Maximum Safe Full Stripe Size MiB"},
    {"wTotalMemorySize", "Total Cache Memory Size"},
    {"wTotalAvailableMemorySize", "Total Controller Memory Size"},
    {"sOptionRomFWRev", "Option ROM Version"},
    {"wOptionRomFWBuild", "Option ROM Build"},
    {"sHBAFirmwareRev", "HBA Firmware Version"},
    {"sHBAModeOptionROMRev", "HBA Mode Option ROM Version"},
    {"bSenseCode", "ASC"},
    {"bQualifier", "ASCQ"},
    {"bDefaultPowerMode", "Default Power Mode"},
    {"dwPowerModeOperational", "Pending Power Mode"},
    {"dwPowerModeConfigured", "Current Power Mode"},
    {"wendleBackplaneInfo", "Wendle Backplane Info"},
    {"ubmBackplaneInfo", "UBM Backplane Info"},
};

// Descriptions of codes and flags.
constexpr ValueRow CODE_DESCRIPTIONS[] = {
    // Why the controller's cache is disabled.
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_WRONG_BOARD", "Permanent disable condition. The cache module is not the correct type for this controller."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_LOW_BATTERIES", "Temporary disable condition. Posted write operations have been disabled due to the fact that less than 75% of the backup power sources are at the sufficient voltage level."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_BY_COMMAND_0XC2", "Temporary disable condition. Posted write operations have been disabled by a host command (0xC2)."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_LOW_RESOURCES", "Temporary disable condition. The controller does not have enough memory resources to enable the cache."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_ACCEL_BOARD_NOT_ATTACHED", "Permanent disable condition. The cache module is not attached to the controller."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_EXPAND_IN_PROGRESS", "Temporary disable condition. An array expansion is in progress; the cache is enabled again when it completes."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_GB_FW_VERSION_MISMATCH", "Temporary disable condition. Firmware version skew detected. The currently running firmware version does not match the one in ROM. This can occur as part of controller firmware update process and the system was warm rebooted after the update. Power cycle the system to complete the firmware update process."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_NO_RESPONSE_REQUIRES_REBOOT", "Temporary disable condition: The processor is not responding."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_CACHE_SIZE_MISMATCH_REDUNDANT_ENV", "Permanent disable condition. The cache sizes of the two redundant controllers do not match."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_CACHE_FAILURE_OTHER_CONTROLLER_ERROR", "Temporary disable condition. The cache of the other controller of the redundant pair has failed."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_UNKNOWN_OR_DEPRECATED", "The cache state disable status is unknown or deprecated."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_DUZOVUVEZO_CAPACITOR_CHARGE_IS_LOW", "Temporary disable condition. The charge of the backup power capacitor is too low to protect the cache."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_DUZOVUVEZO_FLASH_MEMORY_ERASING", "Temporary disable condition. The flash memory that backs up the cache is being erased."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_FAILURE_CLEARED_REQUIRES_REBOOT", "Temporary disable condition. A cache failure has been cleared. Restart the server to enable the cache again."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_UNRECOVERABLE_ECC_READ_ERRORS", "Permanent disable condition. The cache module has reported unrecoverable ECC read errors."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_DATA_NOT_WRITTEN_TO_CACHE", "Permanent disable condition. Data could not be written to the cache module."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_SET_CONFIG_ISSUED", "Temporary disable condition. A configuration change was issued while the cache still held data for the drives."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_EXCESSIVE_ECC_ERRORS", "Permanent disable condition. The cache module has reported an excessive number of ECC errors."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_EXCESSIVE_ECC_ERRORS_AT_POST", "Permanent disable condition. The cache module reported an excessive number of ECC errors during the power-on self test."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_BATTERY_HOT_REMOVED", "Temporary disable condition. A backup power source was removed while the system was running."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_NOT_ENOUGH_BATTERIES", "Temporary disable condition. Fewer backup power sources are attached than the cache requires."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_INCOMPATIBLE_CACHE_MODULE_FW", "Permanent disable condition. The firmware of the cache module is not compatible with the controller firmware."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_WRONG_BACKUP_SOURCE", "Permanent disable condition. The attached backup power source is not of the type that the cache module requires."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_DUZOVUVEZO_CAPACITOR_NOT_ATTACHED", "Permanent disable condition: The backup power capacitor is not attached."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_DUZOVUVEZO_BACKUP_OPERATION_FAILED", "Permanent disable condition. Saving the cache contents to flash memory has failed."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_DUZOVUVEZO_RESTORE_OPERATION_FAILED", "Permanent disable condition. Restoring the cache contents from flash memory has failed."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_DUZOVUVEZO_HARDWARE_FAILURE", "Permanent disable condition: The cache backup hardware has failed."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_DUZOVUVEZO_CAPACITOR_CHARGE_FAILED", "Permanent disable condition. The backup power capacitor has failed to charge."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_INCOMPATIBLE_CACHE_MODULE", "Permanent disable condition. The cache module is not compatible with this controller."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_CHARGER_FAILED", "Permanent disable condition. The charger of the backup power source has failed."},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_CABLE_TO_BACKUP_SOURCE_ERROR", "Permanent disable condition. The cable between the cache module and its backup power source is faulty or not connected."},

    // What the controller supports and what state it reports.
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_BIG_MAPS_SUPPORTED", "Firmware supports the new big drive assignment maps (128 bits) as well as the big physical drive numbering (0x80+)"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_BOOT_BLOCK_INSTALLED", "A boot block is installed in the controller firmware"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_CONTROLLER_LOCKUP_OCCURED", "A controller lockup has occurred"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_DAISY_CHAIN_SUPPORTED", "Firmware supports daisy-chained storage enclosures"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_DEFERRED_DRIVE_FW_UPDATES_SUPPORTED", "Firmware supports deferred drive firmware updates"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_DIAGNOSTIC_MODE", "The controller is in Diagnostic Mode and will therefore reject most commands"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_EXPAND_32MB_FIX", "Firmware includes the fix for expansions on 32 MB boundaries"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_EXTENDED_PHYSICAL_DRIVE_MAPS_SUPPORTED", "Firmware supports the extended physical drive maps for more than 128 drives"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_GREATER_THAN_2TB_VOLUMES_SUPPORTED", "Firmware supports logical drives larger than 2 TB"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_INTELLIGENT_DAUGHTER_BOARD_ATTACHED", "An intelligent daughter board is attached to the controller"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_INTELLIGENT_DAUGHTER_BOARD_FIRMWARE_MISMATCH", "A firmware upgrade is required: this controller model does not support its daughter board configuration with the running firmware"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_INTELLIGENT_DAUGHTER_BOARD_FIRMWARE_MISMATCH_2", "A firmware upgrade is required: the daughter board of this controller model needs newer controller firmware"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_MDC_SUPPORTED", "Firmware supports multi-domain configurations"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_MMR_CONTROLLER", "The controller is an MMR controller"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_MORE_THAN_7_SUPPORTED", "Firmware supports more than 7 drives per port"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_PHY_TO_PHY_MAP_IS_SUPPORTED", "Firmware supports the phy to phy map"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_RAID_WITH_PARITY_NOT_SUPPORTED", "The controller does not support RAID levels with parity"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_SAS_OBDR_SUPPORTED", "Firmware supports OBDR on SAS devices"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_SAS_REORDER_LUNS_SUPPORTED", "Firmware supports reordering the logical unit numbers of SAS devices"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_SAS_SUPPORTED", "Firmware supports SAS devices"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_SNAPSHOTS_SUPPORTED", "Firmware supports snapshots"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_SPLIT_MIRRORS_SUPPORTED", "Firmware supports splitting and rejoining mirrored arrays"},

    // What a drive supports and how it is connected.
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_DISK_DRIVE_PRESENT", "Drive Present And Operational"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_DT_CLOCKING_MODE", "Running In DT Clocking Mode"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_MNP_SINCE_FACTORY_RECORDS_SMART_PREDICTIVE_FAILURES", "Statistics Since Factory Record SMART Predictive Failures"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_MNP_SINCE_POWER_RECORDS_SMART_PREDICTIVE_FAILURES", "Statistics Since Power On Record SMART Predictive Failures"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_PHY_TO_PHY_MAP_IS_SUPPORTED", "Phy To Phy Map Supported"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_QAS_IS_ENABLED", "Quick Arbitration And Selection Enabled"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_QAS_IS_SUPPORTED", "Quick Arbitration And Selection Supported"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_DISABLED", "SMART Predictive Failure Reporting Disabled"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_ENABLED", "SMART Predictive Failure Reporting Enabled"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED", "SMART Predictive Failure Reporting Not Supported"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_SUPPORTED", "SMART Predictive Failure Reporting Supported"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_SMART_REPORTS_OVERHEAT", "SMART Reports Drive Overheating"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_ST_CLOCKING_MODE", "Running In ST Clocking Mode"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_SUPPORTS_DT_AND_ST_CLOCKING", "Supports DT And ST Clocking"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_SUPPORTS_ONLY_DT_CLOCKING", "Supports Only DT Clocking"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_SUPPORTS_PACKETIZED_SCSI", "Supports Packetized SCSI"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_SUPPORTS_SCSI_ARBITRATION_FAIRNESS", "Supports SCSI Arbitration Fairness"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_ULTRA2_SCSI_TRANSFERS_ENABLED", "Ultra2 SCSI Transfers Enabled"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_ULTRA_SCSI_TRANSFERS_ENABLED", "Ultra SCSI Transfers Enabled"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_WIDE_SCSI_DOWN_SHIFTED_TO_NARROW_SCSI", "Wide SCSI Down-Shifted To Narrow SCSI"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_WIDE_SCSI_TRANSFERS_ENABLED", "Wide SCSI Transfers Enabled"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_MISC_DRIVE_FLAGS_MASKED_SMR_HOST_AWARE", "Host-Aware Shingled Magnetic Recording"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_MISC_DRIVE_FLAGS_MASKED_SMR_HOST_MANAGED", "Host-Managed Shingled Magnetic Recording"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_MISC_DRIVE_FLAGS_MASKED_SMR_DEVICE_MANAGED", "Device-Managed Shingled Magnetic Recording"},

    // What the controller found when drives or cables were moved.
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_ACL_DATA_LUN_CONFLICT", "Access control data conflicts with a logical unit number"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_CABLES_INTERCHANGED", "Cables appear to be interchanged"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_DEVICE_TABLE_OVERFLOWED", "The controller's device table has overflowed"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_DRIVE_MOVEMENT_DETECTED", "Drives appear to have been rearranged"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_DRIVE_MOVEMENT_OF_DRIVE_WITH_UNSUPPORTED_CONFIGURATION_INFORMATION_FORMAT", "A moved drive holds configuration information in a format this controller does not support"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_DRIVE_MOVEMENT_TO_CONTROLLER_WITH_FEWER_DRIVES_SUPPORTED", "Drives appear to have been moved to a controller that supports fewer drives"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_INSUFFICIENT_ACL_RESOURCES", "There are not enough resources for the access control list"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_LOGICAL_DRIVE_ADDED_FROM_DRIVE_MOVEMENT", "A logical drive was added by drives moved to this controller"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_MAXIMUM_LOGICAL_DRIVE_COUNT_EXCEEDED_FROM_DRIVE_MOVEMENT", "Moved drives hold more logical drives than the controller supports"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_PHYSICAL_DRIVE_WITH_UNSUPPORTED_RAID6_DRIVE_DETECTED", "A physical drive belongs to a RAID 6 logical drive that this controller does not support"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_SPARE_DRIVE_SETTINGS_CLEARED", "Spare drive settings have been cleared"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_UNSUPPORTED_RAID6_DRIVE_DETECTED", "A RAID 6 logical drive that this controller does not support was detected"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_UNSUPPORTED_DRIVE_MOVEMENT", "Drives appear to have been moved in a way the controller does not support"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_UNSUPPORTED_DRIVE_MOVEMENT_WHILE_EXPANDING", "Drives appear to have been moved while an expansion was in progress"},
};

// Makes a fresh map on each call, but is called only from the initializer of the static in
// displayNameMap. The keys are the bare names without a prefix, unlike those of the value map, so
// ATTR_NAME_TYPE is looked up directly and gives "type".
CKVRPresenter::TextMap buildDisplayNames()
{
    // A map of strings, so it holds its own copies of the texts and does not point into the table.
    CKVRPresenter::TextMap names;
    // The loop takes its bounds from the array itself, so a row can be added or removed without a
    // count to keep in step. The order of the rows carries no meaning, because their names are all
    // different.
    for (NameRow const& row : DISPLAY_NAMES) {
        // Assignment through the index overwrites: if a name were entered twice, the lower row
        // would win without notice. The row for ATTR_NAME_BOX leaves an entry with that key and
        // the text "boxNumber".
        names[row.name] = row.display;
    }
    // Returned by value, so the static that receives the map is its sole owner.
    return names;
}

// Merges three tables into one flat map, so that a single lookup serves values, structure and
// member names, and code descriptions alike. The tables share one key space, and the name in front
// keeps their rows apart: no lookup name of VALUE_TEXTS occurs in CODE_DESCRIPTIONS, and neither
// table uses ATTR_NAME_NAME. A new group of rows needs a lookup name that keeps this true, or at
// least values not yet listed under the name it shares.
CKVRPresenter::TextMap buildDisplayValues()
{
    // Starts empty and is filled by three loops, whose order does not affect the result as long as
    // no key occurs in two tables. With a shared key, the loop further down would decide the text.
    CKVRPresenter::TextMap values;
    // These rows bring their own lookup name, and one name can have many rows: ATTR_NAME_TYPE
    // alone covers the device types from "Array" to "Expander".
    for (ValueRow const& row : VALUE_TEXTS) {
        // The key is the two texts joined with nothing between them: ATTR_NAME_STATUS and
        // ATTR_VALUE_STATUS_WARNING become "ATTR_NAME_STATUSATTR_VALUE_STATUS_WARNING", which
        // yields "Warning". A lookup has to join them in the same order and without a separator,
        // or it misses. The join does not show where the name ends, so "AB" with "C" would give
        // the same key as "A" with "BC"; the lookup names in use avoid this, as none is the
        // beginning of another. The explicit std::string is required, since two character pointers
        // cannot be added.
        values[std::string(row.lookupName) + row.value] = row.display;
    }
    // NameRow has no lookup name, and this table needs none, since its rows are all filed under
    // the same one. Structures and members share the list, so a member must not be spelled like a
    // structure. Here the case of the letters keeps them apart: structure names are in capitals,
    // and member names begin with a small letter.
    for (NameRow const& row : STRUCTURE_AND_MEMBER_NAMES) {
        // The prefix comes from the vocabulary constant, so these keys follow the constant,
        // whereas the keys of the ValueRow tables are spelled out in the rows. The row bScsiStatus
        // gets the key "ATTR_NAME_NAMEbScsiStatus" and the text "SCSI Status". The name map has an
        // entry for ATTR_NAME_NAME too, "id", but that one renames the attribute itself, while
        // these rows translate what it contains.
        values[std::string(Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_NAME) + row.name] = row.display;
    }
    // Has the same row type and gets the same treatment as VALUE_TEXTS; the division into two
    // tables groups the rows for the reader and leaves no trace in the map. Support for the phy to
    // phy map has one row as a controller flag and one as a device flag, each with its own
    // wording, so a change to one does not reach the other.
    for (ValueRow const& row : CODE_DESCRIPTIONS) {
        // Must build the key exactly as the first loop does, because a reader of the finished map
        // cannot tell which table a text came from. ATTR_NAME_DEVICE_FLAG joined with
        // ATTR_VALUE_DEVICE_FLAG_DT_CLOCKING_MODE leads to "Running In DT Clocking Mode".
        values[std::string(row.lookupName) + row.value] = row.display;
    }
    // The map is complete from here on; displayValueMap stores it as a constant.
    return values;
}

} // namespace

// Function-local statics: built by the first caller of any thread, the others
// wait for it; read-only afterwards.
CKVRPresenter::TextMap const& CKVRPresenter::displayNameMap()
{
    // The initializer runs until it has succeeded once. If it throws, for instance for lack of
    // memory, the static stays uninitialized and the next call tries again, so a half-filled map
    // is never handed out. Being local to the function also lets the initializers of other static
    // objects use the map, as the rows it is built from are compile-time constants that need no
    // setup at run time.
    static TextMap const names = buildDisplayNames();
    // The reference stays valid until static objects are destroyed at program exit, so callers
    // need not copy the map. Code in the destructor of another static object may run too late to
    // use it.
    return names;
}

// Expects a joined key, the lookup name followed directly by the value, whereas displayNameMap
// takes the bare name. ATTR_VALUE_TYPE_SEP by itself finds nothing; with ATTR_NAME_TYPE in front
// it leads to "SEP". Neither map is built from the other, so the two accessors can be called in
// either order.
CKVRPresenter::TextMap const& CKVRPresenter::displayValueMap()
{
    // A static of its own, apart from the one for names, so a caller that needs only names does
    // not pay for joining the keys of the much longer value tables. As the finished map is
    // constant, lookups from several threads need no lock.
    static TextMap const values = buildDisplayValues();
    // The const reference keeps callers from adding entries, as indexing a changeable map with an
    // unknown key would do. A miss therefore leaves the map as it was for the other users.
    return values;
}

// Calling this is optional, since each accessor builds its map on demand; it moves the cost of the
// build to a moment of the caller's choosing. A repeated call changes nothing, as both statics
// then exist. Whatever a builder throws is passed on, and a later call takes up the work with the
// map that is not yet built.
void CKVRPresenter::InitializeStringMaps()
{
    // Called for its side effect; the returned reference is dropped. If this build throws, the
    // next line is not reached and the value map is left to its first user.
    displayNameMap();
    // Does the larger part of the work, the three value tables. Once it returns, both accessors
    // only hand out finished maps.
    displayValueMap();
}

} // namespace TVKSDL_PRIVATE
