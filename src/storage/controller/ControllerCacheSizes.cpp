// Cache sizes and the read/write ratio from the cache configuration status:
// total, read, write, battery-backed and unbacked sizes (in 512-byte blocks
// and in KiB), parity errors, the transformation cache, whether surface
// analysis needs newer firmware, and the default, current and overridden
// ratios of read to write cache.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/text/Conversion.h"
#include "storage/controller/ControllerCacheSupport.h"
#include "storage/controller/ControllerInfoSupport.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/controller/features/ControllerFeaturePage.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerCacheVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using namespace ControllerInfo;

// The same bit of dwStatus that publishAcceleratorInfo tests as OVERRIDDEN_BIT, so the two
// constants have to agree.
constexpr unsigned RATIO_OVERRIDDEN_BIT = 31;            // of dwStatus
constexpr unsigned EXPAND_FIX_IDENTIFY_BIT = 2;    // of bControllerFlags
constexpr unsigned EXPAND_FIX_PAGE_BIT = 1;        // of bFlags1, page 12/1 byte 4
constexpr std::uint8_t MISC_PAGE = 12;
constexpr std::uint8_t MISC_SUBPAGE = 1;
constexpr std::size_t MISC_FLAGS1_OFFSET = 4;
// Without the 32 MB expand fix the transformation cache is at most this
// many blocks.
constexpr std::uint64_t TRANSFORMATION_BLOCKS_CAP = 0xFFFF;
// Current percentages adding up to more than this leave out the read and
// write sizes.
constexpr unsigned SIZED_PERCENT_LIMIT = 98;
constexpr float KALVERN_EXPAND_FIX_VERSION = 1.22f;

// A controller of this name whose firmware version is below the minimum
// needs a firmware update for surface analysis.
struct FirmwareMinimum {
    char const* controllerName;
    float version;
};
constexpr FirmwareMinimum SURFACE_ANALYSIS_MINIMUMS[] = {
    {AC::ATTR_VALUE_CONTROLLER_NAME_TROMBIK, 1.74f}, {AC::ATTR_VALUE_CONTROLLER_NAME_RAVOST, 1.74f},
    {AC::ATTR_VALUE_CONTROLLER_NAME_FRALIX, 5.18f},  {AC::ATTR_VALUE_CONTROLLER_NAME_CULBRY, 5.18f},
    {AC::ATTR_VALUE_CONTROLLER_NAME_TIRNAK, 5.18f},  {AC::ATTR_VALUE_CONTROLLER_NAME_KALVERN, 2.02f},
    {AC::ATTR_VALUE_CONTROLLER_NAME_VANTREC, 5.18f},
};

// Names are compared as whole strings, and a controller without a row gets false. The minimum
// itself is enough: KALVERN at 2.02 gives false, at 2.01 true.
bool surfaceAnalysisNeedsUpdate(std::string const& name, float version)
{
    for (FirmwareMinimum const& row : SURFACE_ANALYSIS_MINIMUMS) {
        if (name == row.controllerName) {
            return version < row.version;
        }
    }
    return false;
}

// A ratio value: the prefix, then the two percentages joined by "_".
std::string ratioText(char const* prefix, unsigned read, unsigned write)
{
    // Read comes first: 75 and 25 after RATIO_PREFIX give ATTR_VALUE_CACHE_RATIO_75_25.
    return prefix + std::to_string(read) + "_" + std::to_string(write);
}
constexpr char RATIO_PREFIX[] = "ATTR_VALUE_CACHE_RATIO_";
constexpr char OVERRIDDEN_RATIO_PREFIX[] = "ATTR_VALUE_CACHE_RATIO_OVERRIDDEN_";

// Write percentage rounded down to a multiple of 5, read the rest of 100;
// a write percentage already a multiple of 5 keeps both as they are.
void roundDownWriteShare(unsigned char& read, unsigned char& write)
{
    // Taking read from 100 also makes up for shares that fall short of it: 66 and 33 become 70 and
    // 30.
    if (write % 5 != 0) {
        write = static_cast<unsigned char>(write - write % 5);
        read = static_cast<unsigned char>(100 - write);
    }
}

// The largest write share of a cache not fully battery backed, derived
// only from a published, non-zero total (a split cache publishes none).
bool maxWritePercent(Core::Device& controller, double& percent)
{
    // The flag and the total are read back from the controller, so both have to be published
    // before this call. On false, percent keeps the caller's value, so the result must be tested.
    if (!controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CACHE_MEMORY_NOT_FULLY_BATTERY_BACKED) ||
        Conversion::toNumber<unsigned long long>(controller.getValueFor(AC::ATTR_NAME_CACHE_SIZE_TOTAL)) == 0) {
        return false;
    }
    percent = Schema::ArrayController::calculateMaxWritePercent(controller.getDevicePtr(),
                                                                Schema::ArrayController::NBWC_BACKED_SHARE);
    return true;
}

} // namespace

void ReadArrayControllerInfo::publishCacheSizeInfo(Schema::ArrayController& controller,
                                                   Common::copy_ptr<_CACHE_CONFIG_STATUS> const& cacheStatus,
                                                   Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                   Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                   bool senseFeatureSupported, bool splitCache)
{
    bool const powerless = controller.getPowerlessTransformSupport();
    // Returns without touching an attribute unless the controller is in Vela array mode or has
    // transformation memory together with powerless support.
    if (!controller.isVelaArrayMode() && !(controller.hasTransformationMemory() && powerless)) {
        return;
    }
    _CACHE_CONFIG_STATUS const status = structureOf(cacheStatus);
    CacheSizes const sizes(status);

    if (cacheOperationsUsable(controller)) {
        publish(controller, AC::ATTR_NAME_CACHE_PARITY_READ_ERRORS, number(status.wParityReadErrors));
        publish(controller, AC::ATTR_NAME_CACHE_PARITY_WRITE_ERRORS, number(status.wParityWriteErrors));
    }
    // Sizes come in as KiB and twice that is the number of 512-byte blocks: 1024 KiB is published
    // as 2048 and 1024.
    auto const publishSize = [&controller](char const* blocksName, char const* kibName, std::uint64_t kib) {
        publish(controller, blocksName, number(2 * kib));
        publish(controller, kibName, number(kib));
    };
    bool sized = splitCache;
    if (!splitCache) {
        publishSize(AC::ATTR_NAME_CACHE_SIZE_TOTAL, AC::ATTR_NAME_CACHE_SIZE_TOTAL_KB, sizes.total);
        // A split cache gets its read and write sizes without this test. Otherwise shares of 50
        // and 48 pass the limit, 50 and 50 do not, and at least one size must be non-zero.
        sized = unsigned{status.bPercentReadCache} + unsigned{status.bPercentWriteCache} <= SIZED_PERCENT_LIMIT &&
                (sizes.read != 0 || sizes.write != 0);
    }
    if (sized) {
        publishSize(AC::ATTR_NAME_CACHE_SIZE_READ, AC::ATTR_NAME_CACHE_SIZE_READ_KB, sizes.read);
        publishSize(AC::ATTR_NAME_CACHE_SIZE_WRITE, AC::ATTR_NAME_CACHE_SIZE_WRITE_KB, sizes.write);
    }
    publishSize(AC::ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC, AC::ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC_KB, sizes.unbacked);
    publishSize(AC::ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC, AC::ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC_KB, sizes.backed);
    // True only for a mix: of 1024 KiB in total, 256 unbacked gives true, while 0 or 1024 gives
    // false.
    publishFlag(controller, AC::ATTR_NAME_CACHE_MEMORY_NOT_FULLY_BATTERY_BACKED,
                sizes.unbacked > 0 && sizes.unbacked < sizes.total);

    // Stays 0 when there are batteries whose status is not OK, and when there are neither
    // batteries nor powerless support.
    std::uint64_t transformationKib = 0;
    if (status.wBatteryCount != 0) {
        // publishAcceleratorInfo has this status published before it calls this method. Without
        // transformation memory the battery-backed size is used instead.
        if (controller.hasAttributeAndIs(AC::ATTR_NAME_BATTERY_STATUS, AC::ATTR_VALUE_BATTERY_STATUS_OK)) {
            transformationKib =
                controller.hasTransformationMemory() ? controller.getTransformationMemorySize() : sizes.backed;
        }
    } else if (powerless) {
        transformationKib = controller.getTransformationMemorySize();
    }

    // Both stay false if the firmware version or the controller name is missing.
    bool expandFix = false;
    bool surfaceAnalysisUpdate = false;
    if (controller.hasAttribute(AC::ATTR_NAME_FIRMWARE_VERSION) && controller.hasAttribute(AC::ATTR_NAME_CONTROLLER_NAME)) {
        // Narrowing to float matches the type of the minimums: as a double, 1.74 lies slightly
        // below 1.74f and would count as older. Text with no leading number gives 0, which is
        // below every minimum in the table.
        float const version =
            static_cast<float>(std::strtod(controller.getValueFor(AC::ATTR_NAME_FIRMWARE_VERSION).c_str(), nullptr));
        std::string const name = controller.getValueFor(AC::ATTR_NAME_CONTROLLER_NAME);
        // With sense features supported only the page counts: if it is not filled there is no fix,
        // and the identify bit does not serve as a fallback.
        if (senseFeatureSupported) {
            FeaturePage const misc(features, senseFeatureSupported, MISC_PAGE, MISC_SUBPAGE);
            expandFix = misc.filled() && bit(misc.byte(MISC_FLAGS1_OFFSET), EXPAND_FIX_PAGE_BIT);
        } else {
            expandFix = bit(structureOf(identify).bControllerFlags, EXPAND_FIX_IDENTIFY_BIT) &&
                        (controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CACHE_OPERATIONS_SUPPORTED) || powerless);
            // Below version 1.22 the identify bit is overruled for this controller; the feature
            // page path has no such exception.
            if (name == AC::ATTR_VALUE_CONTROLLER_NAME_KALVERN && version < KALVERN_EXPAND_FIX_VERSION) {
                expandFix = false;
            }
        }
        surfaceAnalysisUpdate = surfaceAnalysisNeedsUpdate(name, version);
    }
    publishFlag(controller, AC::ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE, surfaceAnalysisUpdate);

    std::uint64_t blocks = 2 * transformationKib;
    // Up to 65535 blocks the result is the same with or without the fix, so unread pages matter
    // only above that.
    if (blocks > TRANSFORMATION_BLOCKS_CAP && featurePagesUnread(features, senseFeatureSupported)) {
        // Whether the firmware lifts the cap (its page went unread) decides.
        controller.Clear(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE);
        controller.Clear(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE_KB);
    } else {
        // 65536 KiB is 131072 blocks. Without the fix that becomes 65535 blocks, published as
        // 32767 KiB because the halving drops the remainder; with it, 131072 and 65536 are
        // published.
        if (blocks > TRANSFORMATION_BLOCKS_CAP && !expandFix) {
            blocks = TRANSFORMATION_BLOCKS_CAP;
        }
        publishAlways(controller, AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE, number(blocks));
        publishAlways(controller, AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE_KB, number(blocks / 2));
    }
    publishFlag(controller, AC::ATTR_NAME_CACHE_HAS_BBWC, sizes.backed != 0);

    std::string const name = controller.getValueFor(AC::ATTR_NAME_CONTROLLER_NAME);
    if (name != AC::ATTR_VALUE_CONTROLLER_NAME_WOLDAX_LSI && name != AC::ATTR_VALUE_CONTROLLER_NAME_WOLDAX_AHCI) {
        publishCacheRatioInfo(controller, identify, cacheStatus);
    }
    double percent = 0;
    if (maxWritePercent(controller, percent)) {
        publish(controller, AC::ATTR_NAME_CACHE_RATIO_MAX_WRITE_PERCENT, Core::AttributeValue(percent));
    }
}

void ReadArrayControllerInfo::publishCacheRatioInfo(Core::Device& controller,
                                                    Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                    Common::copy_ptr<_CACHE_CONFIG_STATUS> const& cacheStatus)
{
    _CACHE_CONFIG_STATUS const status = structureOf(cacheStatus);
    CacheSizes const sizes(status);

    // The default is settled in steps that replace one another: 50_50, then the largest write
    // share, then either 100_0 or the percentages the controller reports as its default.
    std::string defaultRatio = AC::ATTR_VALUE_CACHE_RATIO_50_50;
    double percent = 0;
    if (maxWritePercent(controller, percent)) {
        // The fraction is cut off and the rest rounded down to a multiple of 5: 87.9 becomes 87,
        // then 85, and the ratio 15_85.
        unsigned const maximum = static_cast<unsigned>(percent) % 256 / 5 * 5;
        defaultRatio = ratioText(RATIO_PREFIX, 100 - maximum, maximum);
    }
    // Equal sizes mean that nothing is battery backed, so write gets no share. A total of 0 with 0
    // unbacked also ends here.
    if (sizes.total == sizes.unbacked) {
        defaultRatio = AC::ATTR_VALUE_CACHE_RATIO_100_0;
    } else if (status.bDefaultPercentReadCache != 0 || status.bDefaultPercentWriteCache != 0) {
        // Only the write percentage enters the ratio and read is the rest of 100: a default write
        // of 33 gives 70_30.
        unsigned const write = status.bDefaultPercentWriteCache / 5u * 5u;
        defaultRatio = ratioText(RATIO_PREFIX, static_cast<unsigned char>(100 - write), write);
    }
    publishAlways(controller, AC::ATTR_NAME_DEFAULT_CACHE_RATIO, Core::AttributeValue(defaultRatio));

    std::string ratio = defaultRatio;
    // Without configured logical drives the current ratio is the default one, and the current
    // percentages are not read.
    if (configuredLogicalDriveCount(structureOf(identify)) != 0) {
        unsigned char read = 0;
        unsigned char write = 0;
        GetReadWriteCachePercent(cacheStatus, read, write);
        roundDownWriteShare(read, write);
        ratio = ratioText(RATIO_PREFIX, read, write);
    }
    publish(controller, AC::ATTR_NAME_CACHE_RATIO, Core::AttributeValue(ratio));

    // Cleared ahead of the two early returns below, so neither leaves an old overridden ratio
    // behind.
    controller.Clear(AC::ATTR_NAME_CACHE_RATIO_OVERRIDDEN);
    if (!bit(status.dwStatus, RATIO_OVERRIDDEN_BIT)) {
        return;
    }
    std::uint32_t const readMiB = status.wOverriddenPostedReadMemoryMiB;
    std::uint32_t const writeMiB = status.wOverriddenPostedWriteMemoryMiB;
    std::uint32_t const sum = readMiB + writeMiB;
    // The override bit can be set with both sizes at 0; leaving here avoids a division by zero.
    if (sum == 0) {
        return;
    }
    // Each size is part of the sum, so the quotient is at most 100 and fits the byte. 200 and 100
    // MiB give 66 and 33, which the rounding turns into 70 and 30.
    unsigned char read = Conversion::clampPercentage(static_cast<unsigned char>(readMiB * 100 / sum));
    unsigned char write = Conversion::clampPercentage(static_cast<unsigned char>(writeMiB * 100 / sum));
    roundDownWriteShare(read, write);
    publish(controller, AC::ATTR_NAME_CACHE_RATIO_OVERRIDDEN,
            Core::AttributeValue(ratioText(OVERRIDDEN_RATIO_PREFIX, read, write)));
}

} // namespace Operations
