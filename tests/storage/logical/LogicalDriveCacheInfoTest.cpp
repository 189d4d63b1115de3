// The logical drive information read: array accelerator, SSD caching
// pairings, cache state and statistics.

#include "LogicalDriveInfoBench.h"

namespace StorageTest {
namespace LogicalDriveCacheInfoTest {

namespace {

using LogicalDriveCacheInfo = LogicalDriveInfoBench;

// A cache status whose 32-bit disabled map holds `map`.
Image cacheStatus(std::uint32_t map = 0, std::uint8_t disableFlag = 0)
{
    // Bytes not set here stay zero, including the length at offset 24, so the read uses the 32-bit
    // map unless a case raises that length: 9 is still too short, 10 switches to the extended map.
    // A set bit means disabled. Bit 0 belongs to drive 0, so map 0x1 turns its accelerator off
    // while 0x2 leaves it on.
    return Image(CACHE_PAGE_SIZE).put(0, map, 4).put(8, disableFlag);
}

// A configuration with SSD caching bits, the other unit and its settings.
Image cachingConfig(std::uint8_t bits, std::uint16_t other = 7, std::uint32_t fixedLength = 300)
{
    // The default length of 300 keeps the caching byte at offset 268 in force; the pairing test
    // shows that 268 is too short for it and 269 is enough. The 129 at offset 275 is published as
    // a cache line size of 64 KB, which is 129 / 2 in whole numbers.
    return Image(CONFIG_SIZE).put(264, fixedLength, 4).put(268, bits).put(271, other, 2).put(273, 3).put(274, 3)
        .put(275, 129, 4);
}

// Statistics: state, dirty and starting dirty lines.
Image statistics(std::uint8_t state, std::uint32_t dirty = 0, std::uint32_t starting = 0)
{
    // State 1 is published as good and 16 as destroyed. The starting count defaults to 0, which
    // leaves the flush progress without a base, so a test that wants a progress must pass both
    // counts.
    return Image(CACHE_PAGE_SIZE).put(3, state).put(4, dirty, 4).put(108, starting, 4);
}

// One controller and one drive serve all cases, so each pass has to undo what the pass before set
// on them. The configuration answer stays zero-filled until the end, which keeps SSD caching and
// I/O bypass out of the expected accelerator.
TEST_F(LogicalDriveCacheInfo, ArrayAccelerator)
{
    // "" accelerator: not known (removed).
    struct Case {
        char const* what;
        // The last case sets bit 0 of byte 511, the final byte of the 512-byte page, and still
        // expects enabled: a map placed there runs past the answer and is not used.
        Image status;
        bool permanentlyDisabled;
        bool fails;
        char const* accelerator;
        char const* controllerStatus = nullptr;  // the controller's cache status, when not none
    } const cases[] = {
        {"enabled", cacheStatus(0x2), false, false, LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED},
        {"bit 0 of the map", cacheStatus(0x1), false, false, LD::ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED},
        {"disable flag", cacheStatus(0, 1), false, false, LD::ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED},
        {"permanently disabled cache", cacheStatus(), true, false, LD::ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED},
        {"failed read: not known", cacheStatus(), false, true, ""},
        {"the controller's cache status unread: not known", cacheStatus(0x2), false, false, "",
         AC::ATTR_VALUE_CACHE_STATUS_UNKNOWN},
        {"fixed length 9: the 32-bit map", cacheStatus(0x1).put(24, 9, 4).put(9, 100, 2).put(20, 8, 2),
         false, false, LD::ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED},
        {"fixed length 10: the extended map", cacheStatus(0x1).put(24, 10, 4).put(9, 100, 2).put(20, 8, 2),
         false, false, LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED},
        {"extended map bit 0", cacheStatus().put(24, 10, 4).put(9, 100, 2).put(20, 8, 2).put(100, 1),
         false, false, LD::ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED},
        {"extended map past the answer", cacheStatus().put(24, 10, 4).put(9, 511, 2).put(20, 64, 2).put(511, 1),
         false, false, LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared first because a status put by one case would decide the next: permanently
        // disabled outweighs an empty map, and an unknown status suppresses both accelerator
        // attributes.
        controller->Clear(AC::ATTR_NAME_CACHE_STATUS);
        if (c.permanentlyDisabled) {
            put(controller, AC::ATTR_NAME_CACHE_STATUS, AC::ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED);
        }
        if (c.controllerStatus != nullptr) {
            put(controller, AC::ATTR_NAME_CACHE_STATUS, c.controllerStatus);
        }
        // Withdrawn in each pass so that the failed read stays confined to its own case.
        bmic->ClearFailure(key(0xC1));
        if (c.fails) {
            bmic->FailAnswer(key(0xC1));
        }
        answerCacheStatus(c.status);
        EXPECT_TRUE(topDown());
        // The failed read comes right after a case that published disabled, so the empty text also
        // shows that the old value is removed and not merely left unrefreshed.
        EXPECT_EQ(value(LD::ATTR_NAME_ARRAY_ACCELERATOR), c.accelerator);
        std::string const accelerator = c.accelerator;
        // The second attribute follows the first: enabled gives the controller cache, disabled
        // gives all disabled, and not known leaves it out as well.
        EXPECT_EQ(value(LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR),
                  accelerator.empty()                                   ? ""
                  : accelerator == LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED ? LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE
                                                                        : LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_ALL_DISABLED);
    }

    // A drive number beyond the 32-bit map counts as enabled; I/O bypass
    // names the accelerator of a drive whose cache is off.
    DevicePtr const far = drive(arrayDevice, 40, 0);
    // The map has bits for drives 0 to 31 only, so drive 40 is enabled even with all of them set.
    // The same answer serves drive 0 further down, where bit 0 switches its cache off and so lets
    // I/O bypass show.
    answerCacheStatus(cacheStatus(0xFFFFFFFFu));
    EXPECT_TRUE(topDown(far));
    EXPECT_EQ(far->getValueFor(LD::ATTR_NAME_ARRAY_ACCELERATOR), LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED);
    answerConfig(Image(CONFIG_SIZE).put(26, 0x08));
    EXPECT_TRUE(topDown());
    EXPECT_EQ(value(LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR), LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS);
}

// The controller has no SSD caching attribute here, so the pairing must come from the
// configuration alone. Bit 0x02 by itself makes the drive the primary LUN, 0x03 makes it the cache
// LUN, and 0x04 publishes no association at all.
TEST_F(LogicalDriveCacheInfo, PairingsWithoutSsdCachingSupport)
{
    struct Case {
        char const* what;
        Image config;
        // Null means that the attribute is not published, which differs from a published NONE.
        char const* association;
        char const* accelerator;
    } const cases[] = {
        {"fixed length 268", cachingConfig(0x02, 7, 268), LD::ATTR_VALUE_CACHING_ASSOCIATION_NONE,
         LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE},
        {"no caching bits", cachingConfig(0x00, 7, 269), LD::ATTR_VALUE_CACHING_ASSOCIATION_NONE,
         LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE},
        {"primary LUN", cachingConfig(0x02, 7, 269), LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN,
         LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE},
        {"cache LUN (both bits)", cachingConfig(0x03, 7, 269), LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN,
         LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE},
        {"other bits only", cachingConfig(0x04, 7, 269), nullptr, LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        answerConfig(c.config);
        EXPECT_TRUE(topDown());
        EXPECT_EQ(value(LD::ATTR_NAME_CACHING_ASSOCIATION), c.association ? c.association : "");
        EXPECT_EQ(value(LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR), c.accelerator);
        // The key is page 1 of unit 0 with CDB byte 1 set to 1, the one answerCachePage(1, 0, ...)
        // would fill.
        EXPECT_EQ(bmic->Count({0xC1, 1u << 16, 1}), 0u);  // no statistics without SSD caching
        // The std::string makes this a comparison of texts; two plain character pointers would be
        // compared by address.
        if (c.association && c.association == std::string(LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN)) {
            EXPECT_EQ(value(LD::ATTR_NAME_PRIMARY_LUN), "7");
            EXPECT_EQ(value(LD::ATTR_NAME_CACHE_LUN), "0");
            EXPECT_EQ(value(LD::ATTR_NAME_CACHE_WRITE_POLICY), LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK);
        }
    }
    // The last read published no pairing: nothing of the earlier one stays.
    EXPECT_FALSE(has(LD::ATTR_NAME_PRIMARY_LUN));
    EXPECT_FALSE(has(LD::ATTR_NAME_CACHE_WRITE_POLICY));
}

TEST_F(LogicalDriveCacheInfo, SsdCachingStatisticsAndSettings)
{
    // Needed before the first read, since this attribute is what makes the read fetch the
    // statistics and settings pages.
    put(controller, AC::ATTR_NAME_SSD_CACHING_SUPPORTED, AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE);

    // Both bits: the cache-LUN pairing; settings of the other unit.
    answerConfig(cachingConfig(0x03, 7));
    // Statistics are asked for under the drive's own number 0, settings under the number of the
    // other unit, 7. Swapping the two would leave the read with zero-filled pages.
    answerCachePage(1, 0, statistics(1, 50, 200));
    answerCachePage(0, 7, Image(CACHE_PAGE_SIZE).put(13, 2).put(14, 4));
    EXPECT_TRUE(topDown());
    EXPECT_EQ(value(LD::ATTR_NAME_CACHING_ASSOCIATION), LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN);
    EXPECT_EQ(value(LD::ATTR_NAME_LU_CACHE_STATE), LD::ATTR_VALUE_LU_CACHE_STATE_GOOD);
    EXPECT_EQ(value(LD::ATTR_NAME_DIRTY_CACHE_LINES), "50");
    EXPECT_EQ(value(LD::ATTR_NAME_STARTING_DIRTY_CACHE_LINES), "200");
    // A fraction and not a percentage, in spite of the name: (200 - 50) / 200 = 0.75.
    EXPECT_EQ(value(LD::ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT), "0.750000");
    EXPECT_EQ(value(LD::ATTR_NAME_CACHE_WRITE_POLICY_STATUS), LD::ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_CACHE_LUN_DEGRADED);
    EXPECT_EQ(value(LD::ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED),
              LD::ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITETHROUGH);
    EXPECT_EQ(value(LD::ATTR_NAME_CACHE_WRITE_POLICY), LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK);
    EXPECT_EQ(value(LD::ATTR_NAME_CACHE_ALGORITHM), LD::ATTR_VALUE_CACHE_ALGORITHM_REGIONAL);
    EXPECT_EQ(value(LD::ATTR_NAME_SSD_CACHING_CACHE_LINE_SIZE_KB), "64");
    EXPECT_EQ(value(LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR), LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE);
    // Page 0 of unit 7, fetched exactly once in the read.
    EXPECT_EQ(bmic->Count({0xC1, 7, 1}), 1u);

    // More dirty lines than at the start: the flush progress stays at 0;
    // no starting count: neither attribute.
    answerCachePage(1, 0, statistics(1, 200, 50));
    EXPECT_TRUE(topDown());
    // 50 - 200 would be negative, or wrap in unsigned arithmetic, so the result is held at 0.
    EXPECT_EQ(value(LD::ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT), "0.000000");
    answerCachePage(1, 0, statistics(1, 200, 0));
    EXPECT_TRUE(topDown());
    // Both attributes were present after the previous read, so this also checks their removal.
    EXPECT_FALSE(has(LD::ATTR_NAME_STARTING_DIRTY_CACHE_LINES));
    EXPECT_FALSE(has(LD::ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT));

    // A primary LUN: settings of the cache LUN (the other unit), SSD cache accelerator.
    answerConfig(cachingConfig(0x02, 9));
    // Byte 13 gives the policy status and byte 14 the requested policy. Byte 14 stays 0 here,
    // which is the source of the WRITEBACK request still seen after the version 1 read below.
    answerCachePage(0, 9, Image(CACHE_PAGE_SIZE).put(13, 3));
    EXPECT_TRUE(topDown());
    EXPECT_EQ(value(LD::ATTR_NAME_CACHING_ASSOCIATION), LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);
    EXPECT_EQ(value(LD::ATTR_NAME_CACHE_LUN), "9");
    EXPECT_EQ(value(LD::ATTR_NAME_CACHE_WRITE_POLICY_STATUS), LD::ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_OK);
    EXPECT_EQ(value(LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR), LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE);

    // Version 1 controllers: no write policy status or request (earlier ones stay).
    put(controller, AC::ATTR_NAME_SSD_CACHING_VERSION, "1");
    // The bytes differ from the page before (3 and 0), yet the two attributes must keep their
    // values.
    answerCachePage(0, 9, Image(CACHE_PAGE_SIZE).put(13, 1).put(14, 1));
    EXPECT_TRUE(topDown());
    EXPECT_EQ(value(LD::ATTR_NAME_CACHE_WRITE_POLICY_STATUS), LD::ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_OK);
    EXPECT_EQ(value(LD::ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED), LD::ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITEBACK);
}

// State 16 dissolves the pairing, but what is published depends on the drive's role: bit 0x01
// reports the destroyed state, bit 0x02 reports association NONE, and both bits together report
// both.
TEST_F(LogicalDriveCacheInfo, DestroyedCacheStates)
{
    put(controller, AC::ATTR_NAME_SSD_CACHING_SUPPORTED, AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE);
    struct Case {
        char const* what;
        std::uint8_t bits;
        char const* state;
        char const* association;
    } const cases[] = {
        {"primary LUN", 0x02, nullptr, LD::ATTR_VALUE_CACHING_ASSOCIATION_NONE},
        {"cache LUN", 0x01, LD::ATTR_VALUE_LU_CACHE_STATE_DESTROYED, nullptr},
        {"both bits", 0x03, LD::ATTR_VALUE_LU_CACHE_STATE_DESTROYED, LD::ATTR_VALUE_CACHING_ASSOCIATION_NONE},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        answerConfig(cachingConfig(c.bits));
        answerCachePage(1, 0, statistics(16, 5, 10));
        EXPECT_TRUE(topDown());
        EXPECT_EQ(value(LD::ATTR_NAME_LU_CACHE_STATE), c.state ? c.state : "");
        EXPECT_EQ(value(LD::ATTR_NAME_CACHING_ASSOCIATION), c.association ? c.association : "");
        // With no pairing left the settings are not published, and even a drive marked as primary
        // LUN falls back to the controller cache.
        EXPECT_FALSE(has(LD::ATTR_NAME_CACHE_ALGORITHM));
        EXPECT_EQ(value(LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR), LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE);
    }

    // A failed statistics read skips the state and goes on with the pairing.
    bmic->FailAnswer({0xC1, 1u << 16, 1});
    // The same bits gave NONE with state 16; with the state unread the drive counts as a primary
    // LUN again.
    answerConfig(cachingConfig(0x02));
    EXPECT_TRUE(topDown());
    EXPECT_FALSE(has(LD::ATTR_NAME_LU_CACHE_STATE));
    EXPECT_EQ(value(LD::ATTR_NAME_CACHING_ASSOCIATION), LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);
}

} // namespace

}  // namespace LogicalDriveCacheInfoTest
} // namespace StorageTest
