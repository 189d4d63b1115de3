// The cache attributes of the logical drive information read.

#include <algorithm>

#include "command/controller/ControllerCacheCommands.h"
#include "command/structures/DriveMapTemplates.h"
#include "command/controller/SenseControllerCommand.h"
#include "storage/logical/ReadLogicalDriveInfo.h"
#include "storage/logical/ReadLogicalDriveInfoSupport.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
using namespace LogicalDriveInfo;

using CacheDisabledMap = LogicalDriveDriveMapTemplate2<Common::copy_ptr<_CACHE_CONFIG_STATUS>, 0ul, 4ul, 9ul, 2ul>;

// Byte positions in the logical-unit cache pages.
constexpr std::uint64_t STATS_CACHE_STATE = 3;        // u8
// The current count of dirty lines; set against the starting count below, it gives the flush
// progress.
constexpr std::uint64_t STATS_DIRTY_LINES = 4;        // u32
constexpr std::uint64_t STATS_STARTING_DIRTY = 108;   // u32
constexpr std::uint64_t SETTINGS_REQUESTED_POLICY = 13;  // u8
constexpr std::uint64_t SETTINGS_POLICY_REASON = 14;     // u8
// Compared with the raw state byte, and the same value that cacheState turns into the DESTROYED
// text.
constexpr unsigned STATE_DESTROYED = 16;

char const* cacheState(unsigned value)
{
    // The whole byte is matched, not its separate bits: 3 is a state of its own, while 0 or 5
    // gives UNKNOWN.
    switch (value) {
    case 1: return LD::ATTR_VALUE_LU_CACHE_STATE_GOOD;
    case 2: return LD::ATTR_VALUE_LU_CACHE_STATE_LIMITED;
    case 3: return LD::ATTR_VALUE_LU_CACHE_STATE_DDR_UNSAFE;
    case 4: return LD::ATTR_VALUE_LU_CACHE_STATE_CACHE_LUN_OFFLINE;
    case 8: return LD::ATTR_VALUE_LU_CACHE_STATE_PRIMARY_LUN_OFFLINE;
    case 16: return LD::ATTR_VALUE_LU_CACHE_STATE_DESTROYED;
    case 32: return LD::ATTR_VALUE_LU_CACHE_STATE_FLUSHING;
    case 64: return LD::ATTR_VALUE_LU_CACHE_STATE_CONFIGURING;
    case 128: return LD::ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP;
    default: return LD::ATTR_VALUE_LU_CACHE_STATE_UNKNOWN;
    }
}

char const* cacheAlgorithm(unsigned value)
{
    switch (value) {
    case 1: return LD::ATTR_VALUE_CACHE_ALGORITHM_HASHING;
    case 2: return LD::ATTR_VALUE_CACHE_ALGORITHM_HASHING2;
    case 3: return LD::ATTR_VALUE_CACHE_ALGORITHM_REGIONAL;
    case 4: return LD::ATTR_VALUE_CACHE_ALGORITHM_SIMPLE;
    default: return LD::ATTR_VALUE_CACHE_ALGORITHM_UNKNOWN;
    }
}

// Translates the policy byte of the drive's configuration, which is the policy published with or
// without SSD caching.
char const* writePolicy(unsigned value)
{
    switch (value) {
    case 1: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_READONLY;
    case 2: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH;
    case 3: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK;
    default: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_UNKNOWN;
    }
}

// Uses the same codes as writePolicy but the requested attribute's own texts. Its input comes from
// the cache settings page, not from the configuration.
char const* requestedWritePolicy(unsigned value)
{
    switch (value) {
    case 1: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_READONLY;
    case 2: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITETHROUGH;
    case 3: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITEBACK;
    default: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_UNKNOWN;
    }
}

char const* writePolicyStatus(unsigned value)
{
    // Unlike in the tables above, 0 is a known value here and means OK. Code 5 has its own text
    // for the two conditions of 1 and 4 together; 2 and 3 are unknown.
    switch (value) {
    case 0: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_OK;
    case 1: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_DDR_UNSAFE;
    case 4: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_CACHE_LUN_DEGRADED;
    case 5: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_DDR_UNSAFE_AND_LUN_DEGRADED;
    default: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_UNKNOWN;
    }
}

// The pairing of bit 0 (cache LUN) or else bit 1 (primary LUN); false when
// neither bit is set. `primary` tells which was published.
bool publishPairing(Schema::LogicalDrive& drive, _LOGICAL_DRIVE_CONFIG const& config, bool& primary)
{
    // The configuration names just the partner, so the role bit decides which number goes where.
    // For drive 2 with partner 5, bit 0 gives primary 5 and cache 2, while bit 1 gives primary 2
    // and cache 5.
    std::uint16_t const own = drive.logicalDriveNumber();
    std::uint16_t const other = config.wLUCacheOtherUnitNumber;
    primary = false;
    // Tested first, so a drive with both bits set is published as the cache LUN and primary stays
    // false.
    if ((config.bLUCacheBits & 0x01) != 0) {
        publish(drive, LD::ATTR_NAME_CACHING_ASSOCIATION, std::string(LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN));
        publish(drive, LD::ATTR_NAME_PRIMARY_LUN, other);
        publish(drive, LD::ATTR_NAME_CACHE_LUN, own);
        return true;
    }
    if ((config.bLUCacheBits & 0x02) != 0) {
        publish(drive, LD::ATTR_NAME_CACHING_ASSOCIATION, std::string(LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN));
        publish(drive, LD::ATTR_NAME_CACHE_LUN, other);
        publish(drive, LD::ATTR_NAME_PRIMARY_LUN, own);
        primary = true;
        return true;
    }
    return false;
}

void publishNoAssociation(Schema::LogicalDrive& drive)
{
    publish(drive, LD::ATTR_NAME_CACHING_ASSOCIATION, std::string(LD::ATTR_VALUE_CACHING_ASSOCIATION_NONE));
}

void publishSsdCacheAccelerator(Schema::LogicalDrive& drive)
{
    publish(drive, LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, std::string(LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE));
}

// The attributes of a controller with SSD caching. True when the drive
// ended as a published primary LUN (its accelerator is the SSD cache).
bool publishSsdCaching(Schema::LogicalDrive& drive, _LOGICAL_DRIVE_CONFIG const& config,
                       Common::shared_ptr<Core::Device> const& controller)
{
    // With no role bits there is nothing to ask the controller, so neither cache page is
    // requested.
    if (config.bLUCacheBits == 0) {
        publishNoAssociation(drive);
        return false;
    }
    bool const cacheLun = (config.bLUCacheBits & 0x01) != 0;
    SenseControllerCacheConfigStatistics statistics(drive.logicalDriveNumber());
    // A failed statistics read skips the state and the dirty counts; the pairing and policies
    // below are still published.
    if (statistics(drive)) {
        auto const& page = statistics.buffer();
        std::uint64_t state = 0;
        std::uint64_t dirty = 0;
        std::uint64_t starting = 0;
        readAt(page, STATS_CACHE_STATE, 1, state);
        readAt(page, STATS_DIRTY_LINES, 4, dirty);
        readAt(page, STATS_STARTING_DIRTY, 4, starting);
        // A drive that is not the cache LUN stops here when its cache is destroyed, before any
        // cache state is written. If it was a primary LUN it is shown with no association.
        if (state == STATE_DESTROYED && !cacheLun) {
            if ((config.bLUCacheBits & 0x02) != 0) {
                publishNoAssociation(drive);
            }
            return false;
        }
        publish(drive, LD::ATTR_NAME_LU_CACHE_STATE, std::string(cacheState(static_cast<unsigned>(state))));
        // A drive with neither role bit set gets the cache state but no count of dirty lines.
        if ((config.bLUCacheBits & 0x03) != 0) {
            publish(drive, LD::ATTR_NAME_DIRTY_CACHE_LINES, unsignedText(dirty));
        }
        // A starting count of zero would make the division below meaningless, so both the count
        // and the progress stay absent.
        if (starting != 0) {
            publish(drive, LD::ATTR_NAME_STARTING_DIRTY_CACHE_LINES, unsignedText(starting));
            // Both counts become doubles before the subtraction, because unsigned values would
            // wrap when more lines are dirty than at the start.
            double const flushed = (static_cast<double>(starting) - static_cast<double>(dirty)) / static_cast<double>(starting);
            // The figure is a fraction from 0 to 1, whatever the attribute's name suggests. With
            // 200 lines at the start and 50 left it is 0.75; with 300 left it would be -0.5 and is
            // held at 0.
            publish(drive, LD::ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT, realText(std::clamp(flushed, 0.0, 1.0)));
        }
        // Just a destroyed cache LUN gets this far. It keeps the state and counts published above
        // but receives no pairing or policy.
        if (state == STATE_DESTROYED) {
            if ((config.bLUCacheBits & 0x02) != 0) {
                publishNoAssociation(drive);
            }
            return false;
        }
    }

    bool primary = false;
    // Role bits other than 0 and 1 name no partner, so the drive ends with at most its cache
    // state.
    if (!publishPairing(drive, config, primary)) {
        return false;
    }
    std::string const algorithm = cacheAlgorithm(config.bLUCacheCachingAlgorithm);
    publish(drive, LD::ATTR_NAME_CACHE_WRITE_POLICY, std::string(writePolicy(config.bLUCacheWritePolicy)));
    // The settings are requested by the cache LUN's number. Primary drive 2 with partner 5 asks
    // for unit 5; a cache LUN asks for its own number.
    std::uint16_t const cacheUnit =
        (config.bLUCacheBits & 0x02) != 0 ? config.wLUCacheOtherUnitNumber : drive.logicalDriveNumber();
    SenseControllerCacheConfigSettings settings(cacheUnit);
    // With caching version 1, or without an answer, the policy status and the requested policy are
    // not written here. The policy in force comes from the configuration and is published either
    // way.
    if (settings(drive) && !attributeIs(controller, AC::ATTR_NAME_SSD_CACHING_VERSION, "1")) {
        std::uint64_t reason = 0;
        std::uint64_t requested = 0;
        readAt(settings.buffer(), SETTINGS_POLICY_REASON, 1, reason);
        readAt(settings.buffer(), SETTINGS_REQUESTED_POLICY, 1, requested);
        publish(drive, LD::ATTR_NAME_CACHE_WRITE_POLICY_STATUS, std::string(writePolicyStatus(static_cast<unsigned>(reason))));
        publish(drive, LD::ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED,
                std::string(requestedWritePolicy(static_cast<unsigned>(requested))));
    }
    publish(drive, LD::ATTR_NAME_CACHE_ALGORITHM, algorithm);
    // Halving turns 512-byte blocks into KB: 128 blocks become 64 KB.
    publish(drive, LD::ATTR_NAME_SSD_CACHING_CACHE_LINE_SIZE_KB, static_cast<std::uint32_t>(config.dwCacheLineSizeBlocks >> 1));
    return primary;
}

// The attributes of a controller without SSD caching; true for a primary LUN.
bool publishWithoutSsdCaching(Schema::LogicalDrive& drive, _LOGICAL_DRIVE_CONFIG const& config)
{
    // The length is tested first, so the cache bits count only when the controller's structure is
    // at least 269 long. A shorter one is treated like a drive without a cache role.
    if (config.dwFixedStructureLength < 269 || config.bLUCacheBits == 0) {
        publishNoAssociation(drive);
        return false;
    }
    bool primary = false;
    if (!publishPairing(drive, config, primary)) {
        return false;
    }
    // Only the pairing and the policy in force are published here; no cache page is requested, so
    // there is no state, algorithm or line size.
    publish(drive, LD::ATTR_NAME_CACHE_WRITE_POLICY, std::string(writePolicy(config.bLUCacheWritePolicy)));
    return primary;
}

} // namespace

void ReadLogicalDriveInfo::publishAcceleratorInfo(Schema::LogicalDrive& drive,
                                                  Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> const& configBuffer)
{
    _LOGICAL_DRIVE_CONFIG const& config = *configBuffer.get();
    DevicePtr const controller = controllerOf(drive);
    bool const permanentlyDisabled =
        attributeIs(controller, AC::ATTR_NAME_CACHE_STATUS, AC::ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED);

    SenseControllerCommand<SenseControllerCacheConfigStatusTrait> cacheStatus;
    // Without the cache status (this read's, or the controller's, which
    // says whether the cache is permanently disabled) whether the
    // accelerator serves the drive is not known.
    bool const known = cacheStatus(drive) &&
                       !attributeIs(controller, AC::ATTR_NAME_CACHE_STATUS, AC::ATTR_VALUE_CACHE_STATUS_UNKNOWN);
    // The order of the tests matters: the answer's buffer is looked at only after the command is
    // known to have succeeded.
    bool enabled = known && !permanentlyDisabled && cacheStatus.buffer()->bDisableFlag == 0;
    if (enabled) {
        CacheDisabledMap const disabled(cacheStatus.buffer());
        // The map marks the drives whose cache is turned off, hence the negation. It is consulted
        // only when the cache as a whole is on.
        enabled = !disabled.isSet(drive.logicalDriveNumber());
    }
    if (known) {
        publish(drive, LD::ATTR_NAME_ARRAY_ACCELERATOR,
                std::string(enabled ? LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED
                                    : LD::ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED));
    } else {
        // DISABLED would claim something that was not read, and a value left from an earlier read
        // could be out of date.
        drive.Clear(LD::ATTR_NAME_ARRAY_ACCELERATOR);
    }

    bool const ssdCaching =
        attributeIs(controller, AC::ATTR_NAME_SSD_CACHING_SUPPORTED, AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE);
    // The two helpers return at many points and rely on this: what they do not write is then
    // absent, not left from an earlier role of the drive.
    for (char const* name : {LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_NAME_PRIMARY_LUN, LD::ATTR_NAME_CACHE_LUN,
                             LD::ATTR_NAME_LU_CACHE_STATE, LD::ATTR_NAME_CACHE_ALGORITHM,
                             LD::ATTR_NAME_CACHE_WRITE_POLICY, LD::ATTR_NAME_SSD_CACHING_CACHE_LINE_SIZE_KB,
                             LD::ATTR_NAME_DIRTY_CACHE_LINES, LD::ATTR_NAME_STARTING_DIRTY_CACHE_LINES,
                             LD::ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT}) {
        drive.Clear(name);
    }

    bool const primary =
        ssdCaching ? publishSsdCaching(drive, config, controller) : publishWithoutSsdCaching(drive, config);
    // Comes before the test of known, because a primary LUN's accelerator follows from its role
    // and does not depend on the controller's cache status.
    if (primary) {
        publishSsdCacheAccelerator(drive);
        return;
    }
    if (!known) {
        // Controller cache, I/O bypass or none: the array accelerator decides.
        drive.Clear(LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR);
        return;
    }
    // Holds when neither case below applies: the controller cache is off for this drive and the
    // bypass bit is clear.
    char const* accelerator = LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_ALL_DISABLED;
    // An enabled controller cache takes precedence over I/O bypass, so a drive with bit 0x08 set
    // still reports the controller cache while that is on.
    if (enabled) {
        accelerator = LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE;
    } else if ((config.bMoreUnitFlags & 0x08) != 0) {
        accelerator = LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS;
    }
    publish(drive, LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, std::string(accelerator));
}

} // namespace Operations
