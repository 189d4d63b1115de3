// The cache publishers of the controller information read: the cache module
// (status, state, disable code, batteries, module width and rate, firmware
// flags, transformation cache, overridden memory), backup power, and the
// cache sizes and read/write ratios. Each case builds the cache status (and
// identify and subsystem data) by offset, seeds the attributes the publisher
// clears or may write with an earlier value, and compares the whole change
// set, so a missing removal or an extra publication fails.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "storage/ControllerInfoTestSupport.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerCacheVocabulary.h"
#include "storage/vocabulary/controller/ControllerFeatureVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace ControllerCacheInformationTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
using Changes = std::map<std::string, std::string>;
using CacheStatus = StructureImage<_CACHE_CONFIG_STATUS, 512>;
using Subsystem = StructureImage<_SUBSYSTEM_PARAMETERS, 2048>;

// Stands in a change set for an attribute that the call removed. It has to be the same text that
// attributeChanges reports for a removal, or the comparisons of removed names fail.
std::string const ABSENT = "<absent>";

// Merges two change sets, and the right side wins on a shared name, so the order of a sum matters:
// usable() plus a CACHE_STATUS entry replaces the OK that usable() holds. A sum cannot drop a
// name; that takes an erase on the result.
Changes operator+(Changes left, Changes const& right)
{
    for (auto const& [name, value] : right) {
        // Indexing overwrites an entry that is already there; insert would keep the left value and
        // turn the overrides of the cases into no-ops.
        left[name] = value;
    }
    return left;
}

// One-entry change set for a boolean attribute. The name is used both as the key and to get the
// value text from flag(), so the two cannot drift apart.
Changes flagged(std::string const& name, bool set)
{
    return {{name, flag(name, set)}};
}

// A controller on the simulator with the attributes the publishers read.
struct CacheBench : ControllerOnSimulator {
    // With these two values the cache-operations test holds, so a case starts from a controller
    // whose cache status is decoded. Cases that need something else overwrite or clear them after
    // construction.
    CacheBench()
    {
        put(AC::ATTR_NAME_CACHE_OPERATIONS_SUPPORTED, AC::ATTR_VALUE_CACHE_OPERATIONS_SUPPORTED_TRUE);
        put(AC::ATTR_NAME_IS_SOFTWARE_RAID, AC::ATTR_VALUE_IS_SOFTWARE_RAID_FALSE);
    }
    // Switches the controller out of array mode through identify data with byte 292 at 1. Module
    // cases use it to keep the sizes out of their change sets, and size cases use it to test the
    // mode itself.
    void hbaMode()
    {
        controller->InitializeSupport(Identify().filled(400).set(292, 1).buffer(), noFeatures(), false);
        // Catches identify data that no longer selects the mode, which would otherwise show up as
        // unexpected size attributes. A failing ASSERT leaves this method only, and the test that
        // called it goes on.
        ASSERT_FALSE(controller->isVelaArrayMode());
    }
};

// --- Cache module --------------------------------------------------------------

std::vector<std::string> const moduleCleared = {
    AC::ATTR_NAME_CACHE_STATUS,          AC::ATTR_NAME_CACHE_STATE,
    AC::ATTR_NAME_WAIT_FOR_CACHE_ROOM,   AC::ATTR_NAME_CACHE_STATE_DISABLE_CODE,
    AC::ATTR_NAME_CACHE_SIZE_READ,       AC::ATTR_NAME_CACHE_SIZE_WRITE,
    AC::ATTR_NAME_CACHE_SIZE_TOTAL,      AC::ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC,
    AC::ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC, AC::ATTR_NAME_CACHE_RATIO,
    AC::ATTR_NAME_BATTERY_PACK_COUNT,    AC::ATTR_NAME_BATTERY_GOOD_COUNT,
    AC::ATTR_NAME_BATTERY_STATUS,        AC::ATTR_NAME_BATTERY_FAILED_LIST,
    AC::ATTR_NAME_CACHE_READ_OVERRIDDEN_KIB, AC::ATTR_NAME_CACHE_WRITE_OVERRIDDEN_KIB,
};

// What every call changes: the seeded names removed, the board and the
// firmware flags, no overridden memory.
Changes moduleCommon(bool board)
{
    Changes changes;
    // Starts with all seeded names as removed. A case that expects one of them to be published
    // again overwrites the entry with +; a case that expects the seeded value to stay has to erase
    // the entry, because an untouched attribute is no change.
    for (std::string const& name : moduleCleared) {
        changes[name] = ABSENT;
    }
    // The flags are expected as written with a false value, not as missing. WAIT_FOR_CACHE_ROOM
    // differs: it stays in the removed group unless the firmware can wait, so byte 15 at 0x04
    // expects no such attribute while 0x06 expects it as true.
    return changes + flagged(AC::ATTR_NAME_CACHE_BOARD_PRESENT, board) +
           flagged(AC::ATTR_NAME_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM, false) +
           flagged(AC::ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE, false) +
           flagged(AC::ATTR_NAME_DUZOVUVEZO_SUPPORTED, false) +
           flagged(AC::ATTR_NAME_CACHE_READ_WRITE_OVERRIDDEN, false);
}

// The cache-operations test holds: status OK unless said, not disabled,
// no battery-less write caching.
Changes usable(bool board = false)
{
    // The no-battery write cache attribute comes from the logical drive vocabulary but is expected
    // among the changes of the controller. A case for a configured cache without a board needs
    // nothing more than this set; status(0x1) is matched by usable() alone.
    return moduleCommon(board) + flagged(AC::ATTR_NAME_CACHE_DISABLED, false) +
           Changes{{AC::ATTR_NAME_CACHE_STATUS, AC::ATTR_VALUE_CACHE_STATUS_OK},
                   {LD::ATTR_NAME_NO_BATTERY_WRITE_CACHE, LD::ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED}};
}

// The test fails: no status, the disable code kept, the transformation
// cache stored.
Changes unusable(bool board, std::string const& transformationKib = "0")
{
    // Neither the disabled flag nor a cache status is added here: the status stays as removed from
    // the common set, and the flag must not appear at all.
    Changes changes = moduleCommon(board);
    // The common set lists the disable code as removed, but on this path the seeded value is
    // expected to survive, so the entry has to go.
    changes.erase(AC::ATTR_NAME_CACHE_STATE_DISABLE_CODE);
    // The transformation cache appears twice, in 512-byte blocks and in KiB: "1024" gives 2048 and
    // 1024. The text has to be a number, as stoull throws on anything it cannot parse.
    return changes + flagged(AC::ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT, false) +
           Changes{{AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE,
                    std::to_string(2 * std::stoull(transformationKib))},
                   {AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE_KB, transformationKib}};
}

// A temporarily (or, with bit 2, permanently) disabled cache with the code.
Changes disabled(std::string const& code, std::string const& state, bool permanently = false)
{
    // Built on usable(), whose false flag, OK status and removed disable code are replaced by the
    // right side. The board stays absent, so a case that has one adds that flag itself.
    Changes changes = usable() + flagged(AC::ATTR_NAME_CACHE_DISABLED, true) +
                      Changes{{AC::ATTR_NAME_CACHE_STATE_DISABLE_CODE, code},
                              {AC::ATTR_NAME_CACHE_STATUS, permanently
                                                               ? AC::ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED
                                                               : AC::ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED}};
    // An empty state means that no state is published, so the removal from the common set stands.
    // That is the case for bits 0 and 1 together, where a code is stored without a state.
    if (!state.empty()) {
        changes[AC::ATTR_NAME_CACHE_STATE] = state;
    }
    return changes;
}

// The two attributes go together: a controller state that reports a fault is expected with the
// overall status set to not OK.
Changes notOk(std::string const& state)
{
    return {{AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_NOT_OK}, {AC::ATTR_NAME_CONTROLLER_STATE, state}};
}

CacheStatus status(std::uint32_t bits, std::uint16_t code = 0)
{
    // Status bits sit at offset 32 in four bytes, the disable code at 36 in two. The default code
    // 0 is a real one: with bit 1 set it decodes to WRONG_BOARD, so leaving the argument out does
    // not mean that there is no code.
    return CacheStatus().put(32, bits, 4).put(36, code, 2);
}

// Batteries: count, charged map, failed map, board; fixed length 200, the
// cache configured.
CacheStatus batteries(std::uint16_t count, std::uint16_t charged, std::uint16_t failed = 0, std::uint8_t board = 1)
{
    // The length 200 at offset 24 ends before the installed map at 228, so the plain count at 40
    // decides how many batteries must be charged: count 2 with map 0x1 is not fully charged, with
    // 0x3 it is OK. The case that raises the length to 300 brings the map in: 0x3 there means two
    // installed, so one charged battery no longer suffices although the count is 1.
    return CacheStatus().put(24, 200, 4).put(32, 0x1, 4).put(40, count, 2).put(42, charged, 2).put(208, failed, 2).set(210, board);
}

// The dirty-cache inputs: auto revision announced, dirty flash-backed data,
// bit 1 with code 0.
CacheStatus dirtyStatus()
{
    // The 7 in byte 221 comes back as the text "7" of the auto revision attribute. These bytes
    // count only together with matching identify data and a logical drive count above 0, which the
    // cases vary one at a time.
    return status(0x2).set(221, 7).set(250, 0x01);
}
// Byte 121 is 0x06 here. The case with 0x02 in its place expects no revision and no dirty cache,
// so the 0x04 bit is the one that announces the field.
Identify const autoRevision = Identify().set(121, 0x06);

// One call of the module publisher: its inputs and the full set of changes expected from it. Cases
// are written as positional braces, so the order of the fields matters, and a field with a default
// can be left out only at the end.
struct ModuleCase {
    char const* what;
    CacheStatus cache;
    Changes expected;
    // An empty value clears the attribute instead of storing an empty text. That is how a case
    // makes one of the attributes set by CacheBench unknown.
    std::map<std::string, std::string> attributes = {};  // put on the controller first
    Identify identify = Identify();
    // Without a value the publisher gets an empty pointer. In the data, the length at 704 gates
    // the fields: 1258 yields the width at 1256 but not the rate at 1258, while 1259 yields both.
    std::optional<Subsystem> subsystem = std::nullopt;
    // Goes to the controller, not into a buffer. Where the cache-operations test fails, this size
    // is published as it is, so 1024 shows up as 1024 KiB and 2048 blocks.
    unsigned transformationKib = 0;
};

TEST(ControllerCacheInformation, CacheModule)
{
    std::string const ecc = AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_UNRECOVERABLE_ECC_READ_ERRORS;
    // Shared by codes 34, 40 and 65535, which lie past the table. Their state is expected to be
    // the one that asks for a diagnostic run, not one tied to a cause.
    std::string const unknown = AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_UNKNOWN_OR_DEPRECATED;
    std::string const expand = AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_EXPAND_IN_PROGRESS;
    std::string const wrongBoard = AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_WRONG_BOARD;
    // Holds the attribute name; the false value comes from flag() where a case uses it.
    std::string const opsFalse = AC::ATTR_NAME_CACHE_OPERATIONS_SUPPORTED;
    // Codes 17 and 18 are expected to bring this controller state along, codes 2, 5 and 33 are
    // not. Code 0 brings it too, unless the cache counts as dirty or the module as degraded.
    Changes const problem = notOk(AC::ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM);
    // With no usable drive count the dirty data is ignored and code 0 is treated as usual, cache
    // problem included. The auto revision is still published, since it depends on the identify
    // data and not on the drives. A count of "0" and one that is not a number give the same
    // result.
    Changes const noDirtyWithoutDrives = disabled(wrongBoard, AC::ATTR_VALUE_CACHE_STATE_DISABLED_WRONG_BOARD) +
                                         problem + Changes{{AC::ATTR_NAME_CACHE_AUTO_REVISION, "7"}};
    // Several conditions may ask for the one state attribute, and the cases fix who wins: an
    // incompatible module (bits 1, 3 and 19, 8000Ah) beats the disable code, and a degraded module
    // beats the dirty cache, which beats the state of code 0. Bit 0 governs the status: 0x3 is OK
    // despite the disabled flag, 0x0 is not configured, 0x2 is temporarily and 0x6 permanently
    // disabled.
    std::vector<ModuleCase> const cases = {
        {"cache operations unsupported: no status, disabled flag or disable code",
         status(0x8000000A, 17).put(40, 1, 2).set(210, 1).put(269, 16, 2),
         unusable(true, "1024") +
             Changes{{AC::ATTR_NAME_CACHE_STATE, AC::ATTR_VALUE_CACHE_STATE_VALID_DATA_FOUND_IN_CACHE},
                     {AC::ATTR_NAME_BATTERY_PACK_COUNT, "1"},
                     {AC::ATTR_NAME_BATTERY_STATUS, AC::ATTR_VALUE_BATTERY_STATUS_OK},
                     {AC::ATTR_NAME_CACHE_READ_WRITE_OVERRIDDEN, AC::ATTR_VALUE_CACHE_READ_WRITE_OVERRIDDEN_TRUE},
                     {AC::ATTR_NAME_CACHE_READ_OVERRIDDEN_KIB, "16384"},
                     {AC::ATTR_NAME_CACHE_WRITE_OVERRIDDEN_KIB, "0"}},
         {{opsFalse, flag(opsFalse, false)}}, Identify(), std::nullopt, 1024},
        {"software RAID without a board", status(0x2, 17), unusable(false),
         {{AC::ATTR_NAME_IS_SOFTWARE_RAID, "ATTR_VALUE_IS_SOFTWARE_RAID_TRUE"}}},
        // Absent, the flags went unread with the feature pages: the cache is
        // decoded as its status reports it.
        {"software RAID not known, no board: decoded", status(0),
         usable() + Changes{{AC::ATTR_NAME_CACHE_STATUS, AC::ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED}},
         {{AC::ATTR_NAME_IS_SOFTWARE_RAID, ""}}},
        {"cache operations support not known: decoded", status(0x6, 2),
         disabled(AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_BY_COMMAND_0XC2, AC::ATTR_VALUE_CACHE_STATE_DISABLED_REQUIRES_REBOOT,
                  true),
         {{opsFalse, ""}}},
        {"software RAID with a board, bit 1 and code 17", status(0x2, 17).set(210, 1),
         disabled(ecc, AC::ATTR_VALUE_CACHE_STATE_DISABLED_READ_ERROR) + problem +
             flagged(AC::ATTR_NAME_CACHE_BOARD_PRESENT, true),
         {{AC::ATTR_NAME_IS_SOFTWARE_RAID, "ATTR_VALUE_IS_SOFTWARE_RAID_TRUE"}}},
        {"bits 0 and 1: disabled and a code, but status OK and no state", status(0x3, 5),
         disabled(expand, "") + Changes{{AC::ATTR_NAME_CACHE_STATUS, AC::ATTR_VALUE_CACHE_STATUS_OK}}},
        {"bit 0 clear alone: not configured", status(0),
         usable() + Changes{{AC::ATTR_NAME_CACHE_STATUS, AC::ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED}}},
        {"bit 0 set alone: OK", status(0x1), usable()},
        {"bits 1 and 2: permanently disabled", status(0x6, 2),
         disabled(AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_BY_COMMAND_0XC2,
                  AC::ATTR_VALUE_CACHE_STATE_DISABLED_REQUIRES_REBOOT, true)},
        {"code 18: write error, cache problem", status(0x2, 18),
         disabled(AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_DATA_NOT_WRITTEN_TO_CACHE,
                  AC::ATTR_VALUE_CACHE_STATE_DISABLED_WRITE_ERROR) +
             problem},
        {"code 33: the last of the table", status(0x2, 33),
         disabled(AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_CABLE_TO_BACKUP_SOURCE_ERROR,
                  AC::ATTR_VALUE_CACHE_STATE_DISABLED_CABLE_ERROR)},
        {"code 34", status(0x2, 34), disabled(unknown, AC::ATTR_VALUE_CACHE_STATE_DISABLED_RUN_KVR)},
        {"code 40", status(0x2, 40), disabled(unknown, AC::ATTR_VALUE_CACHE_STATE_DISABLED_RUN_KVR)},
        {"code 65535", status(0x2, 65535), disabled(unknown, AC::ATTR_VALUE_CACHE_STATE_DISABLED_RUN_KVR)},
        {"bits 1, 3 and 19 with code 5: the incompatible module wins", status(0x8000A, 5),
         disabled(expand, AC::ATTR_VALUE_CACHE_STATE_DISABLED_INCOMPATIBLE_CACHE_MODULE) +
             notOk(AC::ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED)},
        {"bit 4 with bit 0", status(0x11),
         usable() + Changes{{AC::ATTR_NAME_CACHE_STATE, AC::ATTR_VALUE_CACHE_STATE_ERROR_POSSIBLE_DATA_LOSS_FROM_LOW_BATT}}},
        {"an error bit (5) with bit 0", status(0x21),
         usable() + Changes{{AC::ATTR_NAME_CACHE_STATE, AC::ATTR_VALUE_CACHE_STATE_ERROR_DETECTED_RUN_KVR}}},
        {"dirty cache with code 0: no cache problem", dirtyStatus(),
         disabled(wrongBoard, AC::ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_WOLDAX_CACHE) +
             Changes{{AC::ATTR_NAME_CACHE_AUTO_REVISION, "7"}},
         {{AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "2"}}, autoRevision},
        {"dirty bit, logical drive count 0", dirtyStatus(), noDirtyWithoutDrives,
         {{AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "0"}}, autoRevision},
        {"dirty bit, logical drive count not a number", dirtyStatus(), noDirtyWithoutDrives,
         {{AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "many"}}, autoRevision},
        {"dirty bit without the auto revision: no dirty cache", dirtyStatus(),
         disabled(wrongBoard, AC::ATTR_VALUE_CACHE_STATE_DISABLED_WRONG_BOARD) + problem,
         {{AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "2"}}, Identify().set(121, 0x02)},
        {"the degraded module beats the dirty cache", dirtyStatus(),
         disabled(wrongBoard, AC::ATTR_VALUE_CACHE_STATE_DEGRADED_MODULE_RUNNING_AT_FAILSAFE_SPEED) +
             Changes{{AC::ATTR_NAME_CACHE_AUTO_REVISION, "7"}},
         {{AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "2"}}, Identify().filled(400).set(121, 0x06).bit(268, 27)},
        {"degraded bit without valid flags: ignored", status(0x1), usable(), {}, Identify().bit(268, 27)},
        {"batteries: 2, fixed length 200, one charged", batteries(2, 0x0001),
         usable(true) + Changes{{AC::ATTR_NAME_BATTERY_PACK_COUNT, "2"},
                                {AC::ATTR_NAME_BATTERY_STATUS, AC::ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED}}},
        {"batteries: 2, both charged", batteries(2, 0x0003),
         usable(true) + Changes{{AC::ATTR_NAME_BATTERY_PACK_COUNT, "2"},
                                {AC::ATTR_NAME_BATTERY_STATUS, AC::ATTR_VALUE_BATTERY_STATUS_OK}}},
        {"batteries: installed map counts past length 228", batteries(1, 0x0001).put(24, 300, 4).put(228, 0x3, 2),
         usable(true) + Changes{{AC::ATTR_NAME_BATTERY_PACK_COUNT, "1"},
                                {AC::ATTR_NAME_BATTERY_STATUS, AC::ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED}}},
        {"batteries: board absent, no status", batteries(1, 0, 0, 0),
         usable() + Changes{{AC::ATTR_NAME_BATTERY_PACK_COUNT, "1"}}},
        {"no batteries, failed bits: nothing", batteries(0, 0, 0x3), usable(true)},
        {"failed 8001h", batteries(2, 0, 0x8001),
         usable(true) + Changes{{AC::ATTR_NAME_BATTERY_PACK_COUNT, "2"},
                                {AC::ATTR_NAME_BATTERY_FAILED_LIST, "0 15"},
                                {AC::ATTR_NAME_BATTERY_STATUS, AC::ATTR_VALUE_BATTERY_STATUS_FAILED}}},
        {"disabled for low batteries: not fully charged", batteries(1, 0x0001).put(32, 0x2, 4).put(36, 1, 2),
         disabled(AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_LOW_BATTERIES,
                  AC::ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES) +
             flagged(AC::ATTR_NAME_CACHE_BOARD_PRESENT, true) +
             Changes{{AC::ATTR_NAME_BATTERY_PACK_COUNT, "1"},
                     {AC::ATTR_NAME_BATTERY_STATUS, AC::ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED}}},
        {"good count for a listed family", batteries(2, 0x0003),
         usable(true) + Changes{{AC::ATTR_NAME_BATTERY_PACK_COUNT, "2"},
                                {AC::ATTR_NAME_BATTERY_GOOD_COUNT, "3"},
                                {AC::ATTR_NAME_BATTERY_STATUS, AC::ATTR_VALUE_BATTERY_STATUS_OK}},
         {{AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OBRANTE}}},
        {"no good count for another family", batteries(2, 0x0003),
         usable(true) + Changes{{AC::ATTR_NAME_BATTERY_PACK_COUNT, "2"},
                                {AC::ATTR_NAME_BATTERY_STATUS, AC::ATTR_VALUE_BATTERY_STATUS_OK}},
         {{AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO}}},
        {"subsystem length 1258: width, no rate", status(0x1),
         usable() + Changes{{AC::ATTR_NAME_CACHE_MODULE_MEMORY_DATA_WIDTH, "72"}}, {}, Identify(),
         Subsystem().put(704, 1258, 4).put(1256, 72, 2).put(1258, 1600, 2)},
        {"subsystem length 1259: width and rate", status(0x1),
         usable() + Changes{{AC::ATTR_NAME_CACHE_MODULE_MEMORY_DATA_WIDTH, "72"},
                            {AC::ATTR_NAME_CACHE_MODULE_MEMORY_TRANSFER_RATE, "1600"}},
         {}, Identify(), Subsystem().put(704, 1259, 4).put(1256, 72, 2).put(1258, 1600, 2)},
        {"overridden 16 and 0 MiB", status(0x80000001).put(269, 16, 2).put(271, 0, 2),
         usable() + flagged(AC::ATTR_NAME_CACHE_READ_WRITE_OVERRIDDEN, true) +
             Changes{{AC::ATTR_NAME_CACHE_READ_OVERRIDDEN_KIB, "16384"}, {AC::ATTR_NAME_CACHE_WRITE_OVERRIDDEN_KIB, "0"}}},
        {"firmware flags, flash-backed module, battery-less write cache", status(0x30001).set(15, 0x06).set(230, 0x24),
         usable() + flagged(AC::ATTR_NAME_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM, true) +
             flagged(AC::ATTR_NAME_WAIT_FOR_CACHE_ROOM, true) +
             flagged(AC::ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE, true) +
             flagged(AC::ATTR_NAME_DUZOVUVEZO_SUPPORTED, true) + flagged(AC::ATTR_NAME_DUZOVUVEZO_INSTALLED, true) +
             Changes{{AC::ATTR_NAME_FLASH_MEMORY_DETACHED, AC::ATTR_VALUE_FLASH_MEMORY_DETACHED_TRUE},
                     {LD::ATTR_NAME_NO_BATTERY_WRITE_CACHE, LD::ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED}},
         {}, Identify().bit(184, 31)},
        {"firmware cannot wait: no wait flag", status(0x1).set(15, 0x04),
         usable()},
    };
    for (ModuleCase const& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh controller for each case, so that attributes published or put by one case cannot
        // show up in the next.
        CacheBench bench;
        bench.hbaMode();  // the size publisher returns at once
        for (auto const& [name, value] : c.attributes) {
            // CacheBench has already stored both gate attributes, so skipping an empty value would
            // leave them at their defaults; they have to be cleared to test the unknown case.
            if (value.empty()) {
                bench.device->Clear(name);
            } else {
                bench.put(name, value);
            }
        }
        bench.controller->setTransformationMemorySize(c.transformationKib);
        // The optional cannot be handed over directly: the publisher takes a copy_ptr, which is
        // left empty when the case has no subsystem data.
        Common::copy_ptr<_SUBSYSTEM_PARAMETERS> const subsystem =
            c.subsystem ? c.subsystem->buffer() : Common::copy_ptr<_SUBSYSTEM_PARAMETERS>();
        // The attributes of the case are put before this call, so they are part of the starting
        // state; set inside the lambda they would be reported as changes.
        Changes const changes = attributeChanges(*bench.device, moduleCleared, [&] {
            bench.operation.publishAcceleratorInfo(*bench.controller, c.cache.buffer(), c.identify.buffer(), subsystem,
                                                   noFeatures(), false);
        });
        // Comparing whole maps makes an attribute that no case thought of fail as well, not just a
        // wrong value of an expected one.
        EXPECT_EQ(changes, c.expected);
    }
}

// The module hands sizes on in RAID mode; without the cache-operations test
// only a split cache does.
TEST(ControllerCacheInformation, CacheModuleHandsSizesOn)
{
    // The four rows are all combinations of the two inputs. Total and read size are watched
    // separately because a split cache publishes the read size but no total.
    struct Case {
        char const* what;
        bool operations;
        bool split;
        bool total;  // ATTR_NAME_CACHE_SIZE_TOTAL published
        bool read;   // ATTR_NAME_CACHE_SIZE_READ published
    };
    Case const cases[] = {
        {"usable, not split", true, false, true, true},
        {"usable, split", true, true, false, true},
        {"unusable, not split", false, false, false, false},
        {"unusable, split", false, true, false, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        CacheBench bench;
        // The constructor has stored support as true, so only the unsupported rows have to write
        // it.
        if (!c.operations) {
            bench.put(AC::ATTR_NAME_CACHE_OPERATIONS_SUPPORTED, flag(AC::ATTR_NAME_CACHE_OPERATIONS_SUPPORTED, false));
        }
        bench.put(AC::ATTR_NAME_HAS_SPLITCACHE, flag(AC::ATTR_NAME_HAS_SPLITCACHE, c.split));
        bench.controller->setTransformationMemorySize(100);
        // Total 1024 at offset 38, read 256 at 4 and write 768 at 6. The percentages stay 0, so a
        // cache that is not split publishes its read size too, and a missing one means that the
        // size publisher was not reached.
        CacheStatus const cache = status(0x1).put(38, 1024, 2).put(4, 256, 2).put(6, 768, 2);
        bench.operation.publishAcceleratorInfo(*bench.controller, cache.buffer(), Identify().buffer(),
                                               Common::copy_ptr<_SUBSYSTEM_PARAMETERS>(), noFeatures(), false);
        // Presence is enough here, as the values are checked in the size tests. The controller is
        // new and nothing is seeded, so an attribute found now was written by the call. hbaMode()
        // is not used, since it would stop the sizes in all rows.
        EXPECT_EQ(bench.controller->hasAttribute(AC::ATTR_NAME_CACHE_SIZE_TOTAL), c.total);
        EXPECT_EQ(bench.controller->hasAttribute(AC::ATTR_NAME_CACHE_SIZE_READ), c.read);
        // Without the test the module's own transformation values replace the size publisher's.
        EXPECT_EQ(bench.value(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE_KB), c.operations ? "0" : "100");
    }
}

// --- Backup power ----------------------------------------------------------------

std::vector<std::string> const backupNames = {
    AC::ATTR_NAME_BACKUP_POWER_STATUS,        AC::ATTR_NAME_TOTAL_NUMBER_OF_BACKUPS,
    AC::ATTR_NAME_LAST_BACKUP_TIME,           AC::ATTR_NAME_LAST_RESTORE_TIME,
    AC::ATTR_NAME_GREEN_BACKUP_VERSION_MAJOR, AC::ATTR_NAME_GREEN_BACKUP_VERSION_MINOR,
    AC::ATTR_NAME_BACKUP_HARDWARE_ERROR,      AC::ATTR_NAME_GREEN_BACKUP_PRESERVATION_ENABLE,
    AC::ATTR_NAME_GREEN_BACKUP_PRESERVATION_SET,
};

// The nine attributes of a supported controller with everything 0, then
// the changes given.
Changes backup(Changes const& changes = {})
{
    // The given changes are added last, so a case names just the attributes that differ from a
    // zeroed status. A status without a text, such as 9, is still written, as an empty value, and
    // is not the same as a removal.
    return Changes{{AC::ATTR_NAME_BACKUP_POWER_STATUS, AC::ATTR_VALUE_BACKUP_POWER_STATUS_UNINITIALIZED},
                   {AC::ATTR_NAME_TOTAL_NUMBER_OF_BACKUPS, "0"},
                   {AC::ATTR_NAME_LAST_BACKUP_TIME, "0"},
                   {AC::ATTR_NAME_LAST_RESTORE_TIME, "0"},
                   {AC::ATTR_NAME_GREEN_BACKUP_VERSION_MAJOR, "0"},
                   {AC::ATTR_NAME_GREEN_BACKUP_VERSION_MINOR, "0"},
                   {AC::ATTR_NAME_BACKUP_HARDWARE_ERROR, AC::ATTR_VALUE_BACKUP_HARDWARE_ERROR_NO_ERROR}} +
           flagged(AC::ATTR_NAME_GREEN_BACKUP_PRESERVATION_ENABLE, false) +
           flagged(AC::ATTR_NAME_GREEN_BACKUP_PRESERVATION_SET, false) + changes;
}

TEST(ControllerCacheInformation, BackupPower)
{
    // Expected when the support attribute is missing or false: the nine seeded values go away even
    // though the buffer carries status 3, so a controller that loses support shows no stale backup
    // data.
    Changes removed;
    for (std::string const& name : backupNames) {
        removed[name] = ABSENT;
    }
    std::string const supported = AC::ATTR_NAME_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_SUPPORTED;
    struct Case {
        char const* what;
        // Missing and false are tested apart, since a publisher that checked only for a false
        // value would go on and decode the buffer when the attribute is missing.
        std::string support;  // "" absent
        CacheStatus cache;
        Changes expected;
    };
    // The hardware error is a bit map of which one bit is reported: 0006h has bits 1 and 2 and
    // gives the text of bit 1, 0180h has bits 7 and 8 and gives that of bit 7, and 0100h with bit
    // 8 alone is unknown. Counts and times are unsigned: FFFFFFFFh has to read 4294967295, not -1,
    // and 12345678h is 305419896.
    std::vector<Case> const cases = {
        {"support absent: earlier values removed", "", CacheStatus().set(232, 3), removed},
        {"support false: earlier values removed", flag(supported, false), CacheStatus().set(232, 3), removed},
        {"charged, version 1.12", flag(supported, true), CacheStatus().set(232, 3).set(243, 1).set(244, 12),
         backup({{AC::ATTR_NAME_BACKUP_POWER_STATUS, AC::ATTR_VALUE_BACKUP_POWER_STATUS_CHARGED},
                 {AC::ATTR_NAME_GREEN_BACKUP_VERSION_MAJOR, "1"},
                 {AC::ATTR_NAME_GREEN_BACKUP_VERSION_MINOR, "12"}})},
        {"status 7", flag(supported, true), CacheStatus().set(232, 7),
         backup({{AC::ATTR_NAME_BACKUP_POWER_STATUS, AC::ATTR_VALUE_BACKUP_POWER_STATUS_FAILURE}})},
        {"status 9: stored empty", flag(supported, true), CacheStatus().set(232, 9),
         backup({{AC::ATTR_NAME_BACKUP_POWER_STATUS, ""}})},
        {"error 0006h: the lowest bit", flag(supported, true), CacheStatus().put(245, 0x0006, 2),
         backup({{AC::ATTR_NAME_BACKUP_HARDWARE_ERROR, AC::ATTR_VALUE_BACKUP_HARDWARE_ERROR_REGION_ERROR}})},
        {"error 0180h: bit 7", flag(supported, true), CacheStatus().put(245, 0x0180, 2),
         backup({{AC::ATTR_NAME_BACKUP_HARDWARE_ERROR, AC::ATTR_VALUE_BACKUP_HARDWARE_ERROR_NAND_ERASE_ERROR}})},
        {"error 0100h: only high bits", flag(supported, true), CacheStatus().put(245, 0x0100, 2),
         backup({{AC::ATTR_NAME_BACKUP_HARDWARE_ERROR, AC::ATTR_VALUE_BACKUP_HARDWARE_ERROR_UNKNOWN_ERROR}})},
        {"flags 02h", flag(supported, true), CacheStatus().set(247, 0x02),
         backup(flagged(AC::ATTR_NAME_GREEN_BACKUP_PRESERVATION_SET, true))},
        {"flags 01h", flag(supported, true), CacheStatus().set(247, 0x01),
         backup(flagged(AC::ATTR_NAME_GREEN_BACKUP_PRESERVATION_ENABLE, true))},
        {"counts and times as raw numbers", flag(supported, true),
         CacheStatus().put(233, 0xFFFF, 2).put(235, 0xFFFFFFFF, 4).put(239, 0x12345678, 4),
         backup({{AC::ATTR_NAME_TOTAL_NUMBER_OF_BACKUPS, "65535"},
                 {AC::ATTR_NAME_LAST_BACKUP_TIME, "4294967295"},
                 {AC::ATTR_NAME_LAST_RESTORE_TIME, "305419896"}})},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        CacheBench bench;
        // Skipping the put leaves the attribute absent, as the bench does not set it itself.
        if (!c.support.empty()) {
            bench.put(supported, c.support);
        }
        // The nine names get earlier values first. Without that seeding the unsupported cases
        // would pass even if the publisher removed nothing.
        Changes const changes = attributeChanges(*bench.device, backupNames, [&] {
            bench.operation.publishGreenBackupInfo(*bench.device, c.cache.buffer());
        });
        EXPECT_EQ(changes, c.expected);
    }
}

// --- Cache sizes and ratios ----------------------------------------------------------

// Every attribute the size and ratio members write (the total is cleared by
// the module before them, so it is not seeded).
std::vector<std::string> const sizeNames = {
    AC::ATTR_NAME_CACHE_PARITY_READ_ERRORS,      AC::ATTR_NAME_CACHE_PARITY_WRITE_ERRORS,
    AC::ATTR_NAME_CACHE_SIZE_TOTAL_KB,           AC::ATTR_NAME_CACHE_SIZE_READ,
    AC::ATTR_NAME_CACHE_SIZE_READ_KB,            AC::ATTR_NAME_CACHE_SIZE_WRITE,
    AC::ATTR_NAME_CACHE_SIZE_WRITE_KB,           AC::ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC,
    AC::ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC_KB, AC::ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC,
    AC::ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC_KB,     AC::ATTR_NAME_CACHE_MEMORY_NOT_FULLY_BATTERY_BACKED,
    AC::ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE, AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE,
    AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE_KB, AC::ATTR_NAME_CACHE_HAS_BBWC,
    AC::ATTR_NAME_CACHE_RATIO_MAX_WRITE_PERCENT, AC::ATTR_NAME_DEFAULT_CACHE_RATIO,
    AC::ATTR_NAME_CACHE_RATIO,                   AC::ATTR_NAME_CACHE_RATIO_OVERRIDDEN,
};

// The attributes of a size text in blocks and in KiB.
Changes size(std::string const& blocksName, std::uint64_t kib)
{
    // Relies on the naming of the vocabulary: the KiB attribute is the block attribute with _KB at
    // its end. A block is 512 bytes, so 2048 KiB are 4096 blocks.
    return {{blocksName, std::to_string(2 * kib)}, {blocksName + "_KB", std::to_string(kib)}};
}

// Puts the two numbers into the text as given, so callers pass values that are already rounded to
// steps of five. The two need not add up to 100: ratio(35, 35) is a valid expectation.
std::string ratio(unsigned read, unsigned write)
{
    return "ATTR_VALUE_CACHE_RATIO_" + std::to_string(read) + "_" + std::to_string(write);
}

// A not-split cache of total T KiB of which N unbacked, no percentages, no
// logical drives, no batteries: what the members publish.
Changes sizes(std::uint64_t total, std::uint64_t unbacked = 0, std::string const& defaultRatio = "")
{
    // Clamped because the subtraction is unsigned: 1024 total with 2048 unbacked would otherwise
    // wrap to a huge backed size.
    std::uint64_t const backed = total > unbacked ? total - unbacked : 0;
    // A given default wins. Otherwise equal sizes mean nothing is backed and give 100/0, which
    // also covers sizes(0), and everything else gives 50/50. That includes 2048 unbacked of 1024,
    // which is not equal and so expects 50/50.
    std::string const ratioText =
        !defaultRatio.empty() ? defaultRatio : (total == unbacked ? ratio(100, 0) : ratio(50, 50));
    // A seeded name that is missing here is one the call leaves alone, such as the read and write
    // sizes; a case that expects them adds them. The current ratio equals the default because
    // there are no logical drives, and the overridden ratio is expected to be removed. The
    // partly-backed flag is true only strictly between the ends: 256 of 1024 sets it, 0 and 1024
    // do not.
    return Changes{{AC::ATTR_NAME_CACHE_PARITY_READ_ERRORS, "0"},
                   {AC::ATTR_NAME_CACHE_PARITY_WRITE_ERRORS, "0"},
                   {AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE, "0"},
                   {AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE_KB, "0"},
                   {AC::ATTR_NAME_DEFAULT_CACHE_RATIO, ratioText},
                   {AC::ATTR_NAME_CACHE_RATIO, ratioText},
                   {AC::ATTR_NAME_CACHE_RATIO_OVERRIDDEN, ABSENT}} +
           size(AC::ATTR_NAME_CACHE_SIZE_TOTAL, total) + size(AC::ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC, unbacked) +
           size(AC::ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC, backed) +
           flagged(AC::ATTR_NAME_CACHE_MEMORY_NOT_FULLY_BATTERY_BACKED, unbacked > 0 && unbacked < total) +
           flagged(AC::ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE, false) +
           flagged(AC::ATTR_NAME_CACHE_HAS_BBWC, backed != 0);
}

// The changes of a controller that gets no ratios.
Changes withoutRatios(Changes changes)
{
    // Erased, not marked absent: for such a controller the seeded ratios must stay as they were,
    // including the overridden one that other controllers get removed.
    changes.erase(AC::ATTR_NAME_DEFAULT_CACHE_RATIO);
    changes.erase(AC::ATTR_NAME_CACHE_RATIO);
    changes.erase(AC::ATTR_NAME_CACHE_RATIO_OVERRIDDEN);
    return changes;
}

// Sizes: total at 38, read at 4, write at 6, unbacked at 218, shift at 217.
CacheStatus memory(std::uint16_t total, std::uint16_t unbacked = 0, std::uint8_t shift = 0)
{
    // The shift scales the sizes, so 2048 with shift 2 means 8192 KiB. Only its low five bits
    // count in the cases: 33 acts like 1, and 31 is the largest.
    return CacheStatus().put(38, total, 2).put(218, unbacked, 2).set(217, shift);
}

// One call of the size publisher, with the preparation of the controller kept as a function
// because cases set attributes, memory sizes and the mode in different mixes. Fields are
// positional, so cases that need a later one spell out the defaults before it, such as {} for no
// preparation and false for split.
struct SizeCase {
    char const* what;
    CacheStatus cache;
    Changes expected;
    std::function<void(CacheBench&)> prepare = {};
    bool split = false;
    Identify identify = Identify();
    Common::copy_ptr<_SENSE_FEATURE> features = noFeatures();
    // Says whether the feature pages may be used. The cases that supply pages set it to true.
    bool senseFeatureSupported = false;
};

void runSizeCases(std::vector<SizeCase> const& cases)
{
    for (SizeCase const& c : cases) {
        SCOPED_TRACE(c.what);
        CacheBench bench;
        // The default is an empty function, and calling that would throw bad_function_call.
        if (c.prepare) {
            c.prepare(bench);
        }
        // Preparation is done by now, so the attributes it put belong to the starting state and
        // stay out of the changes. Only what the publisher itself writes or removes is compared.
        Changes const changes = attributeChanges(*bench.device, sizeNames, [&] {
            bench.operation.publishCacheSizeInfo(*bench.controller, c.cache.buffer(), c.identify.buffer(), c.features,
                                                 c.senseFeatureSupported, c.split);
        });
        EXPECT_EQ(changes, c.expected);
    }
}

std::function<void(CacheBench&)> named(std::string const& name, std::string const& version)
{
    // Captures copies, because the returned function runs later, from the case table, when the
    // parameters are long gone.
    return [name, version](CacheBench& bench) {
        bench.put(AC::ATTR_NAME_CONTROLLER_NAME, name);
        // An empty version leaves the attribute missing. That differs from an unreadable one:
        // TROMBIK with "v1.80" counts as version 0 and needs newer firmware, TROMBIK without a
        // version does not.
        if (!version.empty()) {
            bench.put(AC::ATTR_NAME_FIRMWARE_VERSION, version);
        }
    };
}

// Powerless transformation of `kib` KiB (no batteries): the transformation
// size is the memory.
std::function<void(CacheBench&)> transforming(unsigned kib, std::function<void(CacheBench&)> const& more = {})
{
    // The extra step is copied into the closure as well, so preparations can be nested:
    // transforming(100, hbaMode) or transforming(40000, named(...)).
    return [kib, more](CacheBench& bench) {
        bench.controller->setTransformationMemorySize(kib);
        // Without this flag, and with no batteries, the memory set above would be published as 0.
        bench.controller->setPowerlessTransformSupport(true);
        // Runs after the two setters, so it works on a controller that already has its
        // transformation memory.
        if (more) {
            more(bench);
        }
    };
}

Changes transformation(std::uint64_t blocks)
{
    // Takes blocks, not KiB, because the cap applies to blocks. The KiB value rounds down: the cap
    // of 65535 blocks is reported as 32767 KiB.
    return {{AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE, std::to_string(blocks)},
            {AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE_KB, std::to_string(blocks / 2)}};
}

TEST(ControllerCacheInformation, CacheSizes)
{
    // The operand is made 64 bits wide before the shift, as 65535 << 31 does not fit an int. The
    // result, 140735340871680 KiB, is the largest total the buffer can express.
    std::uint64_t const largest = std::uint64_t{65535} << 31;
    // The backed share limits the write part: 768 of 1024 KiB gives 75 and so 25/75, while 1000 of
    // 1024 is 97.66 and becomes 95, hence 5/95. Default percentages replace that ratio but not the
    // published maximum. They follow the write value alone: 0 and 37 give 65/35, and 50 and 0 give
    // 100/0. Without the expand fix the transformation size stops at 65535 blocks: 32767 KiB
    // (65534) still fits, 40000 KiB does not.
    std::vector<SizeCase> const cases = {
        {"HBA mode without transformation memory: nothing", memory(2048), {}, [](CacheBench& b) { b.hbaMode(); }},
        {"HBA mode with powerless transformation: as in RAID mode", memory(2048), sizes(2048) + transformation(200),
         transforming(100, [](CacheBench& b) { b.hbaMode(); })},
        {"total 2048, shift 0", memory(2048), sizes(2048)},
        {"total 2048, shift 2", memory(2048, 0, 2), sizes(8192)},
        {"shift 33 shifts by 1", memory(2048, 0, 33), sizes(4096)},
        {"shift 31 of the largest total: 64 bits, no wrap", memory(65535, 0, 31), sizes(largest)},
        {"shift 31, partly backed: the share of 64-bit sizes", memory(65535, 16383, 31),
         sizes(largest, std::uint64_t{16383} << 31, ratio(25, 75)) +
             Changes{{AC::ATTR_NAME_CACHE_RATIO_MAX_WRITE_PERCENT, "75.000000"}}},
        {"parity errors", memory(0).put(44, 3, 2).put(46, 4, 2),
         sizes(0) + Changes{{AC::ATTR_NAME_CACHE_PARITY_READ_ERRORS, "3"}, {AC::ATTR_NAME_CACHE_PARITY_WRITE_ERRORS, "4"}}},
        {"no parity errors without the cache-operations test", memory(0), [] {
             // Built by a lambda that is called on the spot, since the parity counts are part of
             // sizes() and a sum cannot take them out. With operations unsupported their seeded
             // values are expected to stay.
             Changes changes = sizes(0);
             changes.erase(AC::ATTR_NAME_CACHE_PARITY_READ_ERRORS);
             changes.erase(AC::ATTR_NAME_CACHE_PARITY_WRITE_ERRORS);
             return changes;
         }(),
         [](CacheBench& b) { b.put(AC::ATTR_NAME_CACHE_OPERATIONS_SUPPORTED, "ATTR_VALUE_CACHE_OPERATIONS_SUPPORTED_FALSE"); }},
        {"percentages 25 and 75: no read or write size", memory(2048).put(4, 512, 2).put(6, 1536, 2).set(224, 25).set(225, 75),
         sizes(2048)},
        {"percentages 0, read 512 and write 1536", memory(2048).put(4, 512, 2).put(6, 1536, 2),
         sizes(2048) + size(AC::ATTR_NAME_CACHE_SIZE_READ, 512) + size(AC::ATTR_NAME_CACHE_SIZE_WRITE, 1536)},
        {"percentages adding up to 98: sizes", memory(2048).put(4, 512, 2).set(224, 49).set(225, 49),
         sizes(2048) + size(AC::ATTR_NAME_CACHE_SIZE_READ, 512) + size(AC::ATTR_NAME_CACHE_SIZE_WRITE, 0)},
        {"split: read and write whatever the percentages, no total", memory(2048).put(4, 512, 2).put(6, 1536, 2).set(224, 25).set(225, 75),
         [] {
             // The percentages add up to 100 here, which suppresses the read and write sizes of a
             // cache that is not split. A split cache is expected to publish them regardless.
             Changes changes = sizes(2048) + size(AC::ATTR_NAME_CACHE_SIZE_READ, 512) +
                               size(AC::ATTR_NAME_CACHE_SIZE_WRITE, 1536);
             // The total in blocks and in KiB must not be written for a split cache, so neither
             // belongs in the change set.
             changes.erase(AC::ATTR_NAME_CACHE_SIZE_TOTAL);
             changes.erase(AC::ATTR_NAME_CACHE_SIZE_TOTAL_KB);
             return changes;
         }(),
         {}, true},
        {"T 1024, N 256: partly battery backed", memory(1024, 256),
         sizes(1024, 256, ratio(25, 75)) + Changes{{AC::ATTR_NAME_CACHE_RATIO_MAX_WRITE_PERCENT, "75.000000"}}},
        {"N 0: fully backed", memory(1024, 0), sizes(1024, 0)},
        {"N = T: nothing backed, 100/0 whatever the defaults", memory(1024, 1024).set(227, 37), sizes(1024, 1024)},
        {"N above T: nothing backed, no wrapped size", memory(1024, 2048), sizes(1024, 2048)},
        {"split, partly backed: no total, so no maximum and no derived default",
         memory(1024, 256).put(4, 256, 2).put(6, 768, 2),
         [] {
             // The 50/50 is spelled out to contrast with the same memory when not split, which
             // gives 25/75. With no total there is nothing to take the backed share of, so no
             // maximum write percentage is added either.
             Changes changes = sizes(1024, 256, ratio(50, 50)) + size(AC::ATTR_NAME_CACHE_SIZE_READ, 256) +
                               size(AC::ATTR_NAME_CACHE_SIZE_WRITE, 768);
             // The backed and unbacked sizes remain in the set; only the total is held back by the
             // split.
             changes.erase(AC::ATTR_NAME_CACHE_SIZE_TOTAL);
             changes.erase(AC::ATTR_NAME_CACHE_SIZE_TOTAL_KB);
             return changes;
         }(),
         {}, true},
        {"default percentages 0 and 37", memory(1024).set(227, 37), sizes(1024, 0, ratio(65, 35))},
        {"default percentages 50 and 0", memory(1024).set(226, 50), sizes(1024, 0, ratio(100, 0))},
        {"defaults replace the derived maximum", memory(1024, 256).set(227, 20),
         sizes(1024, 256, ratio(80, 20)) + Changes{{AC::ATTR_NAME_CACHE_RATIO_MAX_WRITE_PERCENT, "75.000000"}}},
        {"WOLDAX LSI: sizes, no ratios", memory(1024).set(227, 37),
         withoutRatios(sizes(1024)),
         named(AC::ATTR_VALUE_CONTROLLER_NAME_WOLDAX_LSI, "")},
        {"WOLDAX AHCI: sizes, no ratios", memory(1024),
         withoutRatios(sizes(1024)),
         named(AC::ATTR_VALUE_CONTROLLER_NAME_WOLDAX_AHCI, "")},
        {"batteries not OK: no transformation size", memory(1024).put(40, 1, 2), sizes(1024),
         [](CacheBench& b) { b.put(AC::ATTR_NAME_BATTERY_STATUS, AC::ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED); }},
        {"batteries OK, no transformation memory: the backed size", memory(1024, 24).put(40, 1, 2),
         sizes(1024, 24) + transformation(2000) + Changes{{AC::ATTR_NAME_CACHE_RATIO_MAX_WRITE_PERCENT, "95.000000"},
                                                         {AC::ATTR_NAME_DEFAULT_CACHE_RATIO, ratio(5, 95)},
                                                         {AC::ATTR_NAME_CACHE_RATIO, ratio(5, 95)}},
         [](CacheBench& b) { b.put(AC::ATTR_NAME_BATTERY_STATUS, AC::ATTR_VALUE_BATTERY_STATUS_OK); }},
        {"batteries OK with transformation memory: the memory", memory(1024).put(40, 1, 2),
         sizes(1024) + transformation(600), [](CacheBench& b) {
             // Counts because the buffer reports one battery at offset 40. With good batteries the
             // memory is used without powerless transformation, and 300 KiB become 600 blocks.
             b.put(AC::ATTR_NAME_BATTERY_STATUS, AC::ATTR_VALUE_BATTERY_STATUS_OK);
             b.controller->setTransformationMemorySize(300);
         }},
        {"no batteries, memory without powerless transformation: 0", memory(1024), sizes(1024),
         [](CacheBench& b) { b.controller->setTransformationMemorySize(300); }},
        {"40000 KiB without the expand fix: capped", memory(1024), sizes(1024) + transformation(65535),
         transforming(40000)},
        {"32767 KiB: below the cap", memory(1024), sizes(1024) + transformation(65534), transforming(32767)},
        {"40000 KiB with the expand fix from the identify data", memory(1024),
         sizes(1024) + transformation(80000), transforming(40000, named("ATTR_VALUE_CONTROLLER_NAME_ZELTOR", "1.0")),
         false, Identify().bit(41, 2)},
        {"the expand-fix bit without cache operations or powerless transformation", memory(1024).put(40, 1, 2),
         [] {
             // The good battery makes the 40000 KiB count, and 80000 blocks are then cut to 65535:
             // with neither cache operations nor powerless transformation the identify bit does
             // not lift the cap.
             Changes changes = sizes(1024) + transformation(65535);
             changes.erase(AC::ATTR_NAME_CACHE_PARITY_READ_ERRORS);
             changes.erase(AC::ATTR_NAME_CACHE_PARITY_WRITE_ERRORS);
             return changes;
         }(),
         [](CacheBench& b) {
             // named() returns a function, so it is called at once with the bench to put the name
             // and version next to the settings below.
             named("ATTR_VALUE_CONTROLLER_NAME_ZELTOR", "1.0")(b);
             // Needed so that a transformation size is published at all; without it and without
             // powerless transformation the cap would not be reached.
             b.put(AC::ATTR_NAME_BATTERY_STATUS, AC::ATTR_VALUE_BATTERY_STATUS_OK);
             b.put(AC::ATTR_NAME_CACHE_OPERATIONS_SUPPORTED, "ATTR_VALUE_CACHE_OPERATIONS_SUPPORTED_FALSE");
             b.controller->setTransformationMemorySize(40000);
         },
         false, Identify().bit(41, 2)},
        {"the expand-fix bit without a firmware version: no fix", memory(1024), sizes(1024) + transformation(65535),
         transforming(40000, named("ATTR_VALUE_CONTROLLER_NAME_ZELTOR", "")), false, Identify().bit(41, 2)},
        {"KALVERN 1.20, identify bit: no fix", memory(1024),
         sizes(1024) + transformation(65535) + flagged(AC::ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE, true),
         transforming(40000, named(AC::ATTR_VALUE_CONTROLLER_NAME_KALVERN, "1.20")), false, Identify().bit(41, 2)},
        {"KALVERN 1.22, identify bit: fix", memory(1024),
         sizes(1024) + transformation(80000) + flagged(AC::ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE, true),
         transforming(40000, named(AC::ATTR_VALUE_CONTROLLER_NAME_KALVERN, "1.22")), false, Identify().bit(41, 2)},
        {"KALVERN 1.20 with page 12/1: fix whatever the version", memory(1024),
         sizes(1024) + transformation(80000) + flagged(AC::ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE, true),
         transforming(40000, named(AC::ATTR_VALUE_CONTROLLER_NAME_KALVERN, "1.20")), false, Identify(),
         featureBuffer({{12, 1, {0x02}}}), true},
        {"page 12/1 of length 0: no fix", memory(1024), sizes(1024) + transformation(65535),
         transforming(40000, named("ATTR_VALUE_CONTROLLER_NAME_ZELTOR", "9")), false, Identify(),
         featureBuffer({{12, 1, {0x02}, 0}}), true},
        {"TROMBIK 1.70: surface analysis needs newer firmware", memory(1024),
         sizes(1024) + flagged(AC::ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE, true),
         named(AC::ATTR_VALUE_CONTROLLER_NAME_TROMBIK, "1.70")},
        {"TROMBIK 1.74: no", memory(1024), sizes(1024), named(AC::ATTR_VALUE_CONTROLLER_NAME_TROMBIK, "1.74")},
        {"TROMBIK, version not a number: reads as 0", memory(1024),
         sizes(1024) + flagged(AC::ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE, true),
         named(AC::ATTR_VALUE_CONTROLLER_NAME_TROMBIK, "v1.80")},
        {"TROMBIK without a firmware version: no", memory(1024), sizes(1024),
         named(AC::ATTR_VALUE_CONTROLLER_NAME_TROMBIK, "")},
        {"VANTREC 5.16: yes", memory(1024), sizes(1024) + flagged(AC::ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE, true),
         named(AC::ATTR_VALUE_CONTROLLER_NAME_VANTREC, "5.16 (B)")},
        {"an unlisted controller with old firmware: no", memory(1024), sizes(1024),
         named("ATTR_VALUE_CONTROLLER_NAME_ZELTOR", "0.10")},
    };
    runSizeCases(cases);
}

TEST(ControllerCacheInformation, CacheRatios)
{
    // All ratio cases use 1024 KiB, fully backed, so the size part is the same and only the three
    // ratio attributes vary. The overridden ratio is expected to be removed unless a case names
    // one.
    auto ratios = [](std::string const& defaultRatio, std::string const& current, std::string const& overridden = ABSENT) {
        return sizes(1024) + Changes{{AC::ATTR_NAME_DEFAULT_CACHE_RATIO, defaultRatio},
                                     {AC::ATTR_NAME_CACHE_RATIO, current},
                                     {AC::ATTR_NAME_CACHE_RATIO_OVERRIDDEN, overridden}};
    };
    // Current percentages count only when logical drives exist. Byte 0 holds the count, and 255
    // there refers to the wider count at offset 154: with 2 in it the percentages are used, with 0
    // the controller has no drives and shows the default.
    Identify const oneDrive = Identify().set(0, 1);
    std::string const overriddenPrefix = "ATTR_VALUE_CACHE_RATIO_OVERRIDDEN_";
    // Percentages fit dropping the fraction and then going to the nearest five. 33 and 67 become
    // 35 and 65; 342 of 1024 KiB is 33.4 and becomes 35 on both sides. Overridden sizes are
    // measured against their own sum: 1 and 3 MiB are 25 and 75, while 1 and 7 are 12.5 and 87.5
    // and become 10 and 85. They also need bit 31 and a sum above 0, so there is no division by
    // zero.
    std::vector<SizeCase> const cases = {
        {"no logical drive: the current ratio is the default", memory(1024).set(227, 20).set(224, 33).set(225, 67),
         ratios(ratio(80, 20), ratio(80, 20))},
        {"count byte 255 with extended count 0: none", memory(1024).set(227, 20).set(224, 33).set(225, 67),
         ratios(ratio(80, 20), ratio(80, 20)), {}, false, Identify().set(0, 255)},
        {"extended count 2 behind byte 255", memory(1024).set(224, 33).set(225, 67),
         ratios(ratio(50, 50), ratio(35, 65)), {}, false, Identify().set(0, 255).put(154, 2, 2)},
        {"current percentages 33 and 67", memory(1024).set(224, 33).set(225, 67), ratios(ratio(50, 50), ratio(35, 65)),
         {}, false, oneDrive},
        {"no percentages, no sizes: 100/0", memory(1024), ratios(ratio(50, 50), ratio(100, 0)), {}, false, oneDrive},
        {"percentages from sizes need not add up to 100", memory(1024).put(4, 342, 2).put(6, 342, 2),
         ratios(ratio(50, 50), ratio(35, 35)) + size(AC::ATTR_NAME_CACHE_SIZE_READ, 342) +
             size(AC::ATTR_NAME_CACHE_SIZE_WRITE, 342),
         {}, false, oneDrive},
        {"overridden 1 and 3 MiB", memory(1024).put(32, 0x80000000, 4).put(269, 1, 2).put(271, 3, 2),
         ratios(ratio(50, 50), ratio(50, 50), overriddenPrefix + "25_75")},
        {"overridden 1 and 7 MiB", memory(1024).put(32, 0x80000000, 4).put(269, 1, 2).put(271, 7, 2),
         ratios(ratio(50, 50), ratio(50, 50), overriddenPrefix + "10_85")},
        {"overridden sizes without bit 31: none", memory(1024).put(269, 1, 2).put(271, 3, 2),
         ratios(ratio(50, 50), ratio(50, 50))},
        {"bit 31 with both sizes 0: none", memory(1024).put(32, 0x80000000, 4), ratios(ratio(50, 50), ratio(50, 50))},
    };
    // Uses the runner of the size cases because the same publisher writes the ratios, which is why
    // their change sets have to contain the sizes too.
    runSizeCases(cases);
}

} // namespace

}  // namespace ControllerCacheInformationTest
