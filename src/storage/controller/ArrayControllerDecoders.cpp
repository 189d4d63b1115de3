// The array controller's value decoders: raw controller codes to attribute
// value texts. Each table is indexed by the code; codes past its end take the
// decoder's default.

#include <iterator>

#include "storage/devices/controllers/ArrayController.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Schema {

namespace AC = Interface::StorageMod::ArrayController;

namespace {

// N is deduced from the table, so the bound follows its length: with 11 entries, code 10 is the
// last one looked up and 11 gives the fallback. Position is meaning here, so an entry put in the
// middle shifts the text of each later code.
template <std::size_t N>
std::string lookUp(char const* const (&table)[N], unsigned int code, char const* fallback)
{
    return code < N ? table[code] : fallback;
}

// Priority characters of the controller parameters.
constexpr unsigned char lowestRapidMedium = 64; // '@': at or below, rapid low
// The bound itself is not yet high: 117 still counts as medium on the normal scale, and 118 is the
// first high value. The rapid scale uses the same bound.
constexpr unsigned char highestNormal = 117;    // 'u': above, high

// The low, medium or high text of a background task's delay and priority:
// medium without a delay, low at priority 0, high above highestNormal.
std::string normalPriority(unsigned short delay, unsigned char priority, char const* low, char const* medium,
                           char const* high)
{
    // The delay is tested first, so without one the priority has no say: delay 0 with priority 0
    // gives medium, not low.
    if (delay == 0) {
        return medium;
    }
    if (priority == 0) {
        return low;
    }
    // With a delay present, priority 0 has already given low, 1 to 117 give medium and 118 to 255
    // high.
    return priority > highestNormal ? high : medium;
}

} // namespace

// Expansion has no rapid scale, so it follows the same rule as a rebuild that is not rapid, with
// its own three texts.
std::string ArrayController::expandPriority(unsigned short const& delay, unsigned char const& priority)
{
    return normalPriority(delay, priority, AC::ATTR_VALUE_EXPAND_PRIORITY_LOW, AC::ATTR_VALUE_EXPAND_PRIORITY_MEDIUM,
                          AC::ATTR_VALUE_EXPAND_PRIORITY_HIGH);
}

// Chooses between two scales: without rapid, the three steps of normalPriority; with it, four
// steps from rapid low to rapid high. The same delay and priority can therefore read differently:
// delay 0 is medium on the first scale and rapid high on the second.
std::string ArrayController::rebuildPriority(bool rapid, unsigned short const& delay, unsigned char const& priority)
{
    if (!rapid) {
        return normalPriority(delay, priority, AC::ATTR_VALUE_REBUILD_PRIORITY_LOW,
                              AC::ATTR_VALUE_REBUILD_PRIORITY_MEDIUM, AC::ATTR_VALUE_REBUILD_PRIORITY_HIGH);
    }
    if (delay == 0) {
        return AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH;
    }
    // Takes in priority 0 as well, so this scale needs no separate test for it: 0 to 64 are all
    // rapid low.
    if (priority <= lowestRapidMedium) {
        return AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW;
    }
    if (priority > highestNormal) {
        return AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH;
    }
    // Only 65 to 117 get this far. Single characters are picked out, not ranges: 'D' (68) and 'H'
    // (72) are medium and 'L' (76) is medium high, while a value between them such as 'E' (69)
    // takes the default, rapid high.
    switch (priority) {
    case 'D':
    case 'H':
        return AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM;
    case 'L':
        return AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH;
    default:
        return AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH;
    }
}

// The first slot holds the place of code 0, which keeps the failure texts at their codes from 1
// on. Codes 7 and 8 share the drive disparity text, so the result cannot be turned back into one
// code. The last entry is code 10; from 11 on the unknown reason is given.
std::string ArrayController::redundancyFailReason(unsigned char const& code)
{
    static char const* const reasons[] = {
        "",
        AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_NOT_INSTALLED,
        AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_MODEL_MISMATCH,
        AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_ICL_NOT_ESTABLISHED,
        AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_FIRMWARE_MISMATCH,
        AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_CACHE_SIZE_MISMATCH,
        AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_CACHE_FAILURE,
        AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_DRIVE_DISPARITY,
        AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_DRIVE_DISPARITY,
        AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_INVALID_DRIVE_FOR_REDUNDANCY,
        AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_EXPANSION_IN_PROGRESS,
    };
    return lookUp(reasons, code, AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_UNKNOWN_REASON);
}

// Code 0 is the one favourable answer; 1 to 7 each say why the drive is not supported, and 8 and
// above give the unknown text.
std::string ArrayController::xrbSupport(unsigned char const& code)
{
    static char const* const support[] = {
        AC::ATTR_VALUE_XRB_SUPPORT_DRIVE_SUPPORTED,
        AC::ATTR_VALUE_XRB_SUPPORT_SINGLE_PORTED_DRIVE_NOT_SUPPORTED,
        AC::ATTR_VALUE_XRB_SUPPORT_SATA_DRIVE_NOT_SUPPORTED,
        AC::ATTR_VALUE_XRB_SUPPORT_SMALLER_CAPACITY_DRIVE_NOT_SUPPORTED,
        AC::ATTR_VALUE_XRB_SUPPORT_UNRECOGNIZED_DRIVE,
        AC::ATTR_VALUE_XRB_SUPPORT_UNSUPPORTED_CONFIGURATION_DATA_ON_DRIVE,
        AC::ATTR_VALUE_XRB_SUPPORT_UNSUPPORTED_BLOCK_SIZE,
        AC::ATTR_VALUE_XRB_SUPPORT_UNSUPPORTED_SMR_DRIVE,
    };
    return lookUp(support, code, AC::ATTR_VALUE_XRB_SUPPORT_UNKNOWN);
}

// Codes 0 and 2 both mean automatic detection. From 3 on the entries come in pairs, the odd code
// disabling a mode and the next even one enabling it: 5 and 6 are Ultra 2, 9 and 10 Ultra 320. A
// code past the table also reads as automatic detection, so the text does not show that the code
// was unknown.
std::string ArrayController::forcedTransferMode(unsigned char const& code)
{
    static char const* const modes[] = {
        AC::ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION,
        AC::ATTR_VALUE_FORCED_TRANSFER_MODE_ASYNCHRONOUS,
        AC::ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION,
        AC::ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_SCSI_DISABLE,
        AC::ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_SCSI_ENABLE,
        AC::ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_2_DISABLE,
        AC::ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_2_ENABLE,
        AC::ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_3_DISABLE,
        AC::ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_3_ENABLE,
        AC::ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_320_DISABLE,
        AC::ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_320_ENABLE,
    };
    return lookUp(modes, code, AC::ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION);
}

// Only code 1 gives narrow; 0 and everything from 2 up read as automatic detection.
std::string ArrayController::forcedTransferWidth(unsigned char const& code)
{
    static char const* const widths[] = {
        AC::ATTR_VALUE_FORCED_TRANSFER_WIDTH_AUTOMATIC_DETECTION,
        AC::ATTR_VALUE_FORCED_TRANSFER_WIDTH_NARROW,
    };
    return lookUp(widths, code, AC::ATTR_VALUE_FORCED_TRANSFER_WIDTH_AUTOMATIC_DETECTION);
}

// Codes 0 to 4 are known. Unlike the two transfer decoders, this one has a text of its own for
// other codes, so an unknown method is not taken for the automatic one.
std::string ArrayController::devicePathSelectionMethod(unsigned char const& code)
{
    static char const* const methods[] = {
        AC::ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_AUTOMATIC,
        AC::ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_ACTIVE_STANDBY_SHORTEST_PATH,
        AC::ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_ACTIVE_STANDBY_LOAD_BALANCED,
        AC::ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_ACTIVE_STANDBY_LONGEST_PATH,
        AC::ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_ACTIVE_ACTIVE_LOAD_BALANCED,
    };
    return lookUp(methods, code, AC::ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_UNKNOWN);
}

std::string ArrayController::cacheDisableCode(unsigned short const& code)
{
    // Codes 10, 11, 15 and 16 carry the unknown text explicitly. They hold their places: without
    // them the capacitor charge entry, code 12, would slide down to 10 and the later reasons with
    // it.
    static char const* const reasons[] = {
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_WRONG_BOARD,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_LOW_BATTERIES,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_BY_COMMAND_0XC2,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_LOW_RESOURCES,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_ACCEL_BOARD_NOT_ATTACHED,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_EXPAND_IN_PROGRESS,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_GB_FW_VERSION_MISMATCH,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_NO_RESPONSE_REQUIRES_REBOOT,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_CACHE_SIZE_MISMATCH_REDUNDANT_ENV,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_CACHE_FAILURE_OTHER_CONTROLLER_ERROR,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_UNKNOWN_OR_DEPRECATED,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_UNKNOWN_OR_DEPRECATED,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_DUZOVUVEZO_CAPACITOR_CHARGE_IS_LOW,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_DUZOVUVEZO_FLASH_MEMORY_ERASING,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_FAILURE_CLEARED_REQUIRES_REBOOT,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_UNKNOWN_OR_DEPRECATED,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_UNKNOWN_OR_DEPRECATED,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_UNRECOVERABLE_ECC_READ_ERRORS,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_DATA_NOT_WRITTEN_TO_CACHE,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_SET_CONFIG_ISSUED,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_EXCESSIVE_ECC_ERRORS,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_EXCESSIVE_ECC_ERRORS_AT_POST,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_BATTERY_HOT_REMOVED,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_NOT_ENOUGH_BATTERIES,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_INCOMPATIBLE_CACHE_MODULE_FW,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_WRONG_BACKUP_SOURCE,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_DUZOVUVEZO_CAPACITOR_NOT_ATTACHED,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_DUZOVUVEZO_BACKUP_OPERATION_FAILED,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_DUZOVUVEZO_RESTORE_OPERATION_FAILED,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_DUZOVUVEZO_HARDWARE_FAILURE,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_DUZOVUVEZO_CAPACITOR_CHARGE_FAILED,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_INCOMPATIBLE_CACHE_MODULE,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_CHARGER_FAILED,
        AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_CABLE_TO_BACKUP_SOURCE_ERROR,
    };
    // Stops the build when an entry is added or dropped without the count being changed. It checks
    // the length only; two entries swapped would still pass.
    static_assert(std::size(reasons) == 34, "codes 0 to 33");
    // The code is 16 bits wide and is compared whole, so 256 gives the fallback and does not wrap
    // round to entry 0.
    return lookUp(reasons, code, AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_UNKNOWN_OR_DEPRECATED);
}

} // namespace Schema
