// The feature-page publishers of the controller information read: each
// publisher's attributes from its pages (at their length edges), from the
// identify data without pages, in RAID and HBA mode and with the capability
// switches off. Every case seeds the publisher's attributes with an earlier
// value and compares the whole change set, so a missing removal or an extra
// publication fails.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <atomic>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "sim/controllers/SimulatedControllerDiagnostics.h"
#include "storage/controller/ControllerInfoSupport.h"
#include "storage/controller/FeaturePageCases.h"
#include "storage/operations/GlobalCapabilityMaskClass.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerAvailabilityVocabulary.h"
#include "storage/vocabulary/controller/ControllerCommandFeatureVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/controller/ControllerEncryptionVocabulary.h"
#include "storage/vocabulary/controller/ControllerFeatureVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace ControllerFeaturePagesTest {

namespace {

using namespace StorageTest;
using namespace StorageTest::FeaturePages;
namespace AC = Interface::StorageMod::ArrayController;
using Caps = Interface::StorageMod::GlobalCapabilityMaskClass;

// --- Cache pages ---------------------------------------------------------------

std::vector<std::string> const cacheNames = {
    AC::ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR, AC::ATTR_NAME_HAS_SPLITCACHE,
    AC::ATTR_NAME_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_SUPPORTED, AC::ATTR_NAME_CACHE_READ_WRITE_OVERRIDE_SUPPORTED};

// A row holds its name, the identify data, the feature buffer, whether the controller answers
// feature pages, the expected changes and an optional setup of the bench. The four attributes have
// three sources here: page 1/1 for the split cache, its read error and the backup status, page 1/3
// for the override, and the identify bits only when no pages are supported.
TEST(ControllerFeaturePages, CacheInfo)
{
    // The three flags that a controller in RAID mode has published in every case, true or false.
    // The read error is kept out, since it appears in a change set only when it is raised.
    auto const cache = [](bool split, bool backup, bool override) {
        return flags({{AC::ATTR_NAME_HAS_SPLITCACHE, split},
                      {AC::ATTR_NAME_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_SUPPORTED, backup},
                      {AC::ATTR_NAME_CACHE_READ_WRITE_OVERRIDE_SUPPORTED, override}});
    };
    // Added to a row only where the error must be published. A row without it demands that the
    // seeded earlier value stays as it was, for a name missing from the change set means
    // untouched, not false.
    Changes const readError = {{AC::ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR,
                                AC::ATTR_VALUE_SPLITCACHE_READ_ALLOCATION_ERROR_TRUE}};
    // Both bits lie in the word at offset 268, which counts only when the identify data mark their
    // extra flags as valid. The same two bits are repeated below without validFlags() to show that
    // they are then ignored.
    Identify const identifyBits = validFlags().bit(268, 13).bit(268, 26);
    // 13h sets bits 0, 1 and 4 of page 1/1, while 01h leaves just the error bit, which without a
    // split cache publishes nothing. A length of 0 keeps 13h in the buffer behind the declared
    // end, so a publisher that reads the body without looking at the length fails. An absent page
    // does not fall back to the identify bits either: once pages are supported, they alone decide.
    std::vector<Case> const cases = {
        {"1/1 with all bits", Identify(), page(1, 1, {0x13}), true, cache(true, true, false) + readError},
        {"1/1 error bit without split cache", Identify(), page(1, 1, {0x01}), true, cache(false, false, false)},
        {"1/1 empty, body set", Identify(), page(1, 1, {0x13}, 0), true, cache(false, false, false)},
        {"1/3 alone", Identify(), page(1, 3, {0x01}), true, cache(false, false, true)},
        {"pages absent, identify bits set", identifyBits, featureBuffer({}), true, cache(false, false, false)},
        {"identify bits", identifyBits, noFeatures(), false, cache(true, false, false) + readError},
        {"identify bits, flags not valid", Identify().bit(268, 13).bit(268, 26), noFeatures(), false,
         cache(false, false, false)},
        {"HBA mode: no split-cache flag", Identify(), page(1, 1, {0x13}), true,
         flags({{AC::ATTR_NAME_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_SUPPORTED, true},
                {AC::ATTR_NAME_CACHE_READ_WRITE_OVERRIDE_SUPPORTED, false}}) +
             readError,
         [](FeatureBench& bench) { bench.hbaMode(); }},
    };
    // The list of names is what gets seeded with an earlier value before a case runs, so an
    // attribute the publisher may remove or leave alone has to be in it for the difference to
    // show.
    runCases(&Operations::ReadArrayControllerInfo::publishCacheInfo, cacheNames, cases);
}

// Of the algorithm attributes only three types are seeded. The row with 37 valid bytes still
// expects algorithm(2) and the other fields of each record, so the compared change set also takes
// in attributes that are newly published and not in this list.
std::vector<std::string> const luCacheNames = {
    AC::ATTR_NAME_SSD_CACHING_SUPPORTED, AC::ATTR_NAME_SSD_CACHING_VERSION,
    AC::ATTR_NAME_SSD_CACHING_RAID1_RAID10_ENABLED, AC::ATTR_NAME_SSD_CACHING_RAID5_RAID50_ENABLED,
    AC::ATTR_NAME_SSD_CACHING_RAID6_RAID60_ENABLED, AC::ATTR_NAME_SSD_CACHING_RAID5_WRITEBACK_ENABLED,
    AC::ATTR_NAME_SSD_CACHING_4K_DATA_VOLS_SUPPORTED, AC::ATTR_NAME_SSD_CACHING_4K_CACHE_VOLS_SUPPORTED,
    AC::ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE, AC::ATTR_NAME_SSD_CACHING_MEMORY_USED,
    AC::ATTR_NAME_SSD_CACHING_ALGO0_TYPE, AC::ATTR_NAME_SSD_CACHING_ALGO1_TYPE, AC::ATTR_NAME_SSD_CACHING_ALGO3_TYPE,
    AC::ATTR_NAME_SSD_CACHING_MAX_STRIP_SIZE_KB, AC::ATTR_NAME_SSD_CACHING_MIN_STRIP_SIZE_KB,
    AC::ATTR_NAME_SSD_CACHING_MAX_STRIPE_SIZE_KB, AC::ATTR_NAME_SSD_CACHING_MIN_STRIPE_SIZE_KB,
    AC::ATTR_NAME_SSD_CACHING_CONFIG_CACHE_LINE_SUPPORTED, AC::ATTR_NAME_SSD_CACHING_64KB_CACHE_LINE_SUPPORTED,
    AC::ATTR_NAME_SSD_CACHING_128KB_CACHE_LINE_SUPPORTED, AC::ATTR_NAME_SSD_CACHING_256KB_CACHE_LINE_SUPPORTED};

// Page 1/2: SSD caching with RAID 1 and 6, version 3, strips 256..16 KiB,
// stripes 1024..64 KiB; `flags` and `length` as given.
Common::copy_ptr<_SENSE_FEATURE> luCachePage(std::uint8_t flagsByte, std::uint16_t length,
                                             std::uint8_t lineSizes = 0x06)
{
    // The body has its full 20 bytes whatever `length` says. The declared length alone moves the
    // edge, and the bytes behind it hold plausible sizes that would show up in the result if they
    // were read too early.
    std::vector<std::uint8_t> body(20, 0);
    body[0] = flagsByte;
    // The version sits at offset 2, so a page must declare at least 3 bytes to bring it: length 3
    // gives version 3, length 2 gives "0".
    body[2] = 3;
    // The four sizes follow one another without alignment at offsets 3, 7, 11 and 15, four bytes
    // each and low byte first, which puts the line sizes at offset 19.
    Sim::PutLE(body.data(), 3, 256, 4);
    Sim::PutLE(body.data(), 7, 16, 4);
    Sim::PutLE(body.data(), 11, 1024, 4);
    Sim::PutLE(body.data(), 15, 64, 4);
    // Bits 1 and 2 of the default 06h stand for 128 KiB and 256 KiB lines, as the row with flags
    // ABh and length 3 expects. The byte matters only when bit 7 of the flags says that lines are
    // configurable.
    body[19] = lineSizes;
    return page(1, 2, body, length);
}

// The cache memory answer: 1 MiB available, 4 KiB used, records of type
// 10 + k with a header of 300 + k bytes.
std::vector<std::uint8_t> cacheRam(std::uint16_t validLength)
{
    // The answer is always filled with four complete records, and validLength alone tells the
    // publisher how many of them count. A row can thus move the edge by one byte without building
    // another answer.
    std::vector<std::uint8_t> answer(512, 0);
    Sim::PutLE(answer.data(), 0, validLength, 2);
    // Used memory comes before available memory, and the two differ, so swapped offsets would swap
    // the published values and fail.
    Sim::PutLE(answer.data(), 3, 4096, 4);
    Sim::PutLE(answer.data(), 7, 1048576, 4);
    for (unsigned record = 0; record < 4; ++record) {
        // Records start at 11, 18, 25 and 32, and the last one ends before offset 39. With the
        // valid length counted from behind its own two bytes, the first record is complete at 16
        // (18 - 2) and the fourth at 37 (39 - 2), the very numbers the rows use.
        std::size_t const base = 11 + 7 * record;
        answer[base] = static_cast<std::uint8_t>(10 + record);
        answer[base + 1] = 64;
        // A header size of 300 or more does not fit in one byte (300 is 012Ch), so a publisher
        // that reads just the low byte gives 44 and fails.
        Sim::PutLE(answer.data(), base + 2, 300 + record, 2);
        answer[base + 4] = 2;
        answer[base + 5] = 30;
        answer[base + 6] = 40;
    }
    return answer;
}

// The changes that one record of cacheRam() must give, so the numbers here and there have to be
// edited together. Type and header size vary with the record, which catches a publisher that reads
// the same record twice or steps by the wrong size.
Changes algorithm(unsigned record)
{
    std::string const digit = std::to_string(record);
    // The attribute name is put together as text so that the digit can follow the record: record 2
    // gives ATTR_NAME_SSD_CACHING_ALGO2_TYPE with the value 12.
    std::string const stem = "ATTR_NAME_SSD_CACHING_ALGO" + digit;
    return {{stem + "_TYPE", std::to_string(10 + record)},
            {stem + "_BYTES_PER_CACHE_LINE", "64"},
            {stem + "_FIXED_HEADER_SIZE", std::to_string(300 + record)},
            {stem + "_DATAVOLS_PER_CACHEVOL", "2"},
            {stem + "_VAVEDOZAVOL_BITS", "30"},
            {stem + "_MAXDATAVOL_BITS", "40"}};
}

// Three inputs meet in this publisher: page 1/2 or the identify bytes 124 and 125, the cache
// memory command, and the capability switch. The expected sets are built from parts joined with +,
// where an entry on the right replaces one of the same name on the left; several rows start from
// `caching` and overwrite its version or RAID flags that way.
TEST(ControllerFeaturePages, SsdCaching)
{
    // What flags 2Bh (bits 0, 1, 3 and 5) and version 3 give. The flags expected false are listed
    // as well, for they must be published as false and not left at their earlier value.
    Changes const caching = flags({{AC::ATTR_NAME_SSD_CACHING_SUPPORTED, true},
                                   {AC::ATTR_NAME_SSD_CACHING_RAID1_RAID10_ENABLED, true},
                                   {AC::ATTR_NAME_SSD_CACHING_RAID5_RAID50_ENABLED, false},
                                   {AC::ATTR_NAME_SSD_CACHING_RAID6_RAID60_ENABLED, true},
                                   {AC::ATTR_NAME_SSD_CACHING_RAID5_WRITEBACK_ENABLED, false},
                                   {AC::ATTR_NAME_SSD_CACHING_4K_DATA_VOLS_SUPPORTED, false},
                                   {AC::ATTR_NAME_SSD_CACHING_4K_CACHE_VOLS_SUPPORTED, false}}) +
                            Changes{{AC::ATTR_NAME_SSD_CACHING_VERSION, "3"}};
    // Both values are published in bytes as the command gave them. They do not depend on the valid
    // length: rows with 0, 8 and 9 valid bytes expect them too, and only a failing read leaves
    // them out.
    Changes const memory = {{AC::ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE, "1048576"},
                            {AC::ATTR_NAME_SSD_CACHING_MEMORY_USED, "4096"}};
    // Used when the page declares fewer than 16 bytes and when the data come from identify. The
    // default smallest stripe equals the 64 KiB of luCachePage(), so it is the other three sizes
    // that tell a default from a value read.
    Changes const defaultSizes = {{AC::ATTR_NAME_SSD_CACHING_MAX_STRIP_SIZE_KB, "64"},
                                  {AC::ATTR_NAME_SSD_CACHING_MIN_STRIP_SIZE_KB, "8"},
                                  {AC::ATTR_NAME_SSD_CACHING_MAX_STRIPE_SIZE_KB, "64"},
                                  {AC::ATTR_NAME_SSD_CACHING_MIN_STRIPE_SIZE_KB, "64"}};
    // Kept apart from the stripes because the row with configurable lines and length 16 takes its
    // strips from the page but expects no stripe size to be touched.
    Changes const strips = {{AC::ATTR_NAME_SSD_CACHING_MAX_STRIP_SIZE_KB, "256"},
                            {AC::ATTR_NAME_SSD_CACHING_MIN_STRIP_SIZE_KB, "16"}};
    Changes const stripes = {{AC::ATTR_NAME_SSD_CACHING_MAX_STRIPE_SIZE_KB, "1024"},
                             {AC::ATTR_NAME_SSD_CACHING_MIN_STRIPE_SIZE_KB, "64"}};
    // With fixed lines the rows expect 64 KiB as the one supported size, whatever byte 19 holds.
    // With configurable lines the byte decides, and 0 there means that none of the three sizes is
    // reported.
    auto const lines = [](bool configurable, bool l64, bool l128, bool l256) {
        return flags({{AC::ATTR_NAME_SSD_CACHING_CONFIG_CACHE_LINE_SUPPORTED, configurable},
                      {AC::ATTR_NAME_SSD_CACHING_64KB_CACHE_LINE_SUPPORTED, l64},
                      {AC::ATTR_NAME_SSD_CACHING_128KB_CACHE_LINE_SUPPORTED, l128},
                      {AC::ATTR_NAME_SSD_CACHING_256KB_CACHE_LINE_SUPPORTED, l256}});
    };
    // The one change of a controller without SSD caching. Nothing else is in the set, so the
    // version, sizes and memory values seeded before must be neither removed nor rewritten.
    Changes const notSupported = flags({{AC::ATTR_NAME_SSD_CACHING_SUPPORTED, false}});
    // Makes the setup of a row. The inner lambda holds validLength by value because it runs long
    // after this call has returned, when a reference to the parameter would dangle.
    auto const answers = [](std::uint16_t validLength) {
        return [validLength](FeatureBench& bench) {
            bench.sim->SetAnswer(Sim::SENSE_CACHE_RAM_INFO_KEY, cacheRam(validLength));
        };
    };
    Changes const version2 = {{AC::ATTR_NAME_SSD_CACHING_VERSION, "2"}};
    // The rows work the edges in pairs: page lengths 15 and 16 for the sizes, 2 and 3 for the
    // version, 15 and 16 valid bytes for the first record. 0Fh lacks bit 5, which 2Bh and ABh
    // have, and counts as not supported. In the identify rows version 1 names no RAID level while
    // version 2 brings RAID 1, 5 and 6 with write-back, and both are believed without valid extra
    // flags.
    std::vector<Case> const cases = {
        {"length 16: sizes from the page", Identify(), luCachePage(0x2B, 16), true,
         caching + memory + algorithm(0) + strips + stripes + lines(false, true, false, false), answers(16)},
        {"length 15: default sizes; no record below 16", Identify(), luCachePage(0x2B, 15), true,
         caching + memory + defaultSizes + lines(false, true, false, false), answers(15)},
        {"length 2: version not reached; 9 valid bytes", Identify(), luCachePage(0x2B, 2), true,
         caching + Changes{{AC::ATTR_NAME_SSD_CACHING_VERSION, "0"}} + memory + defaultSizes +
             lines(false, true, false, false),
         answers(9)},
        {"configurable lines, no stripes; 37 valid bytes: four records", Identify(), luCachePage(0xAB, 16, 0), true,
         caching + memory + algorithm(0) + algorithm(1) + algorithm(2) + algorithm(3) + strips +
             lines(true, false, false, false),
         answers(37)},
        {"configurable lines read whatever the length", Identify(), luCachePage(0xAB, 3, 0x06), true,
         caching + memory + defaultSizes + lines(true, false, true, true), answers(8)},
        {"cache memory read failing", Identify(), luCachePage(0x2B, 3), true,
         caching + defaultSizes + lines(false, true, false, false),
         [](FeatureBench& bench) { bench.sim->FailAnswer(Sim::SENSE_CACHE_RAM_INFO_KEY); }},
        {"not supported", Identify(), luCachePage(0x0F, 16), true, notSupported},
        {"empty page", Identify(), luCachePage(0x2B, 0), true, notSupported},
        {"page absent, identify bits set", validFlags().set(124, 0x1F).set(125, 2), featureBuffer({}), true,
         notSupported},
        {"identify, version 1: no RAID level", Identify().set(124, 0x1F).set(125, 1), noFeatures(), false,
         caching + flags({{AC::ATTR_NAME_SSD_CACHING_RAID1_RAID10_ENABLED, false},
                          {AC::ATTR_NAME_SSD_CACHING_RAID6_RAID60_ENABLED, false}}) +
             Changes{{AC::ATTR_NAME_SSD_CACHING_VERSION, "1"}} + memory + defaultSizes +
             lines(false, true, false, false),
         answers(0)},
        {"identify, version 2", Identify().set(124, 0x1F).set(125, 2), noFeatures(), false,
         caching + version2 +
             flags({{AC::ATTR_NAME_SSD_CACHING_RAID5_RAID50_ENABLED, true},
                    {AC::ATTR_NAME_SSD_CACHING_RAID5_WRITEBACK_ENABLED, true}}) +
             memory + defaultSizes + lines(false, true, false, false),
         answers(0)},
        {"switch off", Identify(), luCachePage(0x2B, 16), true, notSupported,
         [](FeatureBench&) { Caps::m_VelaCacheSupport = false; }},
        {"HBA mode: nothing", Identify(), luCachePage(0x2B, 16), true, {},
         [](FeatureBench& bench) { bench.hbaMode(); }},
    };
    // The default answer with no valid record goes to every bench, and the setup of a row must
    // take effect after it, or the answer or failure chosen by the row would be overwritten. The
    // address of the switch is handed over because one row clears this process-wide flag, which
    // must not stay cleared for other cases.
    runCases(
        &Operations::ReadArrayControllerInfo::publishLUCacheSupport, luCacheNames, cases, &Caps::m_VelaCacheSupport,
        [](FeatureBench& bench) { bench.sim->SetAnswer(Sim::SENSE_CACHE_RAM_INFO_KEY, cacheRam(0)); },
        [](FeatureBench& bench, Case const& c) {
            // A version is expected in just those rows where caching is supported, so it serves as
            // the sign that the memory must be asked for. The command then goes out exactly once,
            // the failing read included, and not at all for an unsupported page, the cleared
            // switch or HBA mode.
            bool const reads = c.expected.count(AC::ATTR_NAME_SSD_CACHING_VERSION) != 0;
            EXPECT_EQ(bench.sim->Count(Sim::SENSE_CACHE_RAM_INFO_KEY), reads ? 1u : 0u);
        });
}

// --- RAID and software RAID pages -------------------------------------------------

std::vector<std::string> const raidNames = {
    AC::ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_SUPPORTED, AC::ATTR_NAME_ROAMING_SPARES_SUPPORTED,
    AC::ATTR_NAME_FIRMWARE_SUPPORTS_REORDER_COMMAND,       AC::ATTR_NAME_MPG_SUPPORTED,
    AC::ATTR_NAME_PARITY_RAID_SUPPORTED,                   AC::ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION_SUPPORTED,
    AC::ATTR_NAME_NWAY_MIRRORING_SUPPORTED,                AC::ATTR_NAME_SPLIT_MIRROR_SUPPORTED,
    AC::ATTR_NAME_ONLINE_SPLIT_MIRROR_SUPPORTED,           AC::ATTR_NAME_IS_VUR_SUPPORTED,
    AC::ATTR_NAME_INCONSISTENCY_REPAIR_POLICY_SUPPORTED,   AC::ATTR_NAME_RAID_50_SUPPORTED,
    AC::ATTR_NAME_RAID_60_SUPPORTED,                       AC::ATTR_NAME_4K_RAID_SUPPORTED,
    AC::ATTR_NAME_MIN_STRIP_SIZE_SUPPORTED,                AC::ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED};

// The 16 RAID flags, those named true.
Changes raid(std::vector<std::string> const& set)
{
    // Every one of the 16 names gets an entry, so raid({}) means that all are published as false.
    // That is a different demand from an empty change set, which would want the earlier values
    // kept.
    Changes changes;
    for (std::string const& name : raidNames) {
        changes[name] = flag(name, std::find(set.begin(), set.end(), name) != set.end());
    }
    return changes;
}

// The page is cut at three lengths over the same eight bytes, so each expected list contains the
// one before it. The identify rows then test the fallback, which draws on several bytes and words
// and on the software RAID attribute already published for the controller.
TEST(ControllerFeaturePages, RaidSupport)
{
    // Every bit read set: flags D3h, flags2 74h, spares 01h, levels 590h.
    std::vector<std::uint8_t> const all = {0xD3, 0x74, 0x01, 0x00, 0x90, 0x05, 0x00, 0x00};
    // The five flags that D3h (bits 0, 1, 4, 6 and 7) gives. At length 1 the other eleven must be
    // false even though the bytes that would set them follow directly behind.
    std::vector<std::string> const flagsByte = {
        AC::ATTR_NAME_MPG_SUPPORTED, AC::ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED,
        AC::ATTR_NAME_FIRMWARE_SUPPORTS_REORDER_COMMAND, AC::ATTR_NAME_SPLIT_MIRROR_SUPPORTED,
        AC::ATTR_NAME_ONLINE_SPLIT_MIRROR_SUPPORTED};
    // Starts from the first byte's flags and adds what the bytes up to offset 3 bring, which is
    // all a page of length 4 can tell. The mirroring, RAID 50 and 60 and VUR flags are left for
    // the bitmap at offset 4.
    std::vector<std::string> flagsToSpares = flagsByte;
    for (char const* name : {AC::ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_SUPPORTED, AC::ATTR_NAME_PARITY_RAID_SUPPORTED,
                             AC::ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION_SUPPORTED,
                             AC::ATTR_NAME_4K_RAID_SUPPORTED, AC::ATTR_NAME_MIN_STRIP_SIZE_SUPPORTED,
                             AC::ATTR_NAME_ROAMING_SPARES_SUPPORTED}) {
        flagsToSpares.push_back(name);
    }
    // HBA mode differs here from a page that says no: fifteen attributes are removed, not set to
    // false, and the clear-configuration flag is still published from the page.
    Changes allClearedButOne;
    for (std::string const& name : raidNames) {
        allClearedButOne[name] = ABSENT;
    }
    allClearedButOne[AC::ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED] =
        flag(AC::ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED, true);
    // Bit 0 of the word at 184 is set to keep parity RAID false, since the fallback reads that bit
    // inverted. Without it each VUR row would have to expect one more flag. Byte 117 is then the
    // only thing that varies.
    auto const vur = [](std::uint8_t support) { return validFlags().set(117, support).bit(184, 0); };
    std::vector<std::string> const vurFlags = {AC::ATTR_NAME_IS_VUR_SUPPORTED,
                                               AC::ATTR_NAME_INCONSISTENCY_REPAIR_POLICY_SUPPORTED};
    // Identify with every fallback bit set (parity RAID when bit 0 is clear).
    Identify const everyBit = validFlags()
                                  .set(117, 0xC5)
                                  .set(118, 0x40)
                                  .set(119, 0x14)
                                  .set(122, 0x40)
                                  .set(123, 0x01)
                                  .bit(184, 2)
                                  .bit(184, 4)
                                  .bit(268, 18)
                                  .bit(286, 2)
                                  .bit(286, 3)
                                  .bit(286, 24);
    // The identify data have no source for 4K RAID, so even with every fallback bit set this one
    // flag is expected false.
    std::vector<std::string> fromIdentify = raidNames;
    // The name must be in the list. std::find would otherwise return end(), and erasing end() is
    // undefined behaviour; the same holds for the two names taken out below.
    fromIdentify.erase(std::find(fromIdentify.begin(), fromIdentify.end(), AC::ATTR_NAME_4K_RAID_SUPPORTED));
    // On software RAID the two split-mirror flags are refused although their identify bits are
    // set. The copy is taken after 4K RAID was removed, so this list lacks three names in all.
    std::vector<std::string> softwareRaid = fromIdentify;
    for (char const* name : {AC::ATTR_NAME_SPLIT_MIRROR_SUPPORTED, AC::ATTR_NAME_ONLINE_SPLIT_MIRROR_SUPPORTED}) {
        softwareRaid.erase(std::find(softwareRaid.begin(), softwareRaid.end(), name));
    }
    // Length 4 stops right before the level bitmap and length 5 is enough to have it read. For
    // byte 117 the values C0h and C9h are accepted while their outer neighbours BFh and CAh are
    // not, which pins both ends of the range; C9h is tried in the row without valid flags, so the
    // VUR test does not depend on them. The software RAID row puts its attribute on the bench
    // first, as the publisher looks it up there.
    std::vector<Case> const cases = {
        {"length 1: the flags byte only", Identify(), page(2, 1, all, 1), true, raid(flagsByte)},
        {"length 4: no level bitmap", Identify(), page(2, 1, all, 4), true, raid(flagsToSpares)},
        {"length 5: the bitmap", Identify(), page(2, 1, all, 5), true, raid(raidNames)},
        {"page absent, identify bits set", everyBit, featureBuffer({}), true, raid({})},
        {"identify", everyBit, noFeatures(), false, raid(fromIdentify)},
        {"identify, software RAID", everyBit, noFeatures(), false, raid(softwareRaid),
         [](FeatureBench& bench) { bench.put(AC::ATTR_NAME_IS_SOFTWARE_RAID, AC::ATTR_VALUE_IS_SOFTWARE_RAID_TRUE); }},
        {"identify, flags not valid", Identify().set(117, 0xC9).bit(268, 18).bit(286, 24).bit(184, 0), noFeatures(),
         false, raid(vurFlags)},
        {"VUR C0h", vur(0xC0), noFeatures(), false, raid(vurFlags)},
        {"VUR BFh", vur(0xBF), noFeatures(), false, raid({})},
        {"VUR CAh", vur(0xCA), noFeatures(), false, raid({})},
        {"HBA mode keeps only the clear-configuration flag", Identify(), page(2, 1, all), true, allClearedButOne,
         [](FeatureBench& bench) { bench.hbaMode(); }},
    };
    runCases(&Operations::ReadArrayControllerInfo::publishRAIDSupport, raidNames, cases);
}

TEST(ControllerFeaturePages, SoftwareRaid)
{
    // No validFlags() here: the word at 184 is believed as it stands, unlike those at 268 and 286.
    Identify const identifyBit = Identify().bit(184, 26);
    auto const softwareRaid = [](bool set) { return flags({{AC::ATTR_NAME_IS_SOFTWARE_RAID, set}}); };
    // The empty page has both its own body byte and the identify bit set and must still give
    // false. HBA mode changes nothing for this attribute, which other publishers such as
    // publishRAIDSupport rely on.
    std::vector<Case> const cases = {
        {"page", Identify(), page(10, 1, {0x01}), true, softwareRaid(true)},
        {"empty page, identify bit set", identifyBit, page(10, 1, {0x01}, 0), true, softwareRaid(false)},
        {"identify", identifyBit, noFeatures(), false, softwareRaid(true)},
        {"HBA mode", Identify(), page(10, 1, {0x01}), true, softwareRaid(true),
         [](FeatureBench& bench) { bench.hbaMode(); }},
    };
    runCases(&Operations::ReadArrayControllerInfo::publishSoftwareRAIDInfo, {AC::ATTR_NAME_IS_SOFTWARE_RAID}, cases);
}

// --- Backup and connectivity pages ----------------------------------------------------

TEST(ControllerFeaturePages, Backup)
{
    // The bit is set without validFlags(), and the last row expects it to count all the same. The
    // second row has the same bit with pages supported, where it must be ignored even though page
    // 3/1 is missing.
    Identify const identifyBit = Identify().bit(184, 27);
    auto const backup = [](bool set) { return flags({{AC::ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE, set}}); };
    std::vector<Case> const cases = {
        {"page", Identify(), page(3, 1, {0x01}), true, backup(true)},
        {"page absent, identify bit set", identifyBit, featureBuffer({}), true, backup(false)},
        {"empty page", Identify(), page(3, 1, {0x01}, 0), true, backup(false)},
        {"identify, no validity test", identifyBit, noFeatures(), false, backup(true)},
    };
    runCases(&Operations::ReadArrayControllerInfo::publishControllerBackupInfo,
             {AC::ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE}, cases);
}

// Nine of these are flags; the default and the bitmap of the port rate limit hold values. All
// eleven are seeded, so a rate value published without rate limit support is caught as an unwanted
// change.
std::vector<std::string> const connectivityNames = {
    AC::ATTR_NAME_DUAL_DOMAIN_SUPPORTED,         AC::ATTR_NAME_DUAL_DOMAIN_ENABLED,
    AC::ATTR_NAME_MULTI_PATH_SUPPORTED,          AC::ATTR_NAME_ZONING_ENABLED,
    AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED, AC::ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED,
    AC::ATTR_NAME_LONG_BOX_CONNECTOR_NAME_SUPPORTED, AC::ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED,
    AC::ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_DEFAULT, AC::ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_BITMAP,
    AC::ATTR_NAME_BOOT_CONNECTOR_SUPPORTED};

// The nine connectivity flags, those named true.
Changes connectivity(std::vector<std::string> const& set)
{
    Changes changes;
    for (std::string const& name : connectivityNames) {
        // The two rate values have no true or false form and are published only together with rate
        // limit support. Leaving them out here demands that every row without that support keeps
        // their earlier values.
        if (name != AC::ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_DEFAULT &&
            name != AC::ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_BITMAP) {
            changes[name] = flag(name, std::find(set.begin(), set.end(), name) != set.end());
        }
    }
    return changes;
}

// Page 5/1 is read byte by byte: flags, more flags, the default rate and the rate bitmap. The last
// two bytes matter only when bit 1 of the second byte announces the rate limit, so most rows hold
// that bit fixed and vary one other thing.
TEST(ControllerFeaturePages, Connectivity)
{
    // 1Bh has four bits set and all six of these flags must follow from it, while the rows with
    // 00h expect all six false.
    std::vector<std::string> const firstByte = {
        AC::ATTR_NAME_DUAL_DOMAIN_SUPPORTED, AC::ATTR_NAME_DUAL_DOMAIN_ENABLED, AC::ATTR_NAME_MULTI_PATH_SUPPORTED,
        AC::ATTR_NAME_ZONING_ENABLED, AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED,
        AC::ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED};
    // The bitmap is published as a decimal number, so the 0Eh of the page becomes "14". Only the
    // text of the default varies between the rows that use this helper.
    auto const rate = [](std::string const& text) {
        return connectivity({AC::ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED}) +
               Changes{{AC::ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_DEFAULT, text},
                       {AC::ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_BITMAP, "14"}};
    };
    // The first row declares one byte, which hides 13h, 0Ah and 0Eh behind it. Unknown default
    // codes, 05h and 0Dh, give an empty text rather than a removal, and 00h has a text of its own.
    // 11h has the other two flags of the second byte without bit 1, so the rate bytes must stay
    // unread. In the identify rows byte 119 and the word at 184 count by themselves, the word at
    // 286 only with valid flags; neither the rate limit nor the boot connector comes from identify
    // data here.
    std::vector<Case> const cases = {
        {"length 1, flags 1Bh", Identify(), page(5, 1, {0x1B, 0x13, 0x0A, 0x0E}, 1), true, connectivity(firstByte)},
        {"default 6G, bitmap 0Eh", Identify(), page(5, 1, {0x00, 0x02, 0x0A, 0x0E}), true,
         rate(AC::ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_DEFAULT_6G)},
        {"default code 5: empty text", Identify(), page(5, 1, {0x00, 0x02, 0x05, 0x0E}), true, rate("")},
        {"default code 0Dh: empty text", Identify(), page(5, 1, {0x00, 0x02, 0x0D, 0x0E}), true, rate("")},
        {"default not set", Identify(), page(5, 1, {0x00, 0x02, 0x00, 0x0E}), true,
         rate(AC::ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_DEFAULT_NOT_SET)},
        {"second byte without the rate limit", Identify(), page(5, 1, {0x00, 0x11, 0x0A, 0x0E}, 2), true,
         connectivity({AC::ATTR_NAME_LONG_BOX_CONNECTOR_NAME_SUPPORTED, AC::ATTR_NAME_BOOT_CONNECTOR_SUPPORTED})},
        {"page absent, identify bits set", validFlags().set(119, 0xC0).bit(184, 17).bit(184, 19).bit(286, 15),
         featureBuffer({}), true, connectivity({})},
        {"identify byte 119 = 80h", Identify().set(119, 0x80), noFeatures(), false,
         connectivity({AC::ATTR_NAME_DUAL_DOMAIN_ENABLED})},
        {"identify", validFlags().set(119, 0x40).bit(184, 17).bit(184, 19).bit(286, 4).bit(286, 15).bit(286, 25),
         noFeatures(), false,
         connectivity({AC::ATTR_NAME_DUAL_DOMAIN_SUPPORTED, AC::ATTR_NAME_MULTI_PATH_SUPPORTED,
                       AC::ATTR_NAME_ZONING_ENABLED, AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED,
                       AC::ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED,
                       AC::ATTR_NAME_LONG_BOX_CONNECTOR_NAME_SUPPORTED})},
        {"identify, extra flags not valid", Identify().bit(286, 4).bit(286, 15).bit(286, 25), noFeatures(), false,
         connectivity({})},
    };
    runCases(&Operations::ReadArrayControllerInfo::publishControllerConnectivityInfo, connectivityNames, cases);
}

// --- Background pages ---------------------------------------------------------------------

std::vector<std::string> const backgroundFlags = {
    AC::ATTR_NAME_CONTROLLER_SANITIZE_SUPPORTED,    AC::ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED,
    AC::ATTR_NAME_MODIFY_REBUILD_MODE_SUPPORTED,    AC::ATTR_NAME_IS_ROLLBACK_SUPPORTED,
    AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED, AC::ATTR_NAME_ENHANCED_RPI_SUPPORTED,
    AC::ATTR_NAME_RAPID_REBUILD_SUPPORTED,          AC::ATTR_NAME_ALL_RAID_RPI_SUPPORTED,
    AC::ATTR_NAME_DRIVE_ERASE_SUPPORTED,            AC::ATTR_NAME_SURFACE_SCAN_DATE_TIME_COMPLETION_SUPPORTED,
    AC::ATTR_NAME_BMIC_SENSOR_SUPPORTED};
// Kept apart from the eleven flags because these are published only on some paths: from page 4/2
// as far as its length reaches, or with fixed connector values from identify. On the other paths
// the rows expect them untouched.
std::vector<std::string> const eraseNames = {
    AC::ATTR_NAME_DRIVE_ERASE_ON_RAID, AC::ATTR_NAME_DRIVE_ERASE_ON_HBA,  AC::ATTR_NAME_DRIVE_ERASE_ON_MIXED,
    AC::ATTR_NAME_SANITIZE_ON_RAID,    AC::ATTR_NAME_SANITIZE_ON_HBA,     AC::ATTR_NAME_SANITIZE_ON_MIXED,
    AC::ATTR_NAME_SANITIZE_LOCK_FREEZE_SUPPORTED, AC::ATTR_NAME_SANITIZE_LOCK_ANTIFREEZE_SUPPORTED};

// Joins both lists for seeding, 19 names in all, so a row that mentions none of the erase
// attributes still checks that they keep their earlier values.
std::vector<std::string> backgroundNames()
{
    std::vector<std::string> names = backgroundFlags;
    names.insert(names.end(), eraseNames.begin(), eraseNames.end());
    return names;
}

// The eleven background flags, those named true.
Changes background(std::vector<std::string> const& set)
{
    // The erase attributes are left out on purpose. A row must add its own expectation for them,
    // or it demands that nothing happens to them.
    Changes changes;
    for (std::string const& name : backgroundFlags) {
        changes[name] = flag(name, std::find(set.begin(), set.end(), name) != set.end());
    }
    return changes;
}

// Two pages work together here: 4/1 gives the background flags and 4/2 the details of erase and
// sanitize per connector mode. On top come a rule that depends on the OEM id, the sanitize switch
// and an HBA mode that publishes only part of the set.
TEST(ControllerFeaturePages, Background)
{
    // The OEM rule reads this attribute from the controller, so it has to be on the bench before
    // the publisher runs. The rule applies to this value and not to the one put by otherOem.
    auto const cisco = [](FeatureBench& bench) {
        bench.put(AC::ATTR_NAME_CONTROLLER_OEM_ID, AC::ATTR_VALUE_CONTROLLER_OEM_ID_CISCO);
    };
    auto const otherOem = [](FeatureBench& bench) {
        bench.put(AC::ATTR_NAME_CONTROLLER_OEM_ID, AC::ATTR_VALUE_CONTROLLER_OEM_ID_QUEVAR);
    };
    // Both flags follow from the 02h in the first byte of backgroundPage(), whatever the OEM and
    // for both lengths used.
    std::vector<std::string> const rpi = {AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED,
                                          AC::ATTR_NAME_ENHANCED_RPI_SUPPORTED};
    // At length 4 the last byte of the page itself tells about RPI on all RAID levels, and its 00h
    // means no. At length 3 that byte is out of reach and the OEM id stands in for it, which adds
    // this third flag for the one OEM.
    std::vector<std::string> rpiAllRaid = rpi;
    rpiAllRaid.push_back(AC::ATTR_NAME_ALL_RAID_RPI_SUPPORTED);
    auto const backgroundPage = [](std::uint16_t length) { return page(4, 1, {0x02, 0x00, 0x00, 0x00}, length); };
    // With identify data there is no word per connector mode, so the three drive erase values are
    // constants: yes for RAID, no for HBA and mixed. They are published even when the extra flags
    // are not valid, and the sanitize and lock attributes are left alone.
    Changes const fixedConnectors = flags({{AC::ATTR_NAME_DRIVE_ERASE_ON_RAID, true},
                                           {AC::ATTR_NAME_DRIVE_ERASE_ON_HBA, false},
                                           {AC::ATTR_NAME_DRIVE_ERASE_ON_MIXED, false}});
    // Page 4/1 is always complete and only the length of 4/2 varies. Its three bytes are drive
    // erase modes, sanitize modes and locks, one byte each, so lengths 0, 1 and 3 uncover them
    // step by step.
    auto const erase = [](std::uint16_t length) {
        return featureBuffer({{4, 1, {0x84, 0x02, 0x00, 0x02}}, {4, 2, {0x05, 0x06, 0x01}, length}});
    };
    std::vector<std::string> const eraseFlags = {AC::ATTR_NAME_CONTROLLER_SANITIZE_SUPPORTED,
                                                 AC::ATTR_NAME_DRIVE_ERASE_SUPPORTED,
                                                 AC::ATTR_NAME_BMIC_SENSOR_SUPPORTED,
                                                 AC::ATTR_NAME_SURFACE_SCAN_DATE_TIME_COMPLETION_SUPPORTED};
    // The two lock flags are published as false as soon as the byte at offset 2 is not reached,
    // also at length 0. The mode attributes behave differently: below their length they are not
    // published at all.
    Changes const noLocks = flags({{AC::ATTR_NAME_SANITIZE_LOCK_FREEZE_SUPPORTED, false},
                                   {AC::ATTR_NAME_SANITIZE_LOCK_ANTIFREEZE_SUPPORTED, false}});
    // 05h read as a mode mask: bit 0 is RAID, bit 1 HBA and bit 2 mixed, which gives true, false,
    // true. The sanitize byte 06h gives false, true, true by the same rule, and the different
    // masks catch a publisher that mixes up the two bytes.
    Changes const driveErase = flags({{AC::ATTR_NAME_DRIVE_ERASE_ON_RAID, true},
                                      {AC::ATTR_NAME_DRIVE_ERASE_ON_HBA, false},
                                      {AC::ATTR_NAME_DRIVE_ERASE_ON_MIXED, true}});
    Changes const sanitize = flags({{AC::ATTR_NAME_SANITIZE_ON_RAID, false},
                                    {AC::ATTR_NAME_SANITIZE_ON_HBA, true},
                                    {AC::ATTR_NAME_SANITIZE_ON_MIXED, true}});
    // Five bits for the five flags expected in the fixed connectors row. The row with absent pages
    // uses the same data and expects none of them.
    Identify const identifyBits = validFlags().bit(286, 11).bit(286, 17).bit(286, 18).bit(268, 16).set(118, 0x01);
    // Clearing the sanitize switch takes away the one sanitize flag and leaves drive erase and the
    // locks as they were. HBA mode publishes three of the eleven flags plus what page 4/2 gives,
    // and the other eight must keep their earlier values. Bits 286/6 and 268/16 without
    // validFlags() change nothing, so that row expects all eleven flags false.
    std::vector<Case> const cases = {
        {"OEM rule at length 4", Identify(), backgroundPage(4), true, background(rpi), cisco},
        {"OEM rule at length 3", Identify(), backgroundPage(3), true, background(rpiAllRaid), cisco},
        {"other OEM at length 3", Identify(), backgroundPage(3), true, background(rpi), otherOem},
        {"erase page, length 0", Identify(), erase(0), true, background(eraseFlags) + noLocks},
        {"erase page, length 1", Identify(), erase(1), true, background(eraseFlags) + driveErase + noLocks},
        {"erase page, length 3", Identify(), erase(3), true,
         background(eraseFlags) + driveErase + sanitize +
             flags({{AC::ATTR_NAME_SANITIZE_LOCK_FREEZE_SUPPORTED, true},
                    {AC::ATTR_NAME_SANITIZE_LOCK_ANTIFREEZE_SUPPORTED, true}})},
        {"sanitize switch off", Identify(), erase(0), true,
         background({AC::ATTR_NAME_DRIVE_ERASE_SUPPORTED, AC::ATTR_NAME_BMIC_SENSOR_SUPPORTED,
                     AC::ATTR_NAME_SURFACE_SCAN_DATE_TIME_COMPLETION_SUPPORTED}) +
             noLocks,
         [](FeatureBench&) { Caps::m_SanitizeSupport = false; }},
        {"pages absent, identify bits set", identifyBits, featureBuffer({}), true, background({})},
        {"identify: fixed connectors", identifyBits, noFeatures(), false,
         background({AC::ATTR_NAME_CONTROLLER_SANITIZE_SUPPORTED, AC::ATTR_NAME_BMIC_SENSOR_SUPPORTED,
                     AC::ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED, AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED,
                     AC::ATTR_NAME_DRIVE_ERASE_SUPPORTED}) +
             fixedConnectors},
        {"identify, flags not valid", Identify().bit(286, 6).bit(268, 16), noFeatures(), false,
         background({}) + fixedConnectors},
        {"HBA mode: the sensor flag and the erase page", Identify(), erase(0), true,
         flags({{AC::ATTR_NAME_BMIC_SENSOR_SUPPORTED, true},
                {AC::ATTR_NAME_CONTROLLER_SANITIZE_SUPPORTED, true},
                {AC::ATTR_NAME_DRIVE_ERASE_SUPPORTED, true}}) +
             noLocks,
         [](FeatureBench& bench) { bench.hbaMode(); }},
    };
    // The rows behind the one that clears the sanitize switch expect sanitize support again, so
    // the cleared value must not outlast its case. That is why the address of the switch goes
    // along.
    runCases(&Operations::ReadArrayControllerInfo::publishBackgroundInfo, backgroundNames(), cases,
             &Caps::m_SanitizeSupport);
}

// --- Drive page -----------------------------------------------------------------------------

std::vector<std::string> const driveNames = {
    AC::ATTR_NAME_NCQ_SUPPORTED,
    AC::ATTR_NAME_GASGAUGE_SUPPORTED,
    AC::ATTR_NAME_HBA_MODE_LED_SUPPORT,
    AC::ATTR_NAME_SED_INFO_SUPPORTED,
    AC::ATTR_NAME_SED_REFRESH_SECURITY_STATUS_SUPPORTED,
    AC::ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT,
    AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
    AC::ATTR_NAME_EXTENDED_DRIVE_DATA_SUPPORTED,
    AC::ATTR_NAME_DWC_UNCHANGED_SUPPORTED,
    AC::ATTR_NAME_BIT14_MISCFLAGS_ID_PHYS_DRIVE_SUPPORT,
    AC::ATTR_NAME_DRIVE_WRITE_CACHE_POLICY_SUPPORT,
    AC::ATTR_NAME_DRIVE_LONG_PRODUCT_ID_SUPPORT};

// The named drive flags, those in `set` true.
Changes drive(std::vector<std::string> const& names, std::vector<std::string> const& set)
{
    // Takes the list of names as an argument because the paths of this publisher touch different
    // subsets: all twelve with a page, eight from identify data and three when the page is
    // missing. Names outside the list are thereby expected to stay as they were.
    Changes changes;
    for (std::string const& name : names) {
        changes[name] = flag(name, std::find(set.begin(), set.end(), name) != set.end());
    }
    return changes;
}

// The drive page is read at lengths 0 to 3 over the same FFh bytes, so a flag that turns true one
// length too early points at a byte read behind the declared end.
TEST(ControllerFeaturePages, Drive)
{
    // One flag, drive and carrier authentication, depends on this OEM id besides its source bit.
    // Rows that leave the setup out show the same data without it.
    auto const quevar = [](FeatureBench& bench) {
        bench.put(AC::ATTR_NAME_CONTROLLER_OEM_ID, AC::ATTR_VALUE_CONTROLLER_OEM_ID_QUEVAR);
    };
    std::vector<std::uint8_t> const all = {0xFF, 0xFF, 0xFF};
    // Picks its names by position, so the order of driveNames matters: the miscellaneous-flags
    // bit, the write cache policy and the long product id have to remain the last three entries.
    std::vector<std::string> const lastThree(driveNames.end() - 3, driveNames.end());
    // The three flags of the first byte. From here each list copies the one before and adds the
    // flags that one more byte brings, which mirrors the growing page length.
    std::vector<std::string> const fromFlags1 = {AC::ATTR_NAME_NCQ_SUPPORTED, AC::ATTR_NAME_GASGAUGE_SUPPORTED,
                                                 AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED};
    std::vector<std::string> fromFlags2 = fromFlags1;
    for (char const* name : {AC::ATTR_NAME_HBA_MODE_LED_SUPPORT, AC::ATTR_NAME_SED_INFO_SUPPORTED,
                             AC::ATTR_NAME_SED_REFRESH_SECURITY_STATUS_SUPPORTED,
                             AC::ATTR_NAME_EXTENDED_DRIVE_DATA_SUPPORTED,
                             AC::ATTR_NAME_BIT14_MISCFLAGS_ID_PHYS_DRIVE_SUPPORT,
                             AC::ATTR_NAME_DRIVE_WRITE_CACHE_POLICY_SUPPORT,
                             AC::ATTR_NAME_DRIVE_LONG_PRODUCT_ID_SUPPORT}) {
        fromFlags2.push_back(name);
    }
    // The third byte brings eleven flags in total for another OEM. The twelfth, authentication, is
    // held back and is added only to the next list, for the OEM id set by the lambda above.
    std::vector<std::string> fromAll = fromFlags2;
    fromAll.push_back(AC::ATTR_NAME_DWC_UNCHANGED_SUPPORTED);
    std::vector<std::string> fromAllAuthenticated = fromAll;
    fromAllAuthenticated.push_back(AC::ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT);
    // The eight names the identify path publishes. Both SED attributes, the extended drive data
    // and the unchanged write cache flag have no fallback and must keep their earlier values
    // there.
    std::vector<std::string> const fallbackNames = {
        AC::ATTR_NAME_NCQ_SUPPORTED, AC::ATTR_NAME_GASGAUGE_SUPPORTED,
        AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED, AC::ATTR_NAME_HBA_MODE_LED_SUPPORT,
        AC::ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT, AC::ATTR_NAME_BIT14_MISCFLAGS_ID_PHYS_DRIVE_SUPPORT,
        AC::ATTR_NAME_DRIVE_WRITE_CACHE_POLICY_SUPPORT, AC::ATTR_NAME_DRIVE_LONG_PRODUCT_ID_SUPPORT};
    // Of these bits only the one in the word at 184 counts without valid extra flags, which is why
    // the NCQ flag alone stays true in the last row.
    Identify const identifyBits = validFlags().bit(184, 9).bit(268, 12).bit(268, 9).bit(268, 14).bit(286, 19);
    // A missing page is not the same as an empty one here: without the page three attributes turn
    // false and nine are left alone, while a page of length 0 turns all twelve false. In the
    // identify rows the last three names are expected false even with valid flags.
    std::vector<Case> const cases = {
        {"page absent: three attributes, the NCQ flag stays", identifyBits, featureBuffer({}), true,
         drive(lastThree, {})},
        {"length 0", Identify(), page(6, 1, all, 0), true, drive(driveNames, {}), quevar},
        {"length 1, FFh behind", Identify(), page(6, 1, all, 1), true, drive(driveNames, fromFlags1), quevar},
        {"length 2", Identify(), page(6, 1, all, 2), true, drive(driveNames, fromFlags2), quevar},
        {"length 3", Identify(), page(6, 1, all, 3), true, drive(driveNames, fromAllAuthenticated), quevar},
        {"length 3, another OEM", Identify(), page(6, 1, all, 3), true, drive(driveNames, fromAll)},
        {"identify", identifyBits, noFeatures(), false,
         drive(fallbackNames,
               {AC::ATTR_NAME_NCQ_SUPPORTED, AC::ATTR_NAME_GASGAUGE_SUPPORTED,
                AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED, AC::ATTR_NAME_HBA_MODE_LED_SUPPORT,
                AC::ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT}),
         quevar},
        {"identify, flags not valid", Identify().bit(184, 9).bit(268, 12).bit(268, 9).bit(268, 14).bit(286, 19),
         noFeatures(), false, drive(fallbackNames, {AC::ATTR_NAME_NCQ_SUPPORTED}), quevar},
    };
    runCases(&Operations::ReadArrayControllerInfo::publishPhysicalDriveInfo, driveNames, cases);
}

// --- I/O page -----------------------------------------------------------------------------

TEST(ControllerFeaturePages, IO)
{
    // The names go to runCases from a local list, since no other test needs them. In HBA mode the
    // expected set is empty, so all three must keep their seeded values.
    std::vector<std::string> const names = {AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED,
                                            AC::ATTR_NAME_IO_BYPASS_SUPPORTED,
                                            AC::ATTR_NAME_IO_ACCEL_ADVANCED_WRITES_SUPPORTED};
    auto const io = [](bool scheduler, bool bypass, bool writes) {
        return flags({{AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED, scheduler},
                      {AC::ATTR_NAME_IO_BYPASS_SUPPORTED, bypass},
                      {AC::ATTR_NAME_IO_ACCEL_ADVANCED_WRITES_SUPPORTED, writes}});
    };
    // Scheduler and I/O bypass have identify bits; advanced writes have none and are expected
    // false on that path. Both bits are in the word at 268 and need validFlags().
    Identify const identifyBits = validFlags().bit(268, 30).bit(268, 17);
    // The switch affects the identify path alone: with a page the bypass flag stays true, without
    // one it turns false while the scheduler flag is kept.
    auto const pathOff = [](FeatureBench&) { Caps::m_VelaPathSupport = false; };
    // 0Bh sets bits 0, 1 and 3, one for each flag. The empty page is combined with set identify
    // bits, so a fallback to them would turn two flags true and fail the row.
    std::vector<Case> const cases = {
        {"page", Identify(), page(8, 1, {0x0B}), true, io(true, true, true)},
        {"page, switch off", Identify(), page(8, 1, {0x0B}), true, io(true, true, true), pathOff},
        {"empty page", identifyBits, page(8, 1, {0x0B}, 0), true, io(false, false, false)},
        {"identify", identifyBits, noFeatures(), false, io(true, true, false)},
        {"identify, switch off", identifyBits, noFeatures(), false, io(true, false, false), pathOff},
        {"identify, flags not valid", Identify().bit(268, 30).bit(268, 17), noFeatures(), false,
         io(false, false, false)},
        {"HBA mode, page", Identify(), page(8, 1, {0x0B}), true, {}, [](FeatureBench& bench) { bench.hbaMode(); }},
        {"HBA mode, identify", identifyBits, noFeatures(), false, {}, [](FeatureBench& bench) { bench.hbaMode(); }},
    };
    // The switch is shared by the whole process and a row that clears it is followed by rows that
    // need it set, so it is passed along with the cases.
    runCases(&Operations::ReadArrayControllerInfo::publishControllerIOInfo, names, cases, &Caps::m_VelaPathSupport);
}

// --- Power page -------------------------------------------------------------------------------

std::vector<std::string> const powerNames = {
    AC::ATTR_NAME_POWER_MODE_SUPPORTED,           AC::ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED,
    AC::ATTR_NAME_POWER_MODE_LOW_SUPPORTED,       AC::ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED,
    AC::ATTR_NAME_POWER_CONSUMPTION,              AC::ATTR_NAME_POWER_MODE_CONFIGURED,
    AC::ATTR_NAME_POWER_MODE_OPERATIONAL,         AC::ATTR_NAME_POWER_MODE_DEFAULT,
    AC::ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE, AC::ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE,
    AC::ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE, AC::ATTR_NAME_POWER_MODE_WARNING_REBOOT,
    AC::ATTR_NAME_SURVIVAL_MODE_SUPPORTED,        AC::ATTR_NAME_SURVIVAL_MODE_CONFIGURABLE,
    AC::ATTR_NAME_SURVIVAL_MODE_ENABLED};

// What the controller answers to the power reads.
struct PowerAnswers {
    // Published as decimal text, "25". FFFFFFFFh is special: the row that answers it expects "0".
    std::uint32_t boardPower = 25;
    // Mode codes as the rows show them: 4 is performant, 2 low automated, 1 low. As the
    // operational mode 0 is published as invalid, and as the configured mode 3 leads to a removal.
    std::uint32_t operational = 4;
    std::uint32_t configured = 2;
    std::uint32_t warnings = 0;
    // Bit 1 set (the row that answers 2) turns survival mode on for a page with survival byte 03h.
    std::uint32_t thresholds = 0;
    // Used only when byte 2 of the page offers the get-default sub-command or when the pages went
    // unread. Differing from both other default codes, it shows which answer a published mode came
    // from.
    std::uint8_t defaultMode = 1;
};

// Power cases need more than the common Case: answers for three reads, a choice of reads that
// fail, the number of commands sent and the failures recorded. That is why this test has its own
// rows and loop instead of runCases.
struct PowerCase {
    char const* what;
    Identify identify;
    Common::copy_ptr<_SENSE_FEATURE> features;
    bool senseFeatureSupported;
    PowerAnswers answers;
    // Each key listed makes its read fail. The defaults in `answers` still apply to the other
    // reads, so a row can show that one failure does not spoil the values of the rest.
    std::vector<Sim::BmicKey> failing;
    Changes expected;
    unsigned sent;  // EDh and EEh reads
    // The controller's records of the reads that failed.
    std::vector<std::string> records = {};
};

// The support flags come from page 9/1 or identify byte 128, but the state comes from up to three
// reads: board power, power mode and default mode. The page also decides which of them are sent:
// none without a supported mode, two normally, and a third when the default can be asked for.
TEST(ControllerFeaturePages, PowerMode)
{
    // Without a length the page declares the size of its body. Byte 0 holds the modes (bit 0
    // performant, bit 1 low, bit 2 low automated), byte 1 the survival mode, and 08h in byte 2
    // offers the default sub-command.
    auto const power = [](std::vector<std::uint8_t> body, std::optional<std::uint16_t> length = std::nullopt) {
        return page(9, 1, std::move(body), length);
    };
    auto const modes = [](bool supported, bool performant, bool low, bool automated) {
        Changes changes = flags({{AC::ATTR_NAME_POWER_MODE_SUPPORTED, supported}});
        // With no mode supported, the publisher writes the one false flag and leaves the three
        // mode flags at their earlier values, so they must not appear in the set.
        if (supported) {
            changes = changes + flags({{AC::ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED, performant},
                                       {AC::ATTR_NAME_POWER_MODE_LOW_SUPPORTED, low},
                                       {AC::ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED, automated}});
        }
        return changes;
    };
    // Survival byte examples from the rows: 01h is supported only, 03h also configurable, 07h
    // enabled and no longer configurable, 06h not supported because bit 0 is clear. When
    // unsupported, the two detail flags are not touched.
    auto const survival = [](bool supported, bool configurable, bool enabled) {
        Changes changes = flags({{AC::ATTR_NAME_SURVIVAL_MODE_SUPPORTED, supported}});
        if (supported) {
            changes = changes + flags({{AC::ATTR_NAME_SURVIVAL_MODE_CONFIGURABLE, configurable},
                                       {AC::ATTR_NAME_SURVIVAL_MODE_ENABLED, enabled}});
        }
        return changes;
    };
    // Bits 1 and 2 of the warnings are temperature and changed mode (06h sets both), and bit 3 is
    // the changed drive, which 6Eh adds. The reboot text is worked out from the other bits and is
    // always published along with the three flags.
    auto const warnings = [](bool temperature, bool mode, bool drive, std::string const& reboot) {
        return flags({{AC::ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE, temperature},
                      {AC::ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE, mode},
                      {AC::ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE, drive}}) +
               Changes{{AC::ATTR_NAME_POWER_MODE_WARNING_REBOOT, reboot}};
    };
    // The argument order is configured, operational, default. ABSENT may be given for any of them
    // and then demands that the attribute is removed, not merely left out.
    auto const state = [](std::string const& configured, std::string const& operational, std::string const& byDefault) {
        return Changes{{AC::ATTR_NAME_POWER_MODE_CONFIGURED, configured},
                       {AC::ATTR_NAME_POWER_MODE_OPERATIONAL, operational},
                       {AC::ATTR_NAME_POWER_MODE_DEFAULT, byDefault}};
    };
    // Seven removals, for the case that no state is known. Consumption is not among them: it
    // belongs to a read of its own, and where no read is sent its earlier value is expected to
    // stay.
    Changes const noState = state(ABSENT, ABSENT, ABSENT) + Changes{{AC::ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE, ABSENT},
                                                                  {AC::ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE, ABSENT},
                                                                  {AC::ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE, ABSENT},
                                                                  {AC::ATTR_NAME_POWER_MODE_WARNING_REBOOT, ABSENT}};
    Changes const consumption = {{AC::ATTR_NAME_POWER_CONSUMPTION, "25"}};
    std::string const notRequired = AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED;
    Changes const quiet = warnings(false, false, false, notRequired);
    // The state that the default answers 2, 4 and 1 give. Where the default mode is not asked for,
    // a row adds the performant default on the right of + and so replaces the low one.
    Changes const usual = state(AC::ATTR_VALUE_POWER_MODE_LOW_AUTOMATED, AC::ATTR_VALUE_POWER_MODE_PERFORMANT,
                                AC::ATTR_VALUE_POWER_MODE_LOW);
    // Pages that went unread: no support flag known.
    Changes const supportUnknown = {{AC::ATTR_NAME_POWER_MODE_SUPPORTED, ABSENT},
                                    {AC::ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED, ABSENT},
                                    {AC::ATTR_NAME_POWER_MODE_LOW_SUPPORTED, ABSENT},
                                    {AC::ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED, ABSENT},
                                    {AC::ATTR_NAME_SURVIVAL_MODE_SUPPORTED, ABSENT},
                                    {AC::ATTR_NAME_SURVIVAL_MODE_CONFIGURABLE, ABSENT},
                                    {AC::ATTR_NAME_SURVIVAL_MODE_ENABLED, ABSENT}};
    // Starts from the default answers and lets the row change just the fields it is about, so the
    // values that matter stand out. The parameter is generic because every lambda passed in has a
    // type of its own.
    auto const answers = [](auto change) {
        PowerAnswers a;
        change(a);
        return a;
    };
    // The default mode has three outcomes. Without the sub-command it is performant, even if only
    // low is supported (identify 02h). With an unusable answer or a failed read, the supported
    // modes decide: low automated when all three are there, low when it is the only one. With
    // unread pages and a failed read it is removed. For the reboot, 30h asks for nothing, 31h for
    // a reboot, and 40h and 6Eh for a cold one. A failed board power read leaves the earlier
    // consumption, while a failed power mode read removes the whole state.
    std::vector<PowerCase> const cases = {
        {"all modes, get-default supported", Identify(), power({0x07, 0x03, 0x08}), true, {}, {},
         modes(true, true, true, true) + consumption + usual + quiet + survival(true, true, false), 3},
        {"survival byte 07h at length 2", Identify(), power({0x07, 0x07, 0x08}, 2), true, {}, {},
         modes(true, true, true, true) + consumption +
             state(AC::ATTR_VALUE_POWER_MODE_LOW_AUTOMATED, AC::ATTR_VALUE_POWER_MODE_PERFORMANT,
                   AC::ATTR_VALUE_POWER_MODE_PERFORMANT) +
             quiet + survival(true, false, true),
         2},
        {"survival byte 06h", Identify(), power({0x01, 0x06}), true, {}, {},
         modes(true, true, false, false) + consumption + usual + quiet + survival(false, false, false) +
             Changes{{AC::ATTR_NAME_POWER_MODE_DEFAULT, AC::ATTR_VALUE_POWER_MODE_PERFORMANT}},
         2},
        {"survival enabled by the thresholds", Identify(), power({0x01, 0x03}), true,
         answers([](PowerAnswers& a) { a.thresholds = 2; }), {},
         modes(true, true, false, false) + consumption + usual + quiet + survival(true, true, true) +
             Changes{{AC::ATTR_NAME_POWER_MODE_DEFAULT, AC::ATTR_VALUE_POWER_MODE_PERFORMANT}},
         2},
        {"no mode, survival supported: no read", Identify(), power({0x00, 0x03}), true, {}, {},
         modes(false, false, false, false) + noState + survival(true, true, false), 0},
        {"page absent", Identify().set(128, 0x07), featureBuffer({}), true, {}, {},
         modes(false, false, false, false) + noState + survival(false, false, false), 0},
        {"identify byte 128 = 02h", Identify().set(128, 0x02), noFeatures(), false, {}, {},
         modes(true, false, true, false) + consumption +
             state(AC::ATTR_VALUE_POWER_MODE_LOW_AUTOMATED, AC::ATTR_VALUE_POWER_MODE_PERFORMANT,
                   AC::ATTR_VALUE_POWER_MODE_PERFORMANT) +
             quiet + survival(true, false, true),
         2},
        {"board power FFFFFFFFh; modes 3 and 0", Identify(), power({0x01}), true,
         answers([](PowerAnswers& a) {
             a.boardPower = 0xFFFFFFFF;
             a.configured = 3;
             a.operational = 0;
         }),
         {},
         modes(true, true, false, false) + Changes{{AC::ATTR_NAME_POWER_CONSUMPTION, "0"}} +
             state(ABSENT, AC::ATTR_VALUE_POWER_MODE_INVALID, AC::ATTR_VALUE_POWER_MODE_PERFORMANT) + quiet +
             survival(false, false, false),
         2},
        {"default code 3: the fallback order", Identify(), power({0x07, 0x00, 0x08}), true,
         answers([](PowerAnswers& a) { a.defaultMode = 3; }), {},
         modes(true, true, true, true) + consumption +
             state(AC::ATTR_VALUE_POWER_MODE_LOW_AUTOMATED, AC::ATTR_VALUE_POWER_MODE_PERFORMANT,
                   AC::ATTR_VALUE_POWER_MODE_LOW_AUTOMATED) +
             quiet + survival(false, false, false),
         3},
        {"default read failing, low only", Identify(), power({0x02, 0x00, 0x08}), true, {},
         {Sim::GET_DEFAULT_POWER_MODE_KEY},
         modes(true, false, true, false) + consumption +
             state(AC::ATTR_VALUE_POWER_MODE_LOW_AUTOMATED, AC::ATTR_VALUE_POWER_MODE_PERFORMANT,
                   AC::ATTR_VALUE_POWER_MODE_LOW) +
             quiet + survival(false, false, false),
         3, {"GET_DEFAULT_POWER_MODE"}},
        {"warnings 40h", Identify(), power({0x01}), true, answers([](PowerAnswers& a) { a.warnings = 0x40; }), {},
         modes(true, true, false, false) + consumption + usual +
             Changes{{AC::ATTR_NAME_POWER_MODE_DEFAULT, AC::ATTR_VALUE_POWER_MODE_PERFORMANT}} +
             warnings(false, false, false, AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_COLD_REQUIRED_NO_REASON) +
             survival(false, false, false),
         2},
        {"warnings 31h", Identify(), power({0x01}), true, answers([](PowerAnswers& a) { a.warnings = 0x31; }), {},
         modes(true, true, false, false) + consumption + usual +
             Changes{{AC::ATTR_NAME_POWER_MODE_DEFAULT, AC::ATTR_VALUE_POWER_MODE_PERFORMANT}} +
             warnings(false, false, false, AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS) +
             survival(false, false, false),
         2},
        {"warnings 30h", Identify(), power({0x01}), true, answers([](PowerAnswers& a) { a.warnings = 0x30; }), {},
         modes(true, true, false, false) + consumption + usual +
             Changes{{AC::ATTR_NAME_POWER_MODE_DEFAULT, AC::ATTR_VALUE_POWER_MODE_PERFORMANT}} + quiet +
             survival(false, false, false),
         2},
        {"warnings 6Eh", Identify(), power({0x01}), true, answers([](PowerAnswers& a) { a.warnings = 0x6E; }), {},
         modes(true, true, false, false) + consumption + usual +
             Changes{{AC::ATTR_NAME_POWER_MODE_DEFAULT, AC::ATTR_VALUE_POWER_MODE_PERFORMANT}} +
             warnings(true, true, true, AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_COLD_REQUIRED_PERFORMANCE) +
             survival(false, false, false),
         2},
        {"board power failing", Identify(), power({0x01}), true, {}, {Sim::TOTAL_BOARD_POWER_KEY},
         modes(true, true, false, false) + usual +
             Changes{{AC::ATTR_NAME_POWER_MODE_DEFAULT, AC::ATTR_VALUE_POWER_MODE_PERFORMANT}} + quiet +
             survival(false, false, false),
         2, {"TOTAL_BOARD_POWER"}},
        // Unread, the modes and warnings are unknown, no earlier one left;
        // the default mode is read all the same.
        {"power mode failing: no earlier state left, the default read", Identify(), power({0x07, 0x01, 0x08}), true,
         {}, {Sim::GET_POWER_MODE_KEY},
         modes(true, true, true, true) + consumption + noState +
             Changes{{AC::ATTR_NAME_POWER_MODE_DEFAULT, AC::ATTR_VALUE_POWER_MODE_LOW}} + survival(true, false, false),
         3, {"GET_POWER_MODE"}},
        {"power mode failing without the default sub-command", Identify(), power({0x01}), true, {},
         {Sim::GET_POWER_MODE_KEY},
         modes(true, true, false, false) + consumption + noState +
             Changes{{AC::ATTR_NAME_POWER_MODE_DEFAULT, AC::ATTR_VALUE_POWER_MODE_PERFORMANT}} +
             survival(false, false, false),
         2, {"GET_POWER_MODE"}},
        // Pages that went unread: which modes are supported is not known, but
        // the reads are sent and their answers tell (the default mode too).
        {"pages unread: the reads' answers, no support", Identify(), Operations::ControllerInfo::unreadPages(), true,
         answers([](PowerAnswers& a) { a.warnings = 0x06; }), {},
         usual + consumption + warnings(true, true, false, notRequired) + supportUnknown, 3},
        {"pages unread, the default mode failing: none told", Identify(), Operations::ControllerInfo::unreadPages(),
         true, {}, {Sim::GET_DEFAULT_POWER_MODE_KEY},
         consumption + state(AC::ATTR_VALUE_POWER_MODE_LOW_AUTOMATED, AC::ATTR_VALUE_POWER_MODE_PERFORMANT, ABSENT) +
             quiet + supportUnknown,
         3, {"GET_DEFAULT_POWER_MODE"}},
    };
    for (PowerCase const& c : cases) {
        SCOPED_TRACE(c.what);
        // A new bench for each row keeps answers, failures, command counts and recorded failures
        // from carrying over into the next one.
        FeatureBench bench;
        // The board power is a 32-bit number sent low byte first, so 25 becomes 19h 00h 00h 00h.
        bench.sim->SetAnswer(Sim::TOTAL_BOARD_POWER_KEY, {static_cast<std::uint8_t>(c.answers.boardPower),
                                                          static_cast<std::uint8_t>(c.answers.boardPower >> 8),
                                                          static_cast<std::uint8_t>(c.answers.boardPower >> 16),
                                                          static_cast<std::uint8_t>(c.answers.boardPower >> 24)});
        // Four 32-bit fields at offsets 0, 4, 8 and 12 fill 16 of the 17 bytes, and the last byte
        // stays zero. The operational mode comes before the configured one, opposite to the
        // argument order of state().
        std::vector<std::uint8_t> mode(17, 0);
        Sim::PutLE(mode.data(), 0, c.answers.operational, 4);
        Sim::PutLE(mode.data(), 4, c.answers.configured, 4);
        Sim::PutLE(mode.data(), 8, c.answers.warnings, 4);
        Sim::PutLE(mode.data(), 12, c.answers.thresholds, 4);
        bench.sim->SetAnswer(Sim::GET_POWER_MODE_KEY, mode);
        bench.sim->SetAnswer(Sim::GET_DEFAULT_POWER_MODE_KEY, {c.answers.defaultMode});
        // Every key has already been given a good answer above. The failures are set last so that
        // they are what the publisher meets for the keys listed.
        for (Sim::BmicKey const& key : c.failing) {
            bench.sim->FailAnswer(key);
        }
        EXPECT_EQ(bench.run(&Operations::ReadArrayControllerInfo::publishPowerMode, powerNames, c.identify,
                            c.features, c.senseFeatureSupported),
                  c.expected);
        // A read that fails counts as sent too: the row with the failing default read expects 3.
        // The count also catches a publisher that goes on asking when no mode is supported.
        EXPECT_EQ(bench.count(0xED) + bench.count(0xEE), c.sent);
        std::vector<std::string> records;
        // Each failed read must leave one record with the name of its structure, and a row without
        // failures expects none, so a silent failure and a needless record both show.
        for (Storage::FindingFailures::Entry const& entry : bench.controller->findingFailures().entries()) {
            records.push_back(entry.structure);
        }
        EXPECT_EQ(records, c.records);
    }
}

// --- The dispatcher ------------------------------------------------------------------------------

// The dispatcher reaches the first and the last publisher with the buffers
// and flag it was given, and publishes nothing that is left to others.
TEST(ControllerFeaturePages, DispatcherCallsEveryPublisherWithItsArguments)
{
    // Three pages are enough: 1/1 and 14/13 stand for the two ends of the chain, and 10/1 lies
    // between them. If the buffer or the flag were not passed on, these values would come out
    // false or missing.
    FeatureBench bench;
    Common::copy_ptr<_SENSE_FEATURE> const features =
        featureBuffer({{1, 1, {0x02}}, {10, 1, {0x01}}, {14, 13, {0x01}}});
    bench.operation.publishControllerFeatureInfo(*bench.controller, validFlags().buffer(), features, true);
    // 02h is bit 1 of page 1/1, the split cache, without the error bit, so this check does not
    // depend on the read error.
    EXPECT_EQ(bench.value(AC::ATTR_NAME_HAS_SPLITCACHE), flag(AC::ATTR_NAME_HAS_SPLITCACHE, true));
    EXPECT_EQ(bench.value(AC::ATTR_NAME_IS_SOFTWARE_RAID), AC::ATTR_VALUE_IS_SOFTWARE_RAID_TRUE);
    EXPECT_EQ(bench.value(AC::ATTR_NAME_SPDM_GET_CONTROLLER_INFO_SUPPORTED),
              AC::ATTR_VALUE_SPDM_GET_CONTROLLER_INFO_SUPPORTED_TRUE);
    // Nothing was seeded on this bench, so a missing attribute shows that no publisher reached by
    // the dispatcher wrote it.
    EXPECT_EQ(bench.value(AC::ATTR_NAME_ENCRYPTION_SUPPORTED), ABSENT);
}

// Without pages on a software RAID stack, the RAID page's fallback sees the
// flag published just before it.
TEST(ControllerFeaturePages, DispatcherPublishesSoftwareRaidBeforeTheRaidPage)
{
    FeatureBench bench;
    // Bit 184/26 marks software RAID, and 40h in bytes 118 and 122 is there so that the
    // split-mirror flags have bits that could make them true. Were the RAID fallback to run first,
    // it would not find the software RAID attribute and would publish both as supported.
    Identify const identify = validFlags().bit(184, 26).set(118, 0x40).set(122, 0x40);
    bench.operation.publishControllerFeatureInfo(*bench.controller, identify.buffer(), noFeatures(), false);
    EXPECT_EQ(bench.value(AC::ATTR_NAME_IS_SOFTWARE_RAID), AC::ATTR_VALUE_IS_SOFTWARE_RAID_TRUE);
    EXPECT_EQ(bench.value(AC::ATTR_NAME_SPLIT_MIRROR_SUPPORTED), AC::ATTR_VALUE_SPLIT_MIRROR_SUPPORTED_FALSE);
    EXPECT_EQ(bench.value(AC::ATTR_NAME_ONLINE_SPLIT_MIRROR_SUPPORTED),
              AC::ATTR_VALUE_ONLINE_SPLIT_MIRROR_SUPPORTED_FALSE);
}

// Identify data with every flag set.
Identify everyIdentifyBit()
{
    // Sets bytes 117 to 128 and the whole 32-bit words at 184, 268 and 286 on top of valid extra
    // flags. Any publisher that falls back to identify data when it must not will therefore
    // publish something true. Note that a few bits work inverted, such as bit 0 at 184 for parity
    // RAID.
    Identify identify = validFlags();
    for (std::size_t offset = 117; offset < 129; ++offset) {
        identify.set(offset, 0xFF);
    }
    identify.put(184, 0xFFFFFFFF, 4).put(268, 0xFFFFFFFF, 4).put(286, 0xFFFFFFFF, 4);
    return identify;
}

// With feature pages, a page that is missing or empty gives its clear
// values, whatever the identify data hold, and no command is sent.
TEST(ControllerFeaturePages, MissingOrEmptyPagesGiveClearValues)
{
    std::vector<std::pair<std::uint8_t, std::uint8_t>> const pages = {
        {1, 1}, {1, 2}, {1, 3}, {2, 1}, {3, 1},  {4, 1},  {4, 2},  {5, 1},  {6, 1},  {8, 1},
        {9, 1}, {10, 1}, {11, 1}, {12, 1}, {14, 2}, {14, 3}, {14, 4}, {14, 5}, {14, 6}};
    // The first entry is a buffer without any page. Each of the others has one page only, so it
    // tests that page empty and all the rest missing at the same time.
    std::vector<std::pair<std::string, Common::copy_ptr<_SENSE_FEATURE>>> buffers = {{"no page", featureBuffer({})}};
    for (auto const& [code, subpage] : pages) {
        // 24 bytes of FFh stand behind a declared length of 0: reading even one of them would give
        // a true flag somewhere.
        buffers.emplace_back("empty page " + std::to_string(code) + "/" + std::to_string(subpage),
                             page(code, subpage, std::vector<std::uint8_t>(24, 0xFF), 0));
    }
    for (auto const& [what, features] : buffers) {
        SCOPED_TRACE(what);
        FeatureBench bench;
        // This OEM id opens the rule that grants RPI on all RAID levels for a page of length 3.
        // Having it set shows that the rule does not fire for an empty or missing page.
        bench.put(AC::ATTR_NAME_CONTROLLER_OEM_ID, AC::ATTR_VALUE_CONTROLLER_OEM_ID_CISCO);
        bench.operation.publishControllerFeatureInfo(*bench.controller, everyIdentifyBit().buffer(), features, true);
        // Searches every attribute on the bench and not a fixed list, so a publisher added later
        // is covered too. The test relies on true values containing "_TRUE" in their text.
        for (auto const& [name, value] : bench.attributes()) {
            EXPECT_EQ(value.find("_TRUE"), std::string::npos) << name;
        }
        // The sum must be zero, so a single read with any of these operation codes fails the
        // check. The power reads EDh and EEh are included because a missing power page supports no
        // mode.
        EXPECT_EQ(bench.count(0xC1) + bench.count(0xED) + bench.count(0xEE) + bench.count(0x80) + bench.count(0xE8),
                  0u);
    }
}

// Pages that went unread: every value a page publisher decides from them is
// unknown (removed, an earlier one too), never the clear value an empty page
// gives; what closes stays closed (an activation may be under way, the
// controller may wait for its password); no read a page gates but the
// power-mode reads (whose answers tell) is sent.
TEST(ControllerFeaturePages, UnreadPagesLeaveEveryValueTheyDecideUnknown)
{
    // What the dispatcher leaves, beside what the bench put: the closed
    // states and the power-mode reads' answers alone.
    std::map<std::string, std::string> const closed = {
        {AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_NOT_READ},
        {AC::ATTR_NAME_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD,
         AC::ATTR_VALUE_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD_UNKNOWN}};
    {
        FeatureBench bench;
        // The three power reads are the ones that are still sent with unread pages, so they need
        // answers here. Warnings of zero and a default code of 4 keep the result plain.
        bench.sim->SetAnswer(Sim::TOTAL_BOARD_POWER_KEY, {25, 0, 0, 0});
        bench.sim->SetAnswer(Sim::GET_POWER_MODE_KEY, std::vector<std::uint8_t>(17, 0));
        bench.sim->SetAnswer(Sim::GET_DEFAULT_POWER_MODE_KEY, {4});
        // Taken before the dispatcher runs, to tell the attributes the bench brings along from
        // those the publishers add.
        std::map<std::string, std::string> const before = bench.attributes();
        bench.operation.publishControllerFeatureInfo(*bench.controller, everyIdentifyBit().buffer(),
                                                     Operations::ControllerInfo::unreadPages(), true);
        std::map<std::string, std::string> left;
        for (auto const& [name, value] : bench.attributes()) {
            // find() != 0 asks whether the name does not begin with the prefix; a match further
            // inside the name would not exclude it. Consumption needs a test of its own because
            // its name lacks "MODE_". Everything else the dispatcher added is kept for the
            // comparison.
            if (before.count(name) == 0 && name.find("ATTR_NAME_POWER_MODE_") != 0 &&
                name != AC::ATTR_NAME_POWER_CONSUMPTION) {
                left[name] = value;
            }
        }
        // The maps must be equal, so this catches both an extra attribute and a missing closed
        // state.
        EXPECT_EQ(left, closed);
        EXPECT_EQ(bench.count(0xC1) + bench.count(0x80) + bench.count(0xE8) + bench.count(0xD4), 0u);
        // Board power, power mode and default mode, one read each. The default is asked for
        // although no page could say whether the sub-command exists.
        EXPECT_EQ(bench.count(0xED) + bench.count(0xEE), 3u);
        // The filter above hides the power attributes, so this checks that the answers were really
        // published and not just fetched.
        EXPECT_TRUE(bench.device->hasAttribute(AC::ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE));
    }
    // An earlier visit's values of what every performance decides go too.
    std::vector<std::string> const decided = {
        AC::ATTR_NAME_IS_SOFTWARE_RAID,          AC::ATTR_NAME_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_SUPPORTED,
        AC::ATTR_NAME_POWER_MODE_SUPPORTED,      AC::ATTR_NAME_SURVIVAL_MODE_SUPPORTED,
        AC::ATTR_NAME_NCQ_SUPPORTED,             AC::ATTR_NAME_GASGAUGE_SUPPORTED,
        AC::ATTR_NAME_EXTENDED_DRIVE_DATA_SUPPORTED, AC::ATTR_NAME_CONTROLLER_OFA_SUPPORTED,
        AC::ATTR_NAME_REQUERY_COMMAND_SUPPORTED, AC::ATTR_NAME_CONTROLLER_I2C_GET_SUPPORTED,
        AC::ATTR_NAME_CONTROLLER_MANUFACTURING_DATA_FORMAT, AC::ATTR_NAME_CONTROLLER_MANAGED_SED_SUPPORTED,
        AC::ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CONFIG};
    // A second bench, for this time the names are seeded with an earlier value: a publisher that
    // merely refrains from writing passed the first part but fails here.
    FeatureBench bench;
    Changes const changes = bench.run(&Operations::ReadArrayControllerInfo::publishControllerFeatureInfo, decided,
                                      everyIdentifyBit(), Operations::ControllerInfo::unreadPages(), true);
    for (std::string const& name : decided) {
        // A name without an entry was not changed, so it is reported as EARLIER. That keeps at()
        // from throwing and makes the failure message show that the old value survived.
        EXPECT_EQ(changes.count(name) != 0 ? changes.at(name) : EARLIER, ABSENT) << name;
    }
}

// Pages that end at the buffer's last byte: every byte read lies inside it
// (the sanitizers watch), and a length that reaches past it finds no page.
TEST(ControllerFeaturePages, PagesEndingAtTheBuffersEnd)
{
    std::vector<std::pair<std::uint8_t, std::uint8_t>> const pages = {
        {1, 1},  {1, 2},  {1, 3},  {2, 1},  {3, 1},  {4, 1},  {4, 2},  {5, 1},  {6, 1},  {8, 1},  {9, 1},
        {10, 1}, {11, 1}, {12, 1}, {13, 1}, {14, 2}, {14, 3}, {14, 4}, {14, 5}, {14, 6}, {14, 7}, {14, 8},
        {14, 13}, {17, 1}};
    for (auto const& [code, subpage] : pages) {
        // One byte, three bytes and 20 bytes put the end of the buffer at different places in the
        // page. The short bodies matter most: a field read without a look at the length would
        // reach behind the last byte.
        for (std::size_t body : {std::size_t{1}, std::size_t{3}, std::size_t{20}}) {
            SCOPED_TRACE(std::to_string(code) + "/" + std::to_string(subpage) + " body " + std::to_string(body));
            // A filler page up to the last page, which ends at byte 511.
            std::size_t const filler = 512 - 4 - 4 - body - 4;
            // Each 4 in the sum is a header: one before the pages and one for each of the two
            // pages. For a body of 20 the filler takes 480 bytes, and 4 + 4 + 480 + 4 + 20 is
            // exactly 512.
            Common::copy_ptr<_SENSE_FEATURE> const features =
                featureBuffer({{0x20, 0, std::vector<std::uint8_t>(filler, 0)},
                               {code, subpage, std::vector<std::uint8_t>(body, 0xFF)}});
            // Without this check a page that is not found would lead the publishers down the
            // missing-page path, and the test would pass without reading a byte near the end.
            // ASSERT stops the test at that point, since the remaining steps would prove nothing.
            ASSERT_NE(Schema::ArrayController::getSenseFeaturePage(features, code, subpage), nullptr);
            FeatureBench bench;
            bench.operation.publishControllerFeatureInfo(*bench.controller, Identify().buffer(), features, true);
            // The power publisher writes this flag for any page it is given, also when the power
            // page is missing, so its presence shows that the dispatcher got through to it in each
            // round.
            EXPECT_TRUE(bench.device->hasAttribute(AC::ATTR_NAME_POWER_MODE_SUPPORTED));
        }
    }
}

} // namespace

}  // namespace ControllerFeaturePagesTest
