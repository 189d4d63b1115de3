// Array discovery through the simulated controller: how logical drives
// group into arrays, which maps each array keeps, kept arrays without
// logical drives, failures, and the availability filter.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "DriveDiscoveryBench.h"
#include "DriveDiscoveryTestSupport.h"
#include "FeatureFlagPages.h"
#include "command/cache/CommandCache.h"
#include "command/controller/ConcreteBMICDevice.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/FilterReturn.h"
#include "core/tree/ModRoot.h"
#include "sim/drivers/Bytes.h"
#include "sim/targets/ScsiTarget.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/discovery/DiscoverArray.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace ArrayDiscoveryTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace MIRT = Interface::MIRTMod;
namespace Reason = Interface::StorageMod::UnavailableOperationReason;
using Sim::ArrayControllerDescription;
using Sim::DriveNumbers;
using Sim::LogicalDriveDescription;
using Lines = std::vector<std::string>;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;

// Starting point for the tests that go through the bench. It returns by value, so a case can edit
// its description without changing what the next case starts from.
ArrayControllerDescription kesh()
{
    return ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
}

// Sets just the fields the grouping cases vary. The rest (assigned count, unit status, failed
// drives, original drives) keep the defaults of LogicalDriveDescription, and cases that need them
// assign them afterwards. The flags argument goes into moreUnitFlags; configurationFlags is a
// separate field that is not touched here.
LogicalDriveDescription ld(std::uint16_t number, DriveNumbers data, DriveNumbers spares = {}, std::uint8_t flags = 0)
{
    LogicalDriveDescription drive;
    drive.number = number;
    drive.data = std::move(data);
    drive.spares = std::move(spares);
    drive.moreUnitFlags = flags;
    return drive;
}

// Both are bits of moreUnitFlags and can be combined. Neither decides the outcome alone: the cases
// below expect roaming only when the array also has a spare, and accelerated only when the
// controller publishes I/O bypass and the logical drives sharing the array agree.
constexpr std::uint8_t ROAMING = 0x01;
constexpr std::uint8_t ACCELERATED = 0x08;

using Info = FakeFeaturePublishers::Attributes;
// Attributes a case asks the controller to have. A case that leaves its info empty tests the same
// drives without the feature.
Info const IO_BYPASS{{AC::ATTR_NAME_IO_BYPASS_SUPPORTED, AC::ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE}};
Info const RPI{{AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED,
                AC::ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_TRUE}};

// One row of the grouping table. The arrays are compared as an ordered list, so a row fixes the
// order of discovery as well as the contents of each array.
struct ArrayCase {
    char const* name;
    // Left empty, the model's own drives stay as they are, which is how the first row tests the
    // standard configuration.
    std::function<void(ArrayControllerDescription&)> describe;
    Info info;
    Lines arrays;
    // Changes answers after the controller is added.
    std::function<void(Sim::CissController&, ArrayControllerDescription const&)> patch = {};
};

TEST(ArrayDiscovery, LogicalDrivesGroupIntoArrays)
{
    // Replaces the model's logical drives altogether. The list is captured by value because the
    // returned function runs later, in the loop, when this lambda's parameter is gone.
    auto only = [](std::vector<LogicalDriveDescription> drives) {
        return [drives](ArrayControllerDescription& d) { d.drives.logicalDrives = drives; };
    };
    // Two logical drives on separate drives, 0 and 1 against 2 and 3, so they can never share an
    // array. The status of the second then decides alone whether one array or two are expected:
    // statuses 18 and 19 hide it without the feature, and 18 shows it with the feature.
    auto rpiDrive = [](std::uint8_t status) {
        return [status](ArrayControllerDescription& d) {
            LogicalDriveDescription second = ld(1, {2, 3});
            second.unitStatus = status;
            d.drives.logicalDrives = {ld(0, {0, 1}), second};
        };
    };
    // One logical drive under a given number of physical units. The rows place a drive on the
    // highest number allowed, such as 127 of 128 or 128 of 129, so a map that is one byte short
    // loses it: drive 128 lies in byte 128 / 8 = 16, the seventeenth.
    auto units = [](std::uint16_t physical, DriveNumbers data) {
        return [physical, data](ArrayControllerDescription& d) {
            d.maxPhysicalUnits = physical;
            d.drives.logicalDrives = {ld(0, data, {})};
        };
    };
    // Rows to read closely: when logical drives share drives, spares are united ({4} and {5} give
    // {4,5}), roaming needs one of them and accelerated needs both. In the row with five logical
    // drives, {1,2} and {3,4} start apart until {2,3} links them; the joined array takes the
    // earlier place, after ld{0} and before ld{4}, and still lists its logical drives in number
    // order.
    std::vector<ArrayCase> const cases = {
        {"the standard configuration: one array, drive 5 transient, 4 a spare standing in", {}, {},
         {"ld{0,1} data{0,1} spare{4} active{4} transient{5} failed{} dedicated"}},
        {"same drives: roaming when either is, accelerated when both are",
         only({ld(0, {0, 1}, {4}, ROAMING | ACCELERATED), ld(1, {0, 1}, {}, ACCELERATED)}), IO_BYPASS,
         {"ld{0,1} data{0,1} spare{4} active{} transient{} failed{} roaming accelerated"}},
        {"same drives, one not accelerated", only({ld(0, {0, 1}, {4}, ACCELERATED), ld(1, {0, 1}, {5})}), IO_BYPASS,
         {"ld{0,1} data{0,1} spare{4,5} active{} transient{} failed{} dedicated"}},
        {"accelerated flags without the controller's I/O bypass",
         only({ld(0, {0, 1}, {}, ACCELERATED), ld(1, {0, 1}, {}, ACCELERATED)}), {},
         {"ld{0,1} data{0,1} spare{} active{} transient{} failed{} dedicated"}},
        {"roaming flag without spares stays dedicated", only({ld(0, {0, 1}, {}, ROAMING)}), {},
         {"ld{0} data{0,1} spare{} active{} transient{} failed{} dedicated"}},
        {"separate drives: two arrays in logical drive order", only({ld(0, {3, 4}), ld(1, {1, 2})}), {},
         {"ld{0} data{3,4} spare{} active{} transient{} failed{} dedicated",
          "ld{1} data{1,2} spare{} active{} transient{} failed{} dedicated"}},
        {"a logical drive over two arrays joins them", only({ld(0, {1, 2}), ld(1, {3, 4}), ld(2, {2, 3})}), {},
         {"ld{0,1,2} data{1,2,3,4} spare{} active{} transient{} failed{} dedicated"}},
        {"joined through a later entry, the first array keeps its place",
         only({ld(0, {7}), ld(1, {1, 2}), ld(2, {3, 4}), ld(3, {2, 3}), ld(4, {9})}), {},
         {"ld{0} data{7} spare{} active{} transient{} failed{} dedicated",
          "ld{1,2,3} data{1,2,3,4} spare{} active{} transient{} failed{} dedicated",
          "ld{4} data{9} spare{} active{} transient{} failed{} dedicated"}},
        {"numbers without assigned drives are passed over",
         [](ArrayControllerDescription& d) {
             // Number 1 lies between two real logical drives but has no drives, so the scan has to
             // go on past it to reach number 2.
             LogicalDriveDescription empty = ld(1, {});
             d.drives.logicalDrives = {ld(0, {0}), empty, ld(2, {1})};
             // Counts the logical drives that have drives, two of the three entries. If the empty
             // number used up part of the count, the scan would end before number 2 and the second
             // expected array would be lost.
             d.drives.configuredCount = 2;
         },
         {},
         {"ld{0} data{0} spare{} active{} transient{} failed{} dedicated",
          "ld{2} data{1} spare{} active{} transient{} failed{} dedicated"}},
        {"failed drives and the original configuration's drives that are spares elsewhere",
         [](ArrayControllerDescription& d) {
             // The failed drive 1 stays in the data list and is repeated under failed: data{0,1}
             // with failed{1}.
             LogicalDriveDescription first = ld(0, {0, 1}, {4});
             first.failed = {1};
             // Goes with the original list set next. The second-pass test clears this same field
             // on a logical drive and expects its transient drive to disappear.
             first.configurationFlags = 0x02;
             // Of these five, only drive 5 is expected as transient. Drives 0 and 1 are still data
             // drives here, 4 is this logical drive's spare, and 6 belongs to the second logical
             // drive.
             first.original = {0, 1, 4, 5, 6};
             LogicalDriveDescription second = ld(1, {6});
             d.drives.logicalDrives = {first, second};
         },
         {},
         {"ld{0} data{0,1} spare{4} active{} transient{5} failed{1} dedicated",
          "ld{1} data{6} spare{} active{} transient{} failed{} dedicated"}},
        {"rapid parity initialisation in progress, not supported: ignored", rpiDrive(18), {},
         {"ld{0} data{0,1} spare{} active{} transient{} failed{} dedicated"}},
        {"rapid parity initialisation queued, not supported: ignored", rpiDrive(19), {},
         {"ld{0} data{0,1} spare{} active{} transient{} failed{} dedicated"}},
        {"rapid parity initialisation in progress, supported", rpiDrive(18), RPI,
         {"ld{0} data{0,1} spare{} active{} transient{} failed{} dedicated",
          "ld{1} data{2,3} spare{} active{} transient{} failed{} dedicated"}},
        {"configured count FFh: the extended count (1) holds",
         [](ArrayControllerDescription& d) {
             // Two logical drives are described but the count in force is 1, so the scan ends
             // after number 0 and the second one must not show up as an array.
             d.drives.logicalDrives = {ld(0, {0}), ld(1, {1})};
             d.drives.configuredCount = 0xFF;
             d.drives.extendedCount = 1;
         },
         {},
         {"ld{0} data{0} spare{} active{} transient{} failed{} dedicated"}},
        {"128 physical units: 16-byte members", units(128, {0, 127}), {},
         {"ld{0} data{0,127} spare{} active{} transient{} failed{} dedicated"}},
        {"129 physical units: extended maps of 17 bytes", units(129, {0, 128}), {},
         {"ld{0} data{0,128} spare{} active{} transient{} failed{} dedicated"}},
        {"256 physical units: extended maps of 32 bytes", units(256, {0, 130, 255}), {},
         {"ld{0} data{0,130,255} spare{} active{} transient{} failed{} dedicated"}},
        {"an extended offset past the answer gives no drive", units(256, {0, 130}), {},
         {"ld{0} data{} spare{} active{} transient{} failed{} dedicated"},
         [](Sim::CissController& controller, ArrayControllerDescription const& d) {
             // Starts from the regular image for this description so that only the map's offset is
             // wrong and the rest of the configuration stays readable.
             std::vector<std::uint8_t> image = Sim::LogicalDriveConfigImage(d, d.drives.logicalDrives[0]);
             // For 256 units the map takes 256 / 8 = 32 bytes, but an offset of size - 16 leaves
             // just 16 of them inside the answer. The row expects an empty data list rather than a
             // partly read one, and the logical drive still gets its array.
             Sim::PutLE(image.data(), 250, image.size() - 16, 2);  // the map runs 16 bytes past the answer
             controller.SetAnswer(Sim::LogicalDriveKey(0x50, 0), image);
         }},
    };
    for (ArrayCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so arrays kept from one row cannot appear in the next.
        DriveDiscoveryBench bench;
        ArrayControllerDescription description = kesh();
        // Calling an empty std::function throws std::bad_function_call, so rows without a describe
        // step are skipped here; the same goes for patch below.
        if (c.describe) {
            c.describe(description);
        }
        // Has to come before the controller is added, because the answers are made from the
        // description at that point. What it returns is not answered by the controller but goes in
        // through bench.info().
        Info const others = describeFeatureFlags(description, c.info);
        std::shared_ptr<Sim::CissController> const controller = bench.add(description);
        if (c.patch) {
            c.patch(*controller, description);
        }
        // Appended, so the attributes the bench already publishes stay in place. This must happen
        // before the enumeration, whose discovery depends on them.
        bench.info()[""].insert(bench.info()[""].end(), others.begin(), others.end());
        bench.reenumerate();
        EXPECT_EQ(summariesOf(bench.arrays()), c.arrays);
    }
}

// Lengths are in bytes, one bit per unit rounded up: 33 logical units need 5 bytes and 129
// physical units need 17. The logical drive map follows the first count and the drive maps follow
// the second, so each pair uses different values to expose a mix-up.
TEST(ArrayDiscovery, MapLengthsFollowTheControllersUnitCounts)
{
    struct Case {
        std::uint16_t logicalUnits, physicalUnits;
        std::uint64_t logicalLength, physicalLength;
    } const cases[] = {{32, 128, 4, 16}, {64, 129, 8, 17}, {33, 256, 5, 32}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.logicalUnits) + "/" + std::to_string(c.physicalUnits));
        DriveDiscoveryBench bench;
        ArrayControllerDescription description = kesh();
        description.maxLogicalUnits = c.logicalUnits;
        description.maxPhysicalUnits = c.physicalUnits;
        bench.add(description);
        bench.reenumerate();
        // Fatal on failure, since the next line takes the front of the list and would be undefined
        // on an empty one.
        ASSERT_EQ(bench.arrays().size(), 1u);
        auto const* array = dynamic_cast<Schema::Array const*>(bench.arrays().front().get());
        EXPECT_EQ(array->logicalDriveMap().length(), c.logicalLength);
        // Several of these maps may name no drive at all, and their length still has to match the
        // controller and not the highest drive they hold.
        for (DriveMap const* map : {&array->dataDriveList(), &array->transientDataDriveList(),
                                    &array->spareDriveList(), &array->activeSpareList(), &array->failedDriveList()}) {
            EXPECT_EQ(map->length(), c.physicalLength);
        }
    }
}

TEST(ArrayDiscovery, ACountAboveTheLogicalDrivesThereLeavesNoCopiesOfTheEmptyNumbers)
{
    // 200 claimed, three there (0, 1, 2) among 64 numbers: after a whole
    // pass the command cache holds the configuration and status of the
    // three, of none of the other 61.
    DriveDiscoveryBench bench;
    // The test inspects the cache itself, so it has to be on before the first command is sent.
    bench.cacheOn();
    ArrayControllerDescription description = kesh();
    description.drives.logicalDrives = {ld(0, {0}), ld(1, {1}), ld(2, {2})};
    description.drives.configuredCount = 0xFF;
    description.drives.extendedCount = 200;
    // This is the bound that ends the scan: the claimed 200 can never be reached with three
    // logical drives, so numbers 0 to 63 are gone through.
    description.maxLogicalUnits = 64;
    bench.add(description);
    bench.reenumerate();
    // Shows that the scan did its work first; without this, an empty cache could not be told from
    // one that was never filled.
    ASSERT_EQ(bench.arrays().size(), 3u);
    // The cache state is looked up by the device's handle, which is reached through
    // ConcreteBMICDevice and not through the plain device pointer.
    auto const* controller = dynamic_cast<ConcreteBMICDevice const*>(bench.controllers().front().get());
    ASSERT_NE(controller, nullptr);
    // A set, because a logical drive leaves up to two matching entries, configuration and status,
    // and the check is about which numbers appear at all.
    std::set<std::uint16_t> kept;
    {
        // Held for as long as the state pointer and its map are in use. The inner block ends the
        // lock before the comparison, which needs only the copied numbers.
        std::lock_guard<std::mutex> const lock(CommandCacheMutex());
        _CACHE_STATE const* state = EnabledCacheStateFor(controller->handle());
        // Null would mean that no cache is enabled for this handle, and the loop below would
        // dereference it.
        ASSERT_NE(state, nullptr);
        for (auto const& [key, entry] : state->bmicReadCache) {
            // The key packs the command: the opcode sits in the low byte and the logical drive
            // number starts at bit 40. An entry for the configuration of number 2 therefore has
            // 0x50 at the bottom and gives 2 after the shift.
            auto const opcode = static_cast<std::uint8_t>(key & 0xFF);
            // 0x50 reads the configuration and 0x12 the status. Other commands are skipped because
            // their upper bits need not be a logical drive number.
            if (opcode == 0x50 || opcode == 0x12) {
                kept.insert(static_cast<std::uint16_t>(key >> 40));
            }
        }
    }
    EXPECT_EQ(kept, (std::set<std::uint16_t>{0, 1, 2}));
}

// The expected totals count commands that reach the simulated controller. This test therefore does
// not turn the cache on, as a cached answer would hide the repeated reads.
TEST(ArrayDiscovery, CountsStopTheLogicalDriveScan)
{
    // Array and physical drive discovery each read the logical drives.
    struct Case {
        // Goes into the extended count, with the configured count at FFh so that the extended one
        // applies.
        std::uint16_t count;
        // Highest number the scan may touch. With a count of 2 it is number 1; with 200 the three
        // real logical drives never satisfy the count and the scan runs on to 7, the last of 8
        // units.
        std::uint16_t lastRead;
        // Decides whether a status read is expected for that number: number 1 has a drive, number
        // 7 has none.
        bool lastHoldsADrive;
        std::size_t arrays;
    } const cases[] = {
        {2, 1, true, 2},    // two found: the scan stops
        {200, 7, false, 3},  // more than exist: it stops at the 8 logical units
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.count);
        DriveDiscoveryBench bench;
        ArrayControllerDescription description = kesh();
        description.drives.logicalDrives = {ld(0, {0}), ld(1, {1}), ld(2, {2})};
        description.drives.configuredCount = 0xFF;
        description.drives.extendedCount = c.count;
        description.maxLogicalUnits = 8;
        std::shared_ptr<Sim::CissController> const controller = bench.add(description);
        bench.reenumerate();
        // Array discovery's two reads, and the information read's: two of
        // the configuration (its abnormal-state and layout scans), one of the
        // status. Every walk reads a status only where the configuration
        // names drives.
        EXPECT_EQ(controller->Count(Sim::LogicalDriveKey(0x50, c.lastRead)), 4u);
        // Three reads are the two discoveries plus the information read. An empty number gets its
        // configuration read but no status command, hence zero.
        EXPECT_EQ(controller->Count(Sim::LogicalDriveKey(0x12, c.lastRead)), c.lastHoldsADrive ? 3u : 0u);
        // With a count of 2 this is number 2, which does hold a logical drive, so zero reads
        // proves that the count ended the scan and not an empty slot. With 200 it is number 8,
        // beyond the last unit.
        EXPECT_EQ(controller->Count(Sim::LogicalDriveKey(0x50, c.lastRead + 1)), 0u);
        EXPECT_EQ(bench.arrays().size(), c.arrays);
    }
}

TEST(ArrayDiscovery, ArraysWithoutLogicalDrivesAreKeptUnlessAbsorbed)
{
    DriveDiscoveryBench bench;
    bench.add(kesh());
    bench.reenumerate();
    DevicePtr const controller = bench.only();
    // Kept to compare object identity after the second enumeration.
    DevicePtr const discovered = bench.arrays().at(0);

    // Arrays the configuration made without logical drives: one on drives of
    // their own with a roaming spare, one without spares whose stored mode
    // is roaming, one overlapping the discovered array.
    auto place = [&](DriveNumbers data, DriveNumbers spares) {
        // Builds an array with no logical drives and hangs it below the controller, the way an
        // earlier configuration step would leave it. The caller keeps the returned pointer to
        // follow the object through the next discovery.
        PhysicalDriveMap dataMap, spareMap;
        for (std::uint16_t n : data) dataMap.set(n);
        for (std::uint16_t n : spares) spareMap.set(n);
        // Number 9 is deliberately out of sequence; the array is expected to be renumbered. All
        // arrays made here are stored as roaming, and the final argument is what the summaries
        // show as accelerated.
        DevicePtr const array(new Schema::Array(9, LogicalDriveMap(), dataMap, PhysicalDriveMap(), spareMap,
                                                PhysicalDriveMap(), PhysicalDriveMap(),
                                                Common::list<Schema::Array::LogicalDriveDetails>(),
                                                Schema::Array::SPARE_TYPE_ROAMING, true));
        EXPECT_TRUE(controller->receive(array));
        return array;
    };
    // Shares no drive with the discovered array, which uses 0, 1 and 4, so it has to survive.
    DevicePtr const withSpare = place({20, 21}, {22});
    // Stored as roaming like the others but expected to read as dedicated, because without a spare
    // there is nothing to roam.
    DevicePtr const withoutSpare = place({30}, {});
    // Drive 1 alone is enough to make it overlap the discovered array's data{0,1}. Its other
    // drives are not merged in: 40 and 41 appear in none of the expected summaries.
    DevicePtr const overlapping = place({1, 40}, {41});
    bench.reenumerate();

    std::vector<DevicePtr> const arrays = bench.arrays();
    EXPECT_EQ(summariesOf(arrays),
              (Lines{"ld{0,1} data{0,1} spare{4} active{4} transient{5} failed{} dedicated",
                     "ld{} data{20,21} spare{22} active{} transient{} failed{} roaming accelerated",
                     "ld{} data{30} spare{} active{} transient{} failed{} dedicated accelerated"}));
    ASSERT_EQ(arrays.size(), 3u);
    // Pointer equality: discovery has to update the existing object, so that holders of the
    // pointer still refer to a live device.
    EXPECT_EQ(arrays[0], discovered);
    EXPECT_EQ(arrays[1], withSpare) << "kept as the same object, renumbered";
    EXPECT_EQ(arrays[2], withoutSpare);
    // It was created as number 9 and now carries the number of its place behind the discovered
    // array, 1.
    EXPECT_EQ(arrays[1]->toString(), controller->toString() + ",A:1");
    // The test's own pointer keeps the object alive after its removal from the tree, which is what
    // allows asking it whether it is still valid.
    EXPECT_FALSE(overlapping->isValid()) << "absorbed by the discovered array, then removed as stale";
}

TEST(ArrayDiscovery, ASecondPassRefreshesTheSameArray)
{
    DriveDiscoveryBench bench;
    ArrayControllerDescription description = kesh();
    std::shared_ptr<Sim::CissController> const controller = bench.add(description);
    bench.reenumerate();
    DevicePtr const first = bench.arrays().at(0);

    // Logical drive 0 is the one that brings spare 4, so the flag takes effect and the array turns
    // from dedicated to roaming.
    description.drives.logicalDrives[0].moreUnitFlags = ROAMING;
    // Takes away the use of logical drive 1's original drives, and with it transient drive 5.
    description.drives.logicalDrives[1].configurationFlags = 0;
    // The controller keeps the answers made when it was added. Editing the description alone
    // changes nothing until they are made again from it.
    Sim::AnswerAsDescribed(*controller, description);
    bench.reenumerate();
    ASSERT_EQ(bench.arrays().size(), 1u);
    EXPECT_EQ(bench.arrays()[0], first);
    // Both directions are covered: a value newly gained, roaming, and one that has to be cleared
    // from the existing object, transient{5}. A refresh that only adds drives to the maps would
    // fail here.
    EXPECT_EQ(summaryOf(first), "ld{0,1} data{0,1} spare{4} active{4} transient{} failed{} roaming");
    EXPECT_EQ(first->getValueFor("ATTR_NAME_SPARE_REBUILD_MODE"), "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING");
}

// A logical drive whose configuration (or original configuration) cannot
// be read keeps no other logical drive's array out. With its configuration
// unread it joins no array (its drives are unknown): it is shown below the
// controller, where its own reads reach the report, and the controller keeps
// the failure; the unread number counts toward the configured three, so
// neither discovery's scans nor the controller information read read past
// number 2. An unread original configuration is kept under a record of its
// own. Once it answers again, it goes back into its array and the record
// goes.
TEST(ArrayDiscovery, AFailedLogicalDriveReadKeepsTheOtherArrays)
{
    // Logical drive numbers start at 0, while the records name units from 1, so number 1 is
    // recorded as "Logical Drive 2".
    struct Case {
        char const* name;
        std::uint8_t opcode;
        std::uint16_t logicalDrive;
        Lines arrays;
        std::vector<unsigned> belowTheController;
        char const* record;
    };
    // The rows show what each logical drive adds to the shared array. Spare 4 comes from number 0,
    // so it goes when that is unread; active 4 and transient 5 come from number 1. Losing only the
    // original configuration (0x55) costs just the transient drive, and number 1 stays in the
    // array.
    std::vector<Case> const cases = {
        {"configuration of logical drive 1", 0x50, 1,
         {"ld{0} data{0,1} spare{4} active{} transient{} failed{} dedicated",
          "ld{2} data{6} spare{} active{} transient{} failed{} dedicated"},
         {1}, "LOGICAL_DRIVE_CONFIG Logical Drive 2"},
        {"configuration of logical drive 0", 0x50, 0,
         {"ld{1} data{0,1} spare{} active{4} transient{5} failed{} dedicated",
          "ld{2} data{6} spare{} active{} transient{} failed{} dedicated"},
         {0}, "LOGICAL_DRIVE_CONFIG Logical Drive 1"},
        {"original configuration of logical drive 1", 0x55, 1,
         {"ld{0,1} data{0,1} spare{4} active{4} transient{} failed{} dedicated",
          "ld{2} data{6} spare{} active{} transient{} failed{} dedicated"},
         {}, "ORIGINAL_LOGICAL_DRIVE_CONFIG Logical Drive 2"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        DriveDiscoveryBench bench;
        bench.cacheOn();
        ArrayControllerDescription description = kesh();
        // On a drive of its own, so there is always an array that the failing read has nothing to
        // do with and that must come through unchanged.
        description.drives.logicalDrives.push_back(ld(2, {6}));
        std::shared_ptr<Sim::CissController> const controller = bench.add(description);
        Sim::BmicKey const failing = Sim::LogicalDriveKey(c.opcode, c.logicalDrive);
        controller->FailAnswer(failing);
        Core::Device::ResultList const results = bench.reenumerate();
        EXPECT_EQ(summariesOf(bench.arrays()), c.arrays);
        std::vector<unsigned> numbers;
        // Lists logical drives placed directly below the controller. Those inside an array do not
        // count, which is why the row with the unread original configuration expects none.
        for (DevicePtr const& drive : DriveDiscoveryBench::childrenOf<Schema::LogicalDrive>(bench.only())) {
            numbers.push_back(dynamic_cast<Schema::LogicalDrive const&>(*drive).logicalDriveNumber());
            EXPECT_FALSE(dynamic_cast<Schema::LogicalDrive const&>(*drive).deviceInfo().empty());
        }
        EXPECT_EQ(numbers, c.belowTheController);
        EXPECT_EQ(controller->Count(Sim::LogicalDriveKey(0x50, 3)), 0u);
        Core::OperationReturn const result =
            DriveDiscoveryBench::resultOf(results, AC::OPERATION_DISCOVER_ARRAYS, bench.only()->toString());
        EXPECT_FALSE(result);
        // The sense data of the failed command has to travel up into the discovery's own result,
        // although discovery went on and built the other arrays.
        EXPECT_EQ(result.getValueFor(MIRT::OperationReturn::ATTR_NAME_SCSI_SENSE_KEY), "5");
        auto const& owner = dynamic_cast<Schema::ArrayController const&>(*bench.only());
        std::vector<std::string> records;
        for (Storage::FindingFailures::Entry const& entry : owner.findingFailures().entries()) {
            records.push_back(entry.structure + " " + entry.unit);
        }
        // Compares the full list, so an extra record for a logical drive that was read properly
        // fails as well.
        EXPECT_EQ(records, std::vector<std::string>{c.record});

        // The next report operation starts with an empty cache.
        controller->ClearFailure(failing);
        // Needed because the cache is on: answers kept from the first pass could otherwise stand
        // in for commands the second one should send.
        ClearCacheContentsForDevice(owner.ConcreteBMICDevice::handle());
        bench.reenumerate();
        EXPECT_EQ(summariesOf(bench.arrays()),
                  (Lines{"ld{0,1} data{0,1} spare{4} active{4} transient{5} failed{} dedicated",
                         "ld{2} data{6} spare{} active{} transient{} failed{} dedicated"}));
        EXPECT_TRUE(DriveDiscoveryBench::childrenOf<Schema::LogicalDrive>(bench.only()).empty());
        // Records describe the latest pass and do not pile up; one left over would report a
        // failure that no longer exists.
        EXPECT_TRUE(owner.findingFailures().entries().empty());
    }
}

// Bytes that look random, as a controller in trouble may answer.
std::vector<std::uint8_t> randomLooking(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    // A fixed seed gives the same bytes on every run. The expected records quote a number read out
    // of them (43736 drives), so changing the seed, the constants or the byte chosen below changes
    // that text too.
    std::uint32_t seed = 0x2545F491u;
    for (std::uint8_t& byte : bytes) {
        // Unsigned 32-bit arithmetic wraps by definition, which this generator relies on.
        seed = seed * 1103515245u + 12345u;
        // Takes the top byte because the low bits of such a generator repeat after very few steps.
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

// An answer that cannot be a configuration (more drives than the controller
// addresses, a drive it cannot address, more data drives than the logical
// drive is built on, random bytes) is taken as unread: nothing is built from
// it, no drive it names is invented, the other logical drives keep their
// arrays, and the controller keeps a record of it that says what is wrong
// with the answer. The command itself succeeded, so the result does not
// fail.
TEST(ArrayDiscovery, AnAnswerThatCannotBeAConfigurationIsTakenAsUnread)
{
    // Same outcome as a failed read of number 1: spare 4 stays from number 0, while active 4 and
    // transient 5 are gone.
    Lines const withoutLogicalDrive1{"ld{0} data{0,1} spare{4} active{} transient{} failed{} dedicated",
                                     "ld{2} data{6} spare{} active{} transient{} failed{} dedicated"};
    struct Case {
        char const* name;
        std::function<void(ArrayControllerDescription&)> describe;
        std::uint8_t randomOpcode;  // 0: none
        Lines arrays;
        std::vector<unsigned> belowTheController;
        char const* record;
    };
    std::vector<Case> const cases = {
        {"more drives than the controller addresses",
         [](ArrayControllerDescription& d) { d.drives.logicalDrives[1].assigned = 129; }, 0, withoutLogicalDrive1,
         {1}, "LOGICAL_DRIVE_CONFIG Logical Drive 2: built on 129 drives; the controller addresses 128"},
        {"a data drive the controller cannot address",
         [](ArrayControllerDescription& d) {
             // Leaves 0 to 63 as valid numbers. The drives of the other logical drives still fit,
             // so only the changed entry is out of range.
             d.maxPhysicalUnits = 64;
             // Drives 0 and 1 would be fine by themselves; one bad number makes the whole answer
             // count as unread.
             d.drives.logicalDrives[1].data = {0, 1, 100};
         },
         0, withoutLogicalDrive1, {1},
         "LOGICAL_DRIVE_CONFIG Logical Drive 2: data drive 100 named; the controller addresses 64"},
        {"a spare the controller cannot address",
         [](ArrayControllerDescription& d) {
             d.maxPhysicalUnits = 64;
             // The first number out of range, as 64 units end at 63. It catches a check that
             // compares with "greater than" instead of "greater or equal".
             d.drives.logicalDrives[1].spares = {64};
         },
         0, withoutLogicalDrive1, {1},
         "LOGICAL_DRIVE_CONFIG Logical Drive 2: spare drive 64 named; the controller addresses 64"},
        {"more data drives than it is built on",
         [](ArrayControllerDescription& d) { d.drives.logicalDrives[1].assigned = 1; }, 0, withoutLogicalDrive1,
         {1}, "LOGICAL_DRIVE_CONFIG Logical Drive 2: 2 data drives named; built on 1"},
        {"random bytes for a configuration", {}, 0x50, withoutLogicalDrive1, {1},
         "LOGICAL_DRIVE_CONFIG Logical Drive 2: built on 43736 drives; the controller addresses 128"},
        {"random bytes for an original configuration", {}, 0x55,
         {"ld{0,1} data{0,1} spare{4} active{4} transient{} failed{} dedicated",
          "ld{2} data{6} spare{} active{} transient{} failed{} dedicated"},
         {}, "ORIGINAL_LOGICAL_DRIVE_CONFIG Logical Drive 2: built on 43736 drives; the controller addresses 128"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        DriveDiscoveryBench bench;
        bench.cacheOn();
        ArrayControllerDescription description = kesh();
        description.drives.logicalDrives.push_back(ld(2, {6}));
        if (c.describe) {
            c.describe(description);
        }
        std::shared_ptr<Sim::CissController> const controller = bench.add(description);
        if (c.randomOpcode != 0) {
            // Replaces one answer of logical drive 1 after the regular ones are in place, so the
            // other logical drives still answer normally.
            controller->SetAnswer(Sim::LogicalDriveKey(c.randomOpcode, 1), randomLooking(1024));
        }
        Core::Device::ResultList const results = bench.reenumerate();
        EXPECT_EQ(summariesOf(bench.arrays()), c.arrays);
        std::vector<unsigned> numbers;
        for (DevicePtr const& drive : DriveDiscoveryBench::childrenOf<Schema::LogicalDrive>(bench.only())) {
            numbers.push_back(dynamic_cast<Schema::LogicalDrive const&>(*drive).logicalDriveNumber());
        }
        EXPECT_EQ(numbers, c.belowTheController);
        // Drive 5 joins or leaves logical drive 1: its role is unknown.
        EXPECT_EQ(driveSummariesOf(bench.drivesOf(bench.only())),
                  (Lines{"0:0", "1:0", c.randomOpcode == 0x55 ? "4:1 active" : "4:1", "5:8", "6:7"}));
        EXPECT_TRUE(DriveDiscoveryBench::resultOf(results, AC::OPERATION_DISCOVER_ARRAYS, bench.only()->toString()));
        auto const& owner = dynamic_cast<Schema::ArrayController const&>(*bench.only());
        std::vector<std::string> records;
        for (Storage::FindingFailures::Entry const& entry : owner.findingFailures().entries()) {
            // Here the record carries a text saying what was wrong, which the rows compare word
            // for word, including both the value found and the limit.
            records.push_back(entry.structure + " " + entry.unit + ": " + entry.failure.implausible);
        }
        EXPECT_EQ(records, std::vector<std::string>{c.record});
    }
}

// A status that cannot be read leaves the logical drive in its array, known
// by its configuration; the scan goes on and the failure stays in the result.
TEST(ArrayDiscovery, AnUnreadStatusKeepsTheArrays)
{
    DriveDiscoveryBench bench;
    ArrayControllerDescription description = kesh();
    description.drives.logicalDrives.push_back(ld(2, {6}));
    std::shared_ptr<Sim::CissController> const controller = bench.add(description);
    // Number 1's status is what marks spare 4 as standing in, so active becomes empty, while
    // transient 5 does not depend on the status and stays.
    controller->FailAnswer(Sim::LogicalDriveKey(0x12, 1));
    Sim::ScsiReply busy;
    busy.status = Sim::SCSI_STATUS_BUSY;
    // A second failure of a different kind, BUSY, on a later logical drive. It makes it possible
    // to tell which of the two the result keeps.
    controller->FailAnswer(Sim::LogicalDriveKey(0x12, 2), 0, busy);
    Core::Device::ResultList const results = bench.reenumerate();
    EXPECT_EQ(summariesOf(bench.arrays()),
              (Lines{"ld{0,1} data{0,1} spare{4} active{} transient{5} failed{} dedicated",
                     "ld{2} data{6} spare{} active{} transient{} failed{} dedicated"}));
    Core::OperationReturn const result =
        DriveDiscoveryBench::resultOf(results, AC::OPERATION_DISCOVER_ARRAYS, bench.only()->toString());
    EXPECT_FALSE(result);
    EXPECT_EQ(result.getValueFor(MIRT::OperationReturn::ATTR_NAME_SCSI_SENSE_KEY), "5") << "the first failure";
}

// The filter, on trees the tests build: a controller with the attributes
// the controller information read publishes, and drives below it.
TEST(ArrayDiscovery, FilterRefusesControllersWhoseDrivesItDoesNotConfigure)
{
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    Attributes const ok{{AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK}};
    // Adds to an OK status, since a controller without one is refused for that reason and the
    // condition under test would never be reached.
    auto with = [&](Attributes more) {
        Attributes all = ok;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    std::pair<std::string, std::string> const mixed{AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED,
                                                   AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE};
    std::pair<std::string, std::string> const mismatched{PD::ATTR_NAME_DRIVE_PORTS_MATCH,
                                                        PD::ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE};
    std::pair<std::string, std::string> const failed{PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_FAILED};
    std::string const hbaComment = "Controller is in HBA mode, or scheduled to be in HBA mode after the next reboot";
    std::string const portsComment = "The controller has connected physical drives with mismatched port modes.";
    // The rows come in pairs around each condition. A running activation refuses, a pending one
    // does not. Either HBA attribute is enough, even when the other says the opposite. Mismatched
    // ports refuse only when mixed mode is supported and the drive has not failed, and one such
    // drive is enough wherever it stands in the list.
    struct Case {
        char const* name;
        Attributes controller;
        std::vector<Attributes> drives;
        std::string reason;  // empty: allowed
        std::string comment;
    } const cases[] = {
        {"status OK, nothing else", ok, {}, "", ""},
        {"status not OK", {}, {}, Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK,
         "Controller attr ATTR_NAME_STATUS is not OK"},
        {"activation running", with({{AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_FLUSHING}}), {},
         "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE",
         "The controller is performing Online Firmware Activation or delay <= 1 minute, config changes are disabled."},
        {"activation only pending", with({{AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING}}),
         {}, "", ""},
        {"HBA by the controller mode, the enabled flag false",
         with({{AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA},
               {AC::ATTR_NAME_HBA_MODE_ENABLED, AC::ATTR_VALUE_HBA_MODE_ENABLED_FALSE}}),
         {}, Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE, hbaComment},
        {"HBA by the enabled flag, the controller mode RAID",
         with({{AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_VELAARRAY},
               {AC::ATTR_NAME_HBA_MODE_ENABLED, AC::ATTR_VALUE_HBA_MODE_ENABLED_TRUE}}),
         {}, Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE, hbaComment},
        {"mixed mode, a drive with mismatched ports after a matching one", with({mixed}),
         {{{PD::ATTR_NAME_DRIVE_PORTS_MATCH, PD::ATTR_VALUE_DRIVE_PORTS_MATCH_TRUE}}, {mismatched}},
         Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_HAS_MISMATCHED_PORTS, portsComment},
        {"mixed mode, the mismatched drive failed", with({mixed}), {{mismatched, failed}}, "", ""},
        {"mixed mode, a drive without the ports attribute", with({mixed}), {{}}, "", ""},
        {"mismatched ports without mixed mode", ok, {{mismatched}}, "", ""},
        {"mixed mode, no drive", with({mixed}), {}, "", ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        DevicePtr const root = (new Schema::ModRoot())->getDevicePtr();
        DevicePtr const controller(new Schema::ArrayController("h", false, 32, 128, "7"));
        // The controller is attached to a root before it gets attributes or drives, so the filter
        // sees it in a tree as it would after discovery.
        ASSERT_TRUE(root->receive(controller));
        for (auto const& [name, value] : c.controller) {
            controller->Receive(Core::Attribute(name, Core::AttributeValue(value)));
        }
        std::uint16_t number = 0;
        for (Attributes const& attributes : c.drives) {
            // Numbers run from 0 within a row, so drives below the same controller stay distinct.
            DevicePtr const drive(new Schema::PhysicalDrive("", number++, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
            for (auto const& [name, value] : attributes) {
                drive->Receive(Core::Attribute(name, Core::AttributeValue(value)));
            }
            ASSERT_TRUE(controller->receive(drive));
        }
        // Calls the filter directly, without running the discovery. No simulated controller is
        // involved, and the answer depends only on the attributes and drives placed above.
        Core::FilterReturn const answer = Operations::DiscoverArray().pFilterImpl()->applyImpl(controller);
        EXPECT_EQ(answer.isAllowed(), c.reason.empty());
        // Allowed rows expect an empty reason and comment, so an answer that allows the operation
        // but still carries a reason fails.
        EXPECT_EQ(answer.getValueFor("ATTR_NAME_UNAVAILABLE_REASON"), c.reason);
        EXPECT_EQ(answer.getValueFor(Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT), c.comment);
    }
}

} // namespace

}  // namespace ArrayDiscoveryTest
