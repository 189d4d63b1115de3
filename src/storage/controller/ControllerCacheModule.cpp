// The cache module (array accelerator) from the cache configuration status:
// board, disabled state and why, cache status and state words, batteries,
// memory width and rate, firmware cache flags, the transformation cache and
// the overridden read/write memory. Hands the sizes and ratios on to
// publishCacheSizeInfo.

#include <bitset>
#include <cstdint>
#include <string>

#include "common/containers/List.h"
#include "common/text/Conversion.h"
#include "storage/controller/ControllerCacheSupport.h"
#include "storage/controller/ControllerInfoSupport.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerCacheVocabulary.h"
#include "storage/vocabulary/controller/ControllerFeatureVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
using namespace ControllerInfo;

// Bits of dwStatus.
constexpr unsigned CONFIGURED_BIT = 0;
constexpr unsigned TEMPORARILY_DISABLED_BIT = 1;
// When both disabled bits are set, this one decides the status word.
constexpr unsigned PERMANENTLY_DISABLED_BIT = 2;
constexpr unsigned VALID_DATA_BIT = 3;
constexpr unsigned LOW_BATTERY_LOSS_BIT = 4;
// Leaves out bits 0 to 4, 12, 16, 17, 19 and 31, so the status bits that have their own constant
// here do not count as a general cache error.
constexpr std::uint32_t CACHE_ERROR_BITS = 0x7FF4EFE0;
constexpr unsigned FLASH_BACKED_INSTALLED_BIT = 16;
constexpr unsigned FLASH_MEMORY_DETACHED_BIT = 17;
constexpr unsigned INCOMPATIBLE_MODULE_BIT = 19;
constexpr unsigned OVERRIDDEN_BIT = 31;
// Bits of bCacheConfigurationFlags, bCacheSupportFlags.
constexpr unsigned NO_BATTERY_WRITE_CACHE_BIT = 1;
constexpr unsigned WAIT_FOR_CACHE_ROOM_BIT = 2;
// Same position as the constant above but in another byte: this one, in bCacheSupportFlags, tells
// whether the firmware can wait, the other, in bCacheConfigurationFlags, whether it is set to.
constexpr unsigned CAN_WAIT_FOR_CACHE_ROOM_BIT = 2;
constexpr unsigned ALLOWS_RECOVER_BIT = 5;
// Identify: byte 3 of pbFeaturesSupported (bits 1 and 2 both), the
// flash-backed cache flag of dwYetMoreControllerFlags, the degraded-module
// flag of dwEvenMoreControllerFlags.
constexpr std::uint8_t AUTO_REVISION_BITS = 0x06;
constexpr unsigned FLASH_BACKED_SUPPORTED_BIT = 31;
constexpr unsigned DEGRADED_MODULE_BIT = 27;
// The subsystem information holds the module's width and rate when its
// total length reaches beyond these.
constexpr std::uint32_t DATA_WIDTH_END = 1256;
constexpr std::uint32_t TRANSFER_RATE_END = 1258;
// wInstalledBatteries is filled when the fixed length reaches beyond it.
constexpr std::uint32_t INSTALLED_BATTERIES_END = 228;

// The state word of a disabled cache by its disable code, and whether the
// controller is marked not OK with a cache problem; codes past the table
// (34 and up) read as the last row.
struct DisabledState {
    char const* state;
    // Set for the wrong board and for the read and write errors, codes 0, 17 and 18.
    bool cacheProblem;
};
// The disable code is the row index, so the repeated RUN_KVR rows hold places that keep later
// codes aligned. Dropping one of rows 9 to 11 would move the low capacitor charge row from 12 to
// 11.
constexpr DisabledState DISABLED_STATES[] = {
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_WRONG_BOARD, true},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_REQUIRES_REBOOT, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_LOW_RESOURCES, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_ACCEL_BOARD_NOT_ATTACHED, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_EXPAND_IN_PROGRESS, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_SNAPSHOT_IN_PROGRESS, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES_ON_REDUNDANT_CONTROLLER, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_CACHE_SIZE_MISMATCH, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_RUN_KVR, false},  // 9
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_RUN_KVR, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_RUN_KVR, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_DUZOVUVEZO_CAPACITOR_CHARGE_IS_LOW, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_DUZOVUVEZO_FLASH_MEMORY_ERASING, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_RUN_KVR, false},  // 14
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_RUN_KVR, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_RUN_KVR, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_READ_ERROR, true},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_WRITE_ERROR, true},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_RUN_KVR, false},  // 19
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS_AT_POST, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_BATTERY_WAS_HOT_REMOVED, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_NOT_ENOUGH_BATTERIES, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_MODULE_NOT_SUPPORTED_BY_FIRMWARE, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_UNSUPPORTED_BATTERIES, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_DUZOVUVEZO_CAPACITOR_NOT_ATTACHED, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_DUZOVUVEZO_BACKUP_OPERATION_FAILED, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_DUZOVUVEZO_RESTORE_OPERATION_FAILED, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_DUZOVUVEZO_HARDWARE_FAILURE, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_DUZOVUVEZO_CAPACITOR_CHARGE_FAILED, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_INCOMPATIBLE_CACHE_MODULE, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_CHARGER_FAILED, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_CABLE_ERROR, false},
    {AC::ATTR_VALUE_CACHE_STATE_DISABLED_RUN_KVR, false},  // 34 and up
};
constexpr std::size_t DISABLED_STATE_COUNT = sizeof DISABLED_STATES / sizeof DISABLED_STATES[0];
constexpr unsigned short WRONG_BOARD_CODE = 0;

// The reference points into the constant table, so it stays valid after the call. Code 33 gives
// the cable error, while 34 and 500 both give row 34.
DisabledState const& disabledState(unsigned short code)
{
    return DISABLED_STATES[code < DISABLED_STATE_COUNT ? code : DISABLED_STATE_COUNT - 1];
}

// The firmware families that report the good-battery count as a word.
constexpr char const* GOOD_COUNT_FAMILIES[] = {
    AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL,
    AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OBRANTE};

// Disable codes that mean the batteries are still charging.
constexpr unsigned short LOW_BATTERIES_CODE = 1;
// Has to match the low capacitor charge row of DISABLED_STATES, just as LOW_BATTERIES_CODE has to
// match row 1.
constexpr unsigned short CAPACITOR_CHARGE_LOW_CODE = 12;

// The battery maps hold one bit per battery, so counting the set bits gives a number of batteries:
// 0x0007 gives 3.
unsigned bitCount(std::uint16_t map)
{
    return static_cast<unsigned>(std::bitset<16>(map).count());
}

// The checks run in order of weight: no board gives the empty text, a failed battery outranks
// charging, and only then is the charge judged.
std::string batteryStatus(_CACHE_CONFIG_STATUS const& status)
{
    if (status.bBoardPresent == 0) {
        return std::string();
    }
    if (status.wFailedBatteries != 0) {
        return AC::ATTR_VALUE_BATTERY_STATUS_FAILED;
    }
    bool charging = false;
    // A disabled cache is judged by its disable code alone and the battery maps are not consulted,
    // so a cache disabled for another reason reads as OK here.
    if (bit(status.dwStatus, TEMPORARILY_DISABLED_BIT) || bit(status.dwStatus, PERMANENTLY_DISABLED_BIT)) {
        charging = status.wCacheDisableCode == LOW_BATTERIES_CODE || status.wCacheDisableCode == CAPACITOR_CHARGE_LOW_CODE;
    } else if (status.dwFixedStructureLength > INSTALLED_BATTERIES_END) {
        // Batteries count as charging while fewer bits are set in the status map than in the
        // installed map: 0x0003 against 0x0007 is 2 below 3.
        charging = bitCount(status.wBatteryStatus) < bitCount(status.wInstalledBatteries);
    } else {
        // A shorter structure does not hold the installed map, so the plain battery count takes
        // its place in the comparison.
        charging = bitCount(status.wBatteryStatus) < status.wBatteryCount;
    }
    return charging ? AC::ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED : AC::ATTR_VALUE_BATTERY_STATUS_OK;
}

// Pack count, good count (four families), failed list and status; only for
// a controller that reports batteries.
void publishBatteries(Schema::ArrayController& controller, _CACHE_CONFIG_STATUS const& status)
{
    publish(controller, AC::ATTR_NAME_BATTERY_PACK_COUNT, number(status.wBatteryCount));
    // The family must already be an attribute of the controller; a family outside the table gets
    // no good count.
    std::string const family = controller.getValueFor(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
    for (char const* goodCountFamily : GOOD_COUNT_FAMILIES) {
        if (family == goodCountFamily) {
            publish(controller, AC::ATTR_NAME_BATTERY_GOOD_COUNT, number(status.wBatteryStatus));
            break;
        }
    }
    std::uint16_t const failed = status.wFailedBatteries;
    // An empty map publishes no failed list. publishAcceleratorInfo has cleared the attribute
    // beforehand, so no old list is left either.
    if (failed != 0) {
        Common::list<Core::AttributeValue> numbers;
        // Bit positions are published as battery numbers counted from 0: a map of 0x0005 gives the
        // list 0, 2.
        for (std::uint8_t battery = 0; battery < 16; ++battery) {
            if (bit(failed, battery)) {
                numbers.push_back(number(battery));
            }
        }
        publish(controller, AC::ATTR_NAME_BATTERY_FAILED_LIST, Core::AttributeValue(numbers));
    }
    publish(controller, AC::ATTR_NAME_BATTERY_STATUS, Core::AttributeValue(batteryStatus(status)));
}

// The dirty-cache test: the identify data announce the auto revision, the
// flash-backed hardware reports dirty data, and logical drives exist.
bool dirtyCache(Schema::ArrayController const& controller, _IDENTIFY_CONTROLLER const& id,
                _CACHE_CONFIG_STATUS const& status)
{
    // The drive count must already be on the controller. Its presence is tested before its text is
    // turned into a number, and && stops at the first part that is false.
    return bit(status.bDetailedDuzovuvezoHardwareStatus[2], 0) &&
           controller.hasAttribute(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT) &&
           Conversion::toNumber<unsigned long long>(controller.getValueFor(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT)) != 0 &&
           (id.pbFeaturesSupported[3] & AUTO_REVISION_BITS) == AUTO_REVISION_BITS;
}

} // namespace

// The status and state words are collected in local variables and published once after the checks,
// because later checks override earlier ones. The firmware family, drive count and split cache
// attributes are read from the controller, so they have to be set before this runs.
void ReadArrayControllerInfo::publishAcceleratorInfo(Schema::ArrayController& controller,
                                                     Common::copy_ptr<_CACHE_CONFIG_STATUS> const& cacheStatus,
                                                     Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                     Common::copy_ptr<_SUBSYSTEM_PARAMETERS> const& subsystem,
                                                     Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                     bool senseFeatureSupported)
{
    _CACHE_CONFIG_STATUS const status = structureOf(cacheStatus);
    _IDENTIFY_CONTROLLER const id = structureOf(identify);
    std::uint32_t const statusBits = status.dwStatus;
    bool const disabled = bit(statusBits, TEMPORARILY_DISABLED_BIT) || bit(statusBits, PERMANENTLY_DISABLED_BIT);

    controller.Clear(AC::ATTR_NAME_CACHE_STATUS);
    controller.Clear(AC::ATTR_NAME_CACHE_STATE);
    // The wait flag is published further down only if the firmware can wait, so without this
    // clearing an old value could remain.
    controller.Clear(AC::ATTR_NAME_WAIT_FOR_CACHE_ROOM);
    // Stays OK unless cacheOperationsUsable holds and the configured bit is clear.
    std::string cacheStatusWord = AC::ATTR_VALUE_CACHE_STATUS_OK;
    std::string state;

    // Both bits must be set: a byte of 0x02 masks to 0x02, not 0x06, and publishes no revision.
    if ((id.pbFeaturesSupported[3] & AUTO_REVISION_BITS) == AUTO_REVISION_BITS) {
        publish(controller, AC::ATTR_NAME_CACHE_AUTO_REVISION, number(status.bCacheAutoRev));
    }
    // Computed ahead of the status block because it changes how the wrong board code is handled
    // there, and used again near the end to set the state.
    bool const dirty = dirtyCache(controller, id, status);
    publishFlag(controller, AC::ATTR_NAME_CACHE_BOARD_PRESENT, status.bBoardPresent != 0);

    if (cacheOperationsUsable(controller)) {
        publishFlag(controller, AC::ATTR_NAME_CACHE_DISABLED, disabled);
        // Clearing first drops the code of an earlier run when the cache is no longer disabled.
        controller.Clear(AC::ATTR_NAME_CACHE_STATE_DISABLE_CODE);
        if (disabled) {
            publish(controller, AC::ATTR_NAME_CACHE_STATE_DISABLE_CODE,
                    Core::AttributeValue(cacheDisableCodeString(status.wCacheDisableCode)));
        }
        // With the configured bit set, the disable code does not touch the status and state words.
        // With it clear, status bits of 0x0 give not configured, 0x2 temporarily disabled, and 0x4
        // or 0x6 permanently disabled.
        if (!bit(statusBits, CONFIGURED_BIT)) {
            cacheStatusWord = AC::ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED;
            if (disabled) {
                cacheStatusWord = bit(statusBits, PERMANENTLY_DISABLED_BIT)
                                      ? AC::ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED
                                      : AC::ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED;
                // A wrong board with dirty flash-backed data is the dirty
                // cache's state (below), not a cache problem.
                if (!(dirty && status.wCacheDisableCode == WRONG_BOARD_CODE)) {
                    DisabledState const& row = disabledState(status.wCacheDisableCode);
                    if (row.cacheProblem) {
                        controller.SetControllerStatusNotOk(AC::ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM);
                    }
                    state = row.state;
                }
            }
        }
    }

    // From here on each matching check replaces the state set before it, so their order is their
    // priority. Status bits 0x18 first give valid data found, then possible data loss, which
    // remains if no later check matches.
    if (bit(statusBits, VALID_DATA_BIT)) {
        state = AC::ATTR_VALUE_CACHE_STATE_VALID_DATA_FOUND_IN_CACHE;
    }
    if (bit(statusBits, LOW_BATTERY_LOSS_BIT)) {
        state = AC::ATTR_VALUE_CACHE_STATE_ERROR_POSSIBLE_DATA_LOSS_FROM_LOW_BATT;
    }
    if ((statusBits & CACHE_ERROR_BITS) != 0) {
        state = AC::ATTR_VALUE_CACHE_STATE_ERROR_DETECTED_RUN_KVR;
    }
    // Comes after the error mask so that the specific module state wins over the general error.
    // Besides the state, it marks the controller itself as not OK.
    if (bit(statusBits, INCOMPATIBLE_MODULE_BIT)) {
        state = AC::ATTR_VALUE_CACHE_STATE_DISABLED_INCOMPATIBLE_CACHE_MODULE;
        controller.SetControllerStatusNotOk(AC::ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED);
    }
    if (bit(statusBits, FLASH_MEMORY_DETACHED_BIT)) {
        publish(controller, AC::ATTR_NAME_FLASH_MEMORY_DETACHED,
                Core::AttributeValue(AC::ATTR_VALUE_FLASH_MEMORY_DETACHED_TRUE));
    }

    bool const canWait = bit(status.bCacheSupportFlags, CAN_WAIT_FOR_CACHE_ROOM_BIT);
    publishFlag(controller, AC::ATTR_NAME_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM, canWait);
    if (canWait) {
        publishFlag(controller, AC::ATTR_NAME_WAIT_FOR_CACHE_ROOM,
                    bit(status.bCacheConfigurationFlags, WAIT_FOR_CACHE_ROOM_BIT));
    }
    publishFlag(controller, AC::ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE,
                bit(status.bCacheSupportFlags, ALLOWS_RECOVER_BIT));
    bool const flashBacked = bit(id.dwYetMoreControllerFlags, FLASH_BACKED_SUPPORTED_BIT);
    publishFlag(controller, AC::ATTR_NAME_DUZOVUVEZO_SUPPORTED, flashBacked);
    // The installed flag is published only for a controller that supports the module; otherwise
    // bit 16 is not looked at.
    if (flashBacked) {
        publishFlag(controller, AC::ATTR_NAME_DUZOVUVEZO_INSTALLED, bit(statusBits, FLASH_BACKED_INSTALLED_BIT));
    }

    // Placed after the error checks so that dirty data replaces their state. For a wrong board it
    // supplies the state that the disabled branch above left out.
    if (dirty) {
        state = AC::ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_WOLDAX_CACHE;
    }
    // The last word on the state, overriding even dirty data. The bit counts only if
    // isEvenMoreControllerFlagsValid accepts the identify data.
    if (isEvenMoreControllerFlagsValid(identify) && bit(id.dwEvenMoreControllerFlags, DEGRADED_MODULE_BIT)) {
        state = AC::ATTR_VALUE_CACHE_STATE_DEGRADED_MODULE_RUNNING_AT_FAILSAFE_SPEED;
    }
    publish(controller, AC::ATTR_NAME_CACHE_STATUS, Core::AttributeValue(cacheStatusWord));
    publish(controller, AC::ATTR_NAME_CACHE_STATE, Core::AttributeValue(state));

    // publishBatteries and publishCacheSizeInfo publish these values only under conditions, so old
    // ones are removed first. The loop must stay ahead of both calls, or it would wipe fresh
    // values.
    for (char const* name :
         {AC::ATTR_NAME_CACHE_SIZE_READ, AC::ATTR_NAME_CACHE_SIZE_WRITE, AC::ATTR_NAME_CACHE_SIZE_TOTAL,
          AC::ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC, AC::ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC, AC::ATTR_NAME_CACHE_RATIO,
          AC::ATTR_NAME_BATTERY_PACK_COUNT, AC::ATTR_NAME_BATTERY_GOOD_COUNT, AC::ATTR_NAME_BATTERY_STATUS,
          AC::ATTR_NAME_BATTERY_FAILED_LIST}) {
        controller.Clear(name);
    }
    // Runs before publishCacheSizeInfo, which reads the battery status attribute to decide how
    // much memory counts as transformation cache.
    if (status.wBatteryCount != 0) {
        publishBatteries(controller, status);
    }

    bool const splitCache = controller.hasAttributeAndIs(AC::ATTR_NAME_HAS_SPLITCACHE, AC::ATTR_VALUE_HAS_SPLITCACHE_TRUE);
    // Without subsystem data neither value is published. The length is tested for each field on
    // its own: a total length of 1257 gives the width but not the rate.
    if (subsystem.get() != nullptr) {
        _SUBSYSTEM_PARAMETERS const parameters = structureOf(subsystem);
        if (parameters.dwTotalStructureLength > DATA_WIDTH_END) {
            publish(controller, AC::ATTR_NAME_CACHE_MODULE_MEMORY_DATA_WIDTH, number(parameters.wCacheModuleDataWidth));
        }
        if (parameters.dwTotalStructureLength > TRANSFER_RATE_END) {
            publish(controller, AC::ATTR_NAME_CACHE_MODULE_MEMORY_TRANSFER_RATE,
                    number(parameters.wCacheModuleXferRate));
        }
    }

    if (cacheOperationsUsable(controller)) {
        publishCacheSizeInfo(controller, cacheStatus, identify, features, senseFeatureSupported, splitCache);
        publish(controller, LD::ATTR_NAME_NO_BATTERY_WRITE_CACHE,
                Core::AttributeValue(bit(status.bCacheConfigurationFlags, NO_BATTERY_WRITE_CACHE_BIT)
                                         ? LD::ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED
                                         : LD::ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED));
    } else {
        // The status word published above is withdrawn again because the cache operations are not
        // usable; the state word stays.
        controller.Clear(AC::ATTR_NAME_CACHE_STATUS);
        if (splitCache) {
            publishCacheSizeInfo(controller, cacheStatus, identify, features, senseFeatureSupported, true);
        }
        // The size is in KiB and doubling it gives 512-byte blocks, so 1024 is published as 2048
        // blocks. This comes after publishCacheSizeInfo, which can set the same two size
        // attributes under its own cap.
        std::uint64_t const memory = controller.getTransformationMemorySize();
        publishAlways(controller, AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE, number(2 * memory));
        publishAlways(controller, AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE_KB, number(memory));
        publishFlag(controller, AC::ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT,
                    controller.getPowerlessTransformSupport());
    }

    // Both sizes are cleared first because they are published only while the override bit is set.
    controller.Clear(AC::ATTR_NAME_CACHE_READ_OVERRIDDEN_KIB);
    controller.Clear(AC::ATTR_NAME_CACHE_WRITE_OVERRIDDEN_KIB);
    bool const overridden = bit(statusBits, OVERRIDDEN_BIT);
    publishFlag(controller, AC::ATTR_NAME_CACHE_READ_WRITE_OVERRIDDEN, overridden);
    if (overridden) {
        // 512 MiB becomes 524288 KiB.
        publish(controller, AC::ATTR_NAME_CACHE_READ_OVERRIDDEN_KIB,
                number(static_cast<std::int32_t>(status.wOverriddenPostedReadMemoryMiB) * 1024));
        publish(controller, AC::ATTR_NAME_CACHE_WRITE_OVERRIDDEN_KIB,
                number(static_cast<std::int32_t>(status.wOverriddenPostedWriteMemoryMiB) * 1024));
    }
}

} // namespace Operations
