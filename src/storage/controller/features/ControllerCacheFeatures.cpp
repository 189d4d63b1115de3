// The cache feature pages: split cache, backup-power status and read/write
// override (pages 1/1 and 1/3), and SSD caching (page 1/2, with the
// controller's cache memory information).

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "command/controller/ControllerCacheCommands.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/text/lcngordr.h"
#include "storage/controller/features/ControllerFeaturePage.h"
#include "storage/controller/ControllerInfoSupport.h"
#include "storage/operations/GlobalCapabilityMaskClass.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerFeatureVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using namespace ControllerInfo;

// Page 1/1 byte 4.
constexpr unsigned READ_ALLOCATION_ERROR_BIT = 0;
// Also decides whether the read allocation error bit of the same byte is looked at.
constexpr unsigned SPLIT_CACHE_BIT = 1;
constexpr unsigned BACKUP_STATUS_BIT = 4;
// dwEvenMoreControllerFlags.
constexpr unsigned SPLIT_CACHE_FLAG = 13;
constexpr unsigned READ_ALLOCATION_ERROR_FLAG = 26;
// Page 1/2 byte 4 and identify byte 124.
constexpr unsigned SSD_CACHING_BIT = 5;
constexpr unsigned CONFIGURABLE_LINE_BIT = 7;
constexpr unsigned IDENTIFY_SSD_CACHING_BIT = 0;
constexpr std::size_t IDENTIFY_SSD_CACHING_FLAGS = 6;    // pbFeaturesSupported[6]: identify byte 124
constexpr std::size_t IDENTIFY_SSD_CACHING_VERSION = 7;  // identify byte 125

// The SSD caching flags, both sources: their bit in page 1/2 byte 4 and in
// identify byte 124.
struct CachingLevel {
    // The attribute to publish for this level, whichever source its bit came from.
    char const* name;
    unsigned bit;
};
// The position of a row is also its index in the levels array of publishLUCacheSupport, which is
// filled in one loop and published in another. A flags byte of 0x22 has the support bit 5 and,
// from this table, the RAID1/RAID10 level.
constexpr CachingLevel CACHING_LEVELS[] = {
    {AC::ATTR_NAME_SSD_CACHING_RAID1_RAID10_ENABLED, 1},
    {AC::ATTR_NAME_SSD_CACHING_RAID5_RAID50_ENABLED, 2},
    {AC::ATTR_NAME_SSD_CACHING_RAID6_RAID60_ENABLED, 3},
    {AC::ATTR_NAME_SSD_CACHING_RAID5_WRITEBACK_ENABLED, 4},
};
// Taken from the table so that a new row also enlarges the levels array and the loops over it.
constexpr std::size_t CACHING_LEVEL_COUNT = sizeof CACHING_LEVELS / sizeof CACHING_LEVELS[0];

// The order must match bits 0 to 2 of page 1/2 byte 23, because the same index picks the bit, the
// lineSizes entry and the name here.
constexpr char const* CACHE_LINE_SIZES[] = {
    AC::ATTR_NAME_SSD_CACHING_64KB_CACHE_LINE_SUPPORTED,
    AC::ATTR_NAME_SSD_CACHING_128KB_CACHE_LINE_SUPPORTED,
    AC::ATTR_NAME_SSD_CACHING_256KB_CACHE_LINE_SUPPORTED,
};

// The cache memory information: its valid length, the two memory sizes and
// up to four 7-byte algorithm records after the first 9 valid bytes.
constexpr std::size_t RAM_INFO_MEMORY_USED = 3;
constexpr std::size_t RAM_INFO_MEMORY_AVAILABLE = 7;
// The two-byte length field does not count itself: 2 plus the 9 counted bytes before the records
// gives this offset of 11.
constexpr std::size_t RAM_INFO_FIRST_RECORD = 11;
constexpr std::size_t RAM_INFO_RECORD_SIZE = 7;
constexpr std::size_t RAM_INFO_BEFORE_RECORDS = 9;
// Bounds both the record loop and the names array of AlgorithmMember, so raising it calls for
// another name in each row.
constexpr std::size_t RAM_INFO_RECORDS = 4;

// One member of an algorithm record: its offset and width, and the
// attribute of each record.
struct AlgorithmMember {
    // Counted from the start of the record, not of the whole buffer.
    std::size_t offset;
    // Either 1 or 2 bytes. The publishing code treats a width other than 2 as a single byte, so a
    // wider member would be cut to its low 8 bits.
    std::size_t width;
    char const* names[RAM_INFO_RECORDS];
};
// The rows cover a record without a gap: offsets 0 and 1, a two-byte member at 2 and 3, then 4, 5
// and 6, which makes the 7 bytes of RAM_INFO_RECORD_SIZE.
constexpr AlgorithmMember ALGORITHM_MEMBERS[] = {
    {0, 1, {AC::ATTR_NAME_SSD_CACHING_ALGO0_TYPE, AC::ATTR_NAME_SSD_CACHING_ALGO1_TYPE,
            AC::ATTR_NAME_SSD_CACHING_ALGO2_TYPE, AC::ATTR_NAME_SSD_CACHING_ALGO3_TYPE}},
    {1, 1, {AC::ATTR_NAME_SSD_CACHING_ALGO0_BYTES_PER_CACHE_LINE, AC::ATTR_NAME_SSD_CACHING_ALGO1_BYTES_PER_CACHE_LINE,
            AC::ATTR_NAME_SSD_CACHING_ALGO2_BYTES_PER_CACHE_LINE, AC::ATTR_NAME_SSD_CACHING_ALGO3_BYTES_PER_CACHE_LINE}},
    {2, 2, {AC::ATTR_NAME_SSD_CACHING_ALGO0_FIXED_HEADER_SIZE, AC::ATTR_NAME_SSD_CACHING_ALGO1_FIXED_HEADER_SIZE,
            AC::ATTR_NAME_SSD_CACHING_ALGO2_FIXED_HEADER_SIZE, AC::ATTR_NAME_SSD_CACHING_ALGO3_FIXED_HEADER_SIZE}},
    {4, 1, {AC::ATTR_NAME_SSD_CACHING_ALGO0_DATAVOLS_PER_CACHEVOL, AC::ATTR_NAME_SSD_CACHING_ALGO1_DATAVOLS_PER_CACHEVOL,
            AC::ATTR_NAME_SSD_CACHING_ALGO2_DATAVOLS_PER_CACHEVOL, AC::ATTR_NAME_SSD_CACHING_ALGO3_DATAVOLS_PER_CACHEVOL}},
    {5, 1, {AC::ATTR_NAME_SSD_CACHING_ALGO0_VAVEDOZAVOL_BITS, AC::ATTR_NAME_SSD_CACHING_ALGO1_VAVEDOZAVOL_BITS,
            AC::ATTR_NAME_SSD_CACHING_ALGO2_VAVEDOZAVOL_BITS, AC::ATTR_NAME_SSD_CACHING_ALGO3_VAVEDOZAVOL_BITS}},
    {6, 1, {AC::ATTR_NAME_SSD_CACHING_ALGO0_MAXDATAVOL_BITS, AC::ATTR_NAME_SSD_CACHING_ALGO1_MAXDATAVOL_BITS,
            AC::ATTR_NAME_SSD_CACHING_ALGO2_MAXDATAVOL_BITS, AC::ATTR_NAME_SSD_CACHING_ALGO3_MAXDATAVOL_BITS}},
};

// Strip and stripe sizes (KiB) of cache volumes when page 1/2 reports none.
constexpr std::uint32_t DEFAULT_MAX_STRIP_KB = 64;
constexpr std::uint32_t DEFAULT_MIN_STRIP_KB = 8;
constexpr std::uint32_t DEFAULT_MAX_STRIPE_KB = 64;
constexpr std::uint32_t DEFAULT_MIN_STRIPE_KB = 64;

// Memory sizes and algorithm records of the cache memory information, read
// against a result of its own: a failed read publishes none.
void publishCacheRamInfo(Schema::ArrayController& controller)
{
    SenseControllerCacheRamInfo command;
    Core::OperationReturn result;
    DeviceCommandReturn::executeCommand(command, controller, result);
    // Nothing has been published at this point, so a failed read or a missing buffer leaves the
    // memory and algorithm attributes as they were.
    if (!result || command.buffer().get() == nullptr) {
        return;
    }
    unsigned char const* const info = command.buffer().get()->bytes;
    auto const read = [info](std::size_t offset, std::size_t width) { return ReadLittleEndianBytes(info + offset, width); };
    publishAlways(controller, AC::ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE,
                  number(static_cast<std::uint32_t>(read(RAM_INFO_MEMORY_AVAILABLE, 4))));
    publishAlways(controller, AC::ATTR_NAME_SSD_CACHING_MEMORY_USED,
                  number(static_cast<std::uint32_t>(read(RAM_INFO_MEMORY_USED, 4))));
    std::size_t const validLength = static_cast<std::size_t>(read(0, 2));
    // The comparison comes first because the subtraction is unsigned and would wrap to a huge
    // count for a length below 9. Division drops an incomplete last record: a length of 23 gives
    // (23 - 9) / 7 = 2 records, and 22 gives 1.
    std::size_t const records =
        validLength < RAM_INFO_BEFORE_RECORDS ? 0 : (validLength - RAM_INFO_BEFORE_RECORDS) / RAM_INFO_RECORD_SIZE;
    // The length comes from the controller and may claim more records than there are names, so the
    // second condition keeps names[record] within its array.
    for (std::size_t record = 0; record < records && record < RAM_INFO_RECORDS; ++record) {
        // Record 0 starts at byte 11, record 1 at 18 and record 3 at 32.
        std::size_t const base = RAM_INFO_FIRST_RECORD + record * RAM_INFO_RECORD_SIZE;
        for (AlgorithmMember const& member : ALGORITHM_MEMBERS) {
            std::uint64_t const value = read(base + member.offset, member.width);
            publishAlways(controller, member.names[record],
                          member.width == 2 ? number(static_cast<std::uint16_t>(value))
                                            : number(static_cast<std::uint8_t>(value)));
        }
    }
}

} // namespace

// With feature pages the flags come from pages 1/1 and 1/3. Otherwise the identify flag word
// supplies split cache and its read allocation error, while backup status and read/write override
// have no source there and are published as false.
void ReadArrayControllerInfo::publishCacheInfo(Schema::ArrayController& controller,
                                               Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                               Common::copy_ptr<_SENSE_FEATURE> const& features,
                                               bool senseFeatureSupported)
{
    bool const velaArrayMode = controller.isVelaArrayMode();
    bool splitCache = false;
    bool readAllocationError = false;
    bool backupStatus = false;
    bool readWriteOverride = false;
    if (senseFeatureSupported) {
        FeaturePage const cache(features, true, 1, 1);
        if (cache.filled()) {
            std::uint8_t const flags = cache.byte(4);
            splitCache = bit(flags, SPLIT_CACHE_BIT);
            // The error has a meaning only with a split cache. Flags of 0x03 report it, while
            // 0x01, the error bit without the split cache bit, does not.
            readAllocationError = splitCache && bit(flags, READ_ALLOCATION_ERROR_BIT);
            backupStatus = bit(flags, BACKUP_STATUS_BIT);
        }
        FeaturePage const ratio(features, true, 1, 3);
        readWriteOverride = ratio.filled() && bit(ratio.byte(4), 0);
    } else if (isEvenMoreControllerFlagsValid(identify)) {
        std::uint32_t const flags = structureOf(identify).dwEvenMoreControllerFlags;
        splitCache = bit(flags, SPLIT_CACHE_FLAG);
        readAllocationError = splitCache && bit(flags, READ_ALLOCATION_ERROR_FLAG);
    }

    // Published only when true. Without the error the attribute is not written at all, so readers
    // must take its absence as no error.
    if (readAllocationError) {
        publishFlag(controller, AC::ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR, true);
    }
    if (velaArrayMode) {
        publishFlag(controller, AC::ATTR_NAME_HAS_SPLITCACHE, splitCache);
    }
    publishFlag(controller, AC::ATTR_NAME_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_SUPPORTED, backupStatus);
    publishFlag(controller, AC::ATTR_NAME_CACHE_READ_WRITE_OVERRIDE_SUPPORTED, readWriteOverride);
}

// Fills the local variables from page 1/2 or from the identify data, then publishes them in one
// common part. Outside Vela array mode it returns before publishing anything, the support flag
// included.
void ReadArrayControllerInfo::publishLUCacheSupport(Schema::ArrayController& controller,
                                                    Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                    Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                    bool senseFeatureSupported)
{
    if (!controller.isVelaArrayMode()) {
        return;
    }
    bool supported = false;
    bool levels[CACHING_LEVEL_COUNT] = {};
    std::uint8_t version = 0;
    bool configurableLine = false;
    // Unless the page says that the line size is configurable, 64 KB is the one size offered.
    bool lineSizes[3] = {true, false, false};
    bool sizesReported = false;
    std::uint32_t maxStrip = 0, minStrip = 0, maxStripe = 0, minStripe = 0;

    if (senseFeatureSupported) {
        FeaturePage const page(features, true, 1, 2);
        std::uint8_t const flags = page.byte(4);
        // The other fields of the page are taken over only when this holds, so an unsupported
        // feature keeps the initial values.
        supported = page.filled() && bit(flags, SSD_CACHING_BIT);
        if (supported) {
            for (std::size_t level = 0; level < CACHING_LEVEL_COUNT; ++level) {
                levels[level] = bit(flags, CACHING_LEVELS[level].bit);
            }
            version = page.member(6);
            if (page.length() > 15) {
                sizesReported = true;
                maxStrip = page.value(7, 4);
                minStrip = page.value(11, 4);
                maxStripe = page.value(15, 4);
                minStripe = page.value(19, 4);
            }
            if (bit(flags, CONFIGURABLE_LINE_BIT)) {
                configurableLine = true;
                std::uint8_t const sizes = page.byte(23);
                // The reported bits replace the 64 KB default too: a byte of 0x06 turns 64 KB off
                // and turns 128 KB and 256 KB on.
                for (unsigned size = 0; size < 3; ++size) {
                    lineSizes[size] = bit(sizes, size);
                }
            }
        }
    } else {
        _IDENTIFY_CONTROLLER const id = structureOf(identify);
        std::uint8_t const flags = id.pbFeaturesSupported[IDENTIFY_SSD_CACHING_FLAGS];
        supported = bit(flags, IDENTIFY_SSD_CACHING_BIT);
        if (supported) {
            version = id.pbFeaturesSupported[IDENTIFY_SSD_CACHING_VERSION];
            for (std::size_t level = 0; level < CACHING_LEVEL_COUNT; ++level) {
                // With identify data the level bits count from version 2 on. At version 0 or 1
                // each level is published as false even if its bit is set. The page path has no
                // such condition.
                levels[level] = version > 1 && bit(flags, CACHING_LEVELS[level].bit);
            }
        }
    }

    // Both the controller and the static m_VelaCacheSupport must allow caching.
    bool const caching = supported && Interface::StorageMod::GlobalCapabilityMaskClass::m_VelaCacheSupport;
    publishFlag(controller, AC::ATTR_NAME_SSD_CACHING_SUPPORTED, caching);
    // From here on the attributes describe a feature that exists. Without caching just the support
    // flag is written and no cache memory command is sent to the controller.
    if (!caching) {
        return;
    }
    publishAlways(controller, AC::ATTR_NAME_SSD_CACHING_VERSION, number(version));
    for (std::size_t level = 0; level < CACHING_LEVEL_COUNT; ++level) {
        publishFlag(controller, CACHING_LEVELS[level].name, levels[level]);
    }
    // Both 4K flags are fixed at false; neither the page nor the identify data is consulted for
    // them.
    publishFlag(controller, AC::ATTR_NAME_SSD_CACHING_4K_DATA_VOLS_SUPPORTED, false);
    publishFlag(controller, AC::ATTR_NAME_SSD_CACHING_4K_CACHE_VOLS_SUPPORTED, false);

    // Sends a command of its own. It returns nothing, so the sizes and line flags below are
    // published whether or not that read succeeds.
    publishCacheRamInfo(controller);

    // Sizes are unsigned 32-bit numbers whether reported or not.
    if (!sizesReported) {
        // The four defaults are used as a set, so reported and default sizes are not mixed.
        maxStrip = DEFAULT_MAX_STRIP_KB;
        minStrip = DEFAULT_MIN_STRIP_KB;
        maxStripe = DEFAULT_MAX_STRIPE_KB;
        minStripe = DEFAULT_MIN_STRIPE_KB;
    }
    publishAlways(controller, AC::ATTR_NAME_SSD_CACHING_MAX_STRIP_SIZE_KB, number(maxStrip));
    publishAlways(controller, AC::ATTR_NAME_SSD_CACHING_MIN_STRIP_SIZE_KB, number(minStrip));
    // The stripe limits are left out in one case: the page reported sizes and the cache line is
    // configurable. With default sizes they are published even then.
    if (!sizesReported || !configurableLine) {
        publishAlways(controller, AC::ATTR_NAME_SSD_CACHING_MAX_STRIPE_SIZE_KB, number(maxStripe));
        publishAlways(controller, AC::ATTR_NAME_SSD_CACHING_MIN_STRIPE_SIZE_KB, number(minStripe));
    }

    publishFlag(controller, AC::ATTR_NAME_SSD_CACHING_CONFIG_CACHE_LINE_SUPPORTED, configurableLine);
    for (unsigned size = 0; size < 3; ++size) {
        publishFlag(controller, CACHE_LINE_SIZES[size], lineSizes[size]);
    }
}

} // namespace Operations
