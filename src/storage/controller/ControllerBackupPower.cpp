// Backup power and green backup from the cache configuration status: the
// backup power state, the backup count and times, the backup processor's
// version, the backup hardware error and the two preservation flags.

#include <cstdint>
#include <iterator>
#include <string>

#include "storage/controller/ControllerInfoSupport.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerCacheVocabulary.h"
#include "storage/vocabulary/controller/ControllerFeatureVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using namespace ControllerInfo;

// bBackupPowerStatus 0 to 7; any other value is the empty text.
constexpr char const* BACKUP_POWER_STATES[] = {
    AC::ATTR_VALUE_BACKUP_POWER_STATUS_UNINITIALIZED, AC::ATTR_VALUE_BACKUP_POWER_STATUS_DISCONNECTED,
    AC::ATTR_VALUE_BACKUP_POWER_STATUS_CHARGING,      AC::ATTR_VALUE_BACKUP_POWER_STATUS_CHARGED,
    AC::ATTR_VALUE_BACKUP_POWER_STATUS_NOT_CHARGED,   AC::ATTR_VALUE_BACKUP_POWER_STATUS_HOT_REMOVED,
    AC::ATTR_VALUE_BACKUP_POWER_STATUS_CHARGE_TIMEOUT, AC::ATTR_VALUE_BACKUP_POWER_STATUS_FAILURE,
};

// The backup hardware error named by the lowest set bit of 0 to 7.
constexpr char const* BACKUP_HARDWARE_ERRORS[] = {
    AC::ATTR_VALUE_BACKUP_HARDWARE_ERROR_NOT_RESPONDING,
    AC::ATTR_VALUE_BACKUP_HARDWARE_ERROR_REGION_ERROR,
    AC::ATTR_VALUE_BACKUP_HARDWARE_ERROR_ENABLE_PROTECTION_ERROR,
    AC::ATTR_VALUE_BACKUP_HARDWARE_ERROR_NAND_FLASH_CLEANUP_ERROR,
    AC::ATTR_VALUE_BACKUP_HARDWARE_ERROR_SET_PRESERVATION_ERROR,
    AC::ATTR_VALUE_BACKUP_HARDWARE_ERROR_CHARGE_START_ERROR,
    AC::ATTR_VALUE_BACKUP_HARDWARE_ERROR_CHECK_PRESERVATION_ERROR,
    AC::ATTR_VALUE_BACKUP_HARDWARE_ERROR_NAND_ERASE_ERROR,
};

// Row order in the table maps code to text, so a new state belongs at the end; the bound follows
// the table's size. Code 3 gives the charged state, while code 8 lies past the last row and gives
// the empty text.
std::string backupPowerState(std::uint8_t code)
{
    return code < std::size(BACKUP_POWER_STATES) ? BACKUP_POWER_STATES[code] : "";
}

// The scan runs from bit 0 upward and stops at the first hit, so a lower bit hides the higher
// ones: 0x0006 has bits 1 and 2 set and gives the region error of row 1.
std::string backupHardwareError(std::uint16_t error)
{
    // Zero has to be caught first, or it would pass through the loop without a match and come out
    // as the unknown error.
    if (error == 0) {
        return AC::ATTR_VALUE_BACKUP_HARDWARE_ERROR_NO_ERROR;
    }
    for (unsigned position = 0; position < std::size(BACKUP_HARDWARE_ERRORS); ++position) {
        if (bit(error, position)) {
            return BACKUP_HARDWARE_ERRORS[position];
        }
    }
    // Reached when only bits above 7 are set, as in 0x0100, for which the table has no row.
    return AC::ATTR_VALUE_BACKUP_HARDWARE_ERROR_UNKNOWN_ERROR;
}

// Names cleared at the start of each run. An attribute that publishGreenBackupInfo publishes but
// this list lacks would keep its old value once the controller stops reporting support.
constexpr char const* GREEN_BACKUP_NAMES[] = {
    AC::ATTR_NAME_BACKUP_POWER_STATUS,         AC::ATTR_NAME_TOTAL_NUMBER_OF_BACKUPS,
    AC::ATTR_NAME_LAST_BACKUP_TIME,            AC::ATTR_NAME_LAST_RESTORE_TIME,
    AC::ATTR_NAME_GREEN_BACKUP_VERSION_MAJOR,  AC::ATTR_NAME_GREEN_BACKUP_VERSION_MINOR,
    AC::ATTR_NAME_BACKUP_HARDWARE_ERROR,       AC::ATTR_NAME_GREEN_BACKUP_PRESERVATION_ENABLE,
    AC::ATTR_NAME_GREEN_BACKUP_PRESERVATION_SET,
};

} // namespace

void ReadArrayControllerInfo::publishGreenBackupInfo(Core::Device& controller,
                                                     Common::copy_ptr<_CACHE_CONFIG_STATUS> const& cacheStatus)
{
    // Clearing comes before the support test, so a controller without the feature ends up with
    // none of these attributes instead of values from an earlier run.
    for (char const* name : GREEN_BACKUP_NAMES) {
        controller.Clear(name);
    }
    // This attribute must already be set on the controller when the method runs; if it is absent
    // or not true, nothing is published.
    if (!controller.hasAttributeAndIsTrue(AC::ATTR_NAME_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_SUPPORTED)) {
        return;
    }
    _CACHE_CONFIG_STATUS const status = structureOf(cacheStatus);
    publishAlways(controller, AC::ATTR_NAME_BACKUP_POWER_STATUS,
                  Core::AttributeValue(backupPowerState(status.bBackupPowerStatus)));
    publishAlways(controller, AC::ATTR_NAME_TOTAL_NUMBER_OF_BACKUPS, number(status.wTotalNumberOfBackups));
    publishAlways(controller, AC::ATTR_NAME_LAST_BACKUP_TIME, number(status.dwLastBackupTime));
    publishAlways(controller, AC::ATTR_NAME_LAST_RESTORE_TIME, number(status.dwLastRestoreTime));
    publishAlways(controller, AC::ATTR_NAME_GREEN_BACKUP_VERSION_MAJOR,
                  number(status.bGreenBackupProcessorVersionMajor));
    publishAlways(controller, AC::ATTR_NAME_GREEN_BACKUP_VERSION_MINOR,
                  number(status.bGreenBackupProcessorVersionMinor));
    publishAlways(controller, AC::ATTR_NAME_BACKUP_HARDWARE_ERROR,
                  Core::AttributeValue(backupHardwareError(status.wBackupHardwareError)));
    // Both flags share one byte: 0x02 gives false for enable and true for set, 0x03 gives true for
    // both.
    publishFlag(controller, AC::ATTR_NAME_GREEN_BACKUP_PRESERVATION_ENABLE, bit(status.bGreenBackupFlags, 0));
    publishFlag(controller, AC::ATTR_NAME_GREEN_BACKUP_PRESERVATION_SET, bit(status.bGreenBackupFlags, 1));
}

} // namespace Operations
