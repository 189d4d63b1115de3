// The drive-type counts of a controller over small trees built by hand: the
// arrays, logical drives and physical drives carry the attributes and the
// data-drive associations the reads and the association pass give them.
// Every case seeds the counts with an earlier value and compares the whole
// change set.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "storage/AssociationTestSupport.h"
#include "storage/ControllerInfoTestSupport.h"
#include "storage/LogicalTree.h"
#include "storage/devices/RecordFindingFailure.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/association/AssociationArrayPhysicalDrive.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/controller/ControllerCacheVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace ControllerDriveTypeCountsTest {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace AR = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
using Changes = std::map<std::string, std::string>;
using DevicePtr = Common::shared_ptr<Core::Device>;
using Type = Schema::PhysicalDrive::EnDriveType;

// Stands in an expected change set for an attribute that has no value afterwards. It shares the
// string map with real values, so it must be the exact text attributeChanges reports for a removed
// attribute.
std::string const ABSENT = "<absent>";

// The counts whose baseline is "0": they are published even when nothing adds to them. counts()
// loops over this list and seeded() extends it, so a new count of this kind needs adding only
// here.
std::vector<std::string> const countNames = {
    AC::ATTR_NAME_ARRAY_COUNT,
    AC::ATTR_NAME_CACHE_ARRAY_COUNT,
    AC::ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT,
    AC::ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT,
    AC::ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT,
    AC::ATTR_NAME_CACHED_DATA_LOGICAL_DRIVE_COUNT,
    AC::ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT,
    AC::ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT,
    AC::ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT,
    AC::ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT,
    AC::ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT,
};
// The eleven names above plus the seven optional ones, eighteen in all. Seeding the optional ones
// matters: without an earlier value, a publish that forgot to remove a stale attribute would look
// the same as a correct one. The seven must match those counts() marks absent, or the compared
// maps differ.
std::vector<std::string> seeded()
{
    std::vector<std::string> names = countNames;
    names.insert(names.end(), {AC::ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT, AC::ATTR_NAME_CACHE_ARRAY_COUNT_ERROR,
                               AC::ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING,
                               AC::ATTR_NAME_UNKNOWN_ROLE_PHYSICAL_DRIVE_COUNT,
                               AC::ATTR_NAME_UNSUPPORTED_FOR_RAID_PHYSICAL_DRIVE_COUNT,
                               AC::ATTR_NAME_UNEXPOSED_HBA_MODE_PENDING_PHYSICAL_DRIVE_COUNT,
                               AC::ATTR_NAME_UNTYPED_PHYSICAL_DRIVE_COUNT});
    return names;
}

// Every count 0 and the seven optional attributes absent, then the given.
Changes counts(Changes const& given = {})
{
    Changes changes;
    for (std::string const& name : countNames) {
        changes[name] = std::string("0");
    }
    changes[AC::ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT] = ABSENT;
    changes[AC::ATTR_NAME_CACHE_ARRAY_COUNT_ERROR] = ABSENT;
    changes[AC::ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING] = ABSENT;
    changes[AC::ATTR_NAME_UNKNOWN_ROLE_PHYSICAL_DRIVE_COUNT] = ABSENT;
    changes[AC::ATTR_NAME_UNSUPPORTED_FOR_RAID_PHYSICAL_DRIVE_COUNT] = ABSENT;
    changes[AC::ATTR_NAME_UNEXPOSED_HBA_MODE_PENDING_PHYSICAL_DRIVE_COUNT] = ABSENT;
    changes[AC::ATTR_NAME_UNTYPED_PHYSICAL_DRIVE_COUNT] = ABSENT;
    // Applied last so that a given value replaces either default.
    // counts({{AC::ATTR_NAME_ARRAY_COUNT, "1"}}) still has eighteen entries: that "1", ten "0" and
    // seven absent. A given ABSENT can likewise take the place of a "0".
    for (auto const& [name, value] : given) {
        changes[name] = value;
    }
    return changes;
}

// A controller that a case fills through the helpers in any order, followed by one call of
// count(). The helpers write an attribute only for the states a case asks for, so "not set" stays
// distinct from "set to off".
struct Tree {
    DevicePtr root = LogicalTree::newRoot();
    // Initialized from root, so it has to stay declared after it: members are initialized in
    // declaration order.
    DevicePtr controller = LogicalTree::addController(root);
    // Its size is the number of the next array, and count() walks it to link the drives, so an
    // array not recorded here would stay without associations.
    std::vector<DevicePtr> arrays;

    // An array of those data drives; a cache array when said.
    DevicePtr array(std::initializer_list<unsigned> dataDrives, bool cache = false)
    {
        // The number is taken before the push_back below: the first array gets 0, the second 1.
        // The data drives are only numbers at this point; the physical drives may be added later.
        DevicePtr const created(LogicalTree::newArray(static_cast<unsigned short>(arrays.size()), dataDrives));
        controller->receive(created);
        // Without the flag no type attribute is written at all, so the data arrays of these cases
        // are arrays of no stated type.
        if (cache) {
            LogicalTree::put(created, AR::ATTR_NAME_ARRAY_TYPE, Core::AttributeValue(AR::ATTR_VALUE_ARRAY_TYPE_CACHE));
        }
        arrays.push_back(created);
        return created;
    }
    // A logical drive of the array with those attributes ("" type: none);
    // its accelerator enabled or disabled, or unknown (none: its cache
    // status went unread).
    DevicePtr logical(DevicePtr const& array, std::string const& type, bool encrypted = false, bool accelerated = false,
                      bool acceleratorKnown = true)
    {
        // Static, so it runs on across every Tree of the process and no two logical drives share a
        // number. Which number a drive gets depends on the cases that ran before, so no
        // expectation may rely on it.
        static unsigned short number = 0;
        DevicePtr const created = LogicalTree::addDrive(array, number++);
        // The type is free text, which lets a case use a value that is neither DATA nor CACHE.
        if (!type.empty()) {
            LogicalTree::put(created, LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, Core::AttributeValue(type));
        }
        if (encrypted) {
            LogicalTree::put(created, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION,
                             Core::AttributeValue(LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON));
        }
        // Three states come out of two flags: enabled, disabled, or no attribute. When the
        // accelerator is not known, the accelerated flag has no effect.
        if (acceleratorKnown) {
            LogicalTree::put(created, LD::ATTR_NAME_ARRAY_ACCELERATOR,
                             Core::AttributeValue(accelerated ? LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED
                                                              : LD::ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED));
        }
        return created;
    }
    // Adds a physical drive directly below the controller, even when an array uses it; the link to
    // the array is made in count(). The returned pointer lets a case alter or clear the type
    // attribute after construction.
    DevicePtr drive(unsigned short number, Type type = Schema::PhysicalDrive::DRIVE_TYPE_DATA, bool exposed = false)
    {
        DevicePtr const created(new Schema::PhysicalDrive("", number, type));
        controller->receive(created);
        // An unexposed drive gets no attribute rather than a false one.
        if (exposed) {
            LogicalTree::put(created, PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS,
                             Core::AttributeValue(PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE));
        }
        return created;
    }
    // Adds plain data drives. Whether one ends up in the data or the cache count is not set here:
    // it follows from the array that names the same number.
    void drives(std::initializer_list<unsigned short> numbers)
    {
        for (unsigned short number : numbers) {
            drive(number);
        }
    }
    // The count of drives for encryption appears only with this set; an encrypted logical drive
    // alone does not bring it out.
    void encryptionEnabled()
    {
        LogicalTree::put(controller, AC::ATTR_NAME_ENCRYPTION_ENABLED,
                         Core::AttributeValue(AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE));
    }

    // Links the arrays and their data drives, then counts.
    Changes count()
    {
        // Linking waits until now because a case may add its drives after its arrays, and the
        // counts for cache arrays and encryption depend on these associations.
        for (DevicePtr const& array : arrays) {
            AssociationTest::run<Operations::AssociationArrayPhysicalDrive>(array);
        }
        // The cast to a reference throws std::bad_cast if the controller is of another type, so a
        // wrong tree cannot pass unnoticed.
        auto& schemaController = dynamic_cast<Schema::ArrayController&>(*controller);
        // Only the publishing runs inside the callback. The linking above is done beforehand,
        // which keeps it out of the measured change set.
        return StorageTest::attributeChanges(*controller, seeded(), [&schemaController] {
            Operations::ReadArrayControllerInfo().publishDriveTypeCounts(schemaController);
        });
    }
};

std::string const DATA = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA;
std::string const CACHE = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE;

// One data array of drives 0-2 with two data logical drives, the first
// encrypted (the second too when said).
void encryptedArray(Tree& tree, bool both)
{
    // The three drives and two logical drives are the fixed numbers in the expectations of the
    // cases built on this; change them together.
    DevicePtr const array = tree.array({0, 1, 2});
    tree.logical(array, DATA, true);
    tree.logical(array, DATA, both);
    tree.drives({0, 1, 2});
}

// Each case compares the full map, so it also checks that the counts it does not name stay "0" and
// the optional attributes it does not name are removed.
TEST(ControllerDriveTypeCounts, CountsOverHandBuiltTrees)
{
    struct Case {
        char const* what;
        std::function<void(Tree&)> build;
        Changes expected;
    };
    // The encrypted array's counts with those of its encrypted logical drives
    // and of its drives counted for encryption ("" absent).
    auto const encrypted = [](std::string const& logicalDrives, std::string const& drives) {
        // Only the two encryption values vary between the cases; the one array, two data logical
        // drives and three drives mirror encryptedArray().
        return counts({{AC::ATTR_NAME_ARRAY_COUNT, "1"},
                       {AC::ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT, "2"},
                       {AC::ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT, "3"},
                       {AC::ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT, logicalDrives},
                       {AC::ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT, drives.empty() ? ABSENT : drives}});
    };
    std::vector<Case> const cases = {
        {"nothing below the controller: every count 0", [](Tree&) {}, counts()},
        {"one encrypted logical drive of two, encryption enabled",
         [](Tree& t) {
             // One encrypted logical drive is enough for all three drives of its array to count,
             // hence "3" beside "1".
             encryptedArray(t, false);
             t.encryptionEnabled();
         },
         encrypted("1", "3")},
        {"both encrypted: the array's drives counted once",
         [](Tree& t) {
             // Both logical drives lie on the same three drives, so adding up per logical drive
             // would give 6 instead of 3.
             encryptedArray(t, true);
             t.encryptionEnabled();
         },
         encrypted("2", "3")},
        {"encryption not enabled: no encryption drive count", [](Tree& t) { encryptedArray(t, false); },
         encrypted("1", "")},
        {"an array without a type is no cache array", [](Tree& t) { t.array({}); },
         counts({{AC::ATTR_NAME_ARRAY_COUNT, "1"}})},
        {"one cache array: no error", [](Tree& t) { t.array({}, true); },
         counts({{AC::ATTR_NAME_ARRAY_COUNT, "1"}, {AC::ATTR_NAME_CACHE_ARRAY_COUNT, "1"}})},
        {"two cache arrays: the error",
         [](Tree& t) {
             // The error attribute goes with more than one cache array; the case before, with a
             // single one, expects it absent.
             t.array({}, true);
             t.array({}, true);
         },
         counts({{AC::ATTR_NAME_ARRAY_COUNT, "2"},
                 {AC::ATTR_NAME_CACHE_ARRAY_COUNT, "2"},
                 {AC::ATTR_NAME_CACHE_ARRAY_COUNT_ERROR, AC::ATTR_VALUE_CACHE_ARRAY_COUNT_ERROR_TRUE}})},
        {"logical drives by type and acceleration",
         [](Tree& t) {
             // The cached count of 2 is the accelerated cache logical drive plus the accelerated
             // data one. The untyped drive is accelerated and encrypted yet adds to neither count,
             // and the split mirror primary, with its accelerator disabled, is in neither the data
             // nor the cache count.
             DevicePtr const array = t.array({});
             t.logical(array, CACHE, false, true);
             t.logical(array, "", true, true);  // no type: nowhere
             t.logical(array, DATA, false, true);
             t.logical(array, "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY");
         },
         counts({{AC::ATTR_NAME_ARRAY_COUNT, "1"},
                 {AC::ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT, "1"},
                 {AC::ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT, "1"},
                 {AC::ATTR_NAME_CACHED_DATA_LOGICAL_DRIVE_COUNT, "2"}})},
        {"an accelerator not known: the cached logical drives' count is not either",
         [](Tree& t) {
             // The first drive is known to be accelerated, but a count of 1 could be too low, so
             // the whole attribute goes. The data count needs no accelerator and stays 2.
             DevicePtr const array = t.array({});
             t.logical(array, DATA, false, true);
             t.logical(array, DATA, false, false, false);
         },
         counts({{AC::ATTR_NAME_ARRAY_COUNT, "1"},
                 {AC::ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT, "2"},
                 {AC::ATTR_NAME_CACHED_DATA_LOGICAL_DRIVE_COUNT, ABSENT}})},
        {"data drives of a cache array and of no array",
         [](Tree& t) {
             // Drives 0 and 1 belong to the cache array and make the cache count 2. Drive 2 is in
             // a data array and drive 3 in none, and both count as data.
             t.array({0, 1}, true);
             t.array({2});
             t.drives({0, 1, 2, 3});
         },
         counts({{AC::ATTR_NAME_ARRAY_COUNT, "2"},
                 {AC::ATTR_NAME_CACHE_ARRAY_COUNT, "1"},
                 {AC::ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT, "2"},
                 {AC::ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT, "2"}})},
        {"spare, HBA-mode, pending and unassigned drives",
         [](Tree& t) {
             // The HBA-mode count of 3 is drive 1, the exposed pending drive 2 and the exposed
             // unassigned drive 4. Drive 4 is also one of the two unassigned, so the six drives
             // add up to seven.
             t.drive(0, Schema::PhysicalDrive::DRIVE_TYPE_SPARE);
             t.drive(1, Schema::PhysicalDrive::DRIVE_TYPE_HBA_MODE);
             t.drive(2, Schema::PhysicalDrive::DRIVE_TYPE_HBA_MODE_PENDING, true);
             t.drive(3, Schema::PhysicalDrive::DRIVE_TYPE_HBA_MODE_PENDING, false);  // unseen
             t.drive(4, Schema::PhysicalDrive::DRIVE_TYPE_UNASSIGNED, true);         // both
             t.drive(5, Schema::PhysicalDrive::DRIVE_TYPE_UNASSIGNED, false);
         },
         counts({{AC::ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT, "1"},
                 {AC::ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT, "3"},
                 {AC::ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT, "2"},
                 {AC::ATTR_NAME_UNEXPOSED_HBA_MODE_PENDING_PHYSICAL_DRIVE_COUNT, "1"}})},
        {"unsupported, hidden or untyped drives: in no role's count, each in the count that says why",
         [](Tree& t) {
             // Drives 0 and 3 give the unsupported count of 2: being exposed changes nothing for
             // this type, and drive 0 does not enter the HBA-mode count.
             t.drive(0, Schema::PhysicalDrive::DRIVE_TYPE_UNSUPPORTED_FOR_RAID, true);
             // Built as a data drive, then given another type: the attribute decides, so the data
             // count stays 0. This drive and the next, whose type is cleared, make up the untyped
             // count of 2.
             LogicalTree::put(t.drive(1), PD::ATTR_NAME_DRIVE_TYPE,
                              Core::AttributeValue("ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_HIDDEN"));
             t.drive(2)->Clear(PD::ATTR_NAME_DRIVE_TYPE);
             t.drive(3, Schema::PhysicalDrive::DRIVE_TYPE_UNSUPPORTED_FOR_RAID);
         },
         counts({{AC::ATTR_NAME_UNSUPPORTED_FOR_RAID_PHYSICAL_DRIVE_COUNT, "2"},
                 {AC::ATTR_NAME_UNTYPED_PHYSICAL_DRIVE_COUNT, "2"}})},
        {"drives whose role is unknown: counted as such, in no role's count (exposed or not)",
         [](Tree& t) {
             // Exposure does not move a drive of unknown role into the HBA-mode count. Drives 0
             // and 1 make the 2; drive 3, in no array, is the single data drive.
             t.drive(0, Schema::PhysicalDrive::DRIVE_TYPE_ROLE_UNKNOWN, true);
             t.drive(1, Schema::PhysicalDrive::DRIVE_TYPE_ROLE_UNKNOWN);
             // A read gave this one a type since: counted by it.
             LogicalTree::put(t.drive(2, Schema::PhysicalDrive::DRIVE_TYPE_ROLE_UNKNOWN), PD::ATTR_NAME_DRIVE_TYPE,
                              Core::AttributeValue(PD::ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID));
             t.drive(3);
         },
         counts({{AC::ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT, "1"},
                 {AC::ATTR_NAME_UNKNOWN_ROLE_PHYSICAL_DRIVE_COUNT, "2"},
                 {AC::ATTR_NAME_UNSUPPORTED_FOR_RAID_PHYSICAL_DRIVE_COUNT, "1"}})},
        // A number whose configuration went unread may hold a logical drive
        // of any kind on any array: no count of them is known; the drives
        // are counted as their roles say.
        {"a configuration unread: no array or logical drive count",
         [](Tree& t) {
             // The same tree with encryption enabled would otherwise give an encryption drive
             // count of 3. That one is expected absent too, through the default of counts(), since
             // it rests on the logical drives.
             encryptedArray(t, false);
             t.encryptionEnabled();
             t.drive(3, Schema::PhysicalDrive::DRIVE_TYPE_ROLE_UNKNOWN);
             // The failure is recorded on the controller, and its kind is what takes the counts
             // away. The physical drive counts do not depend on it: three data drives and one of
             // unknown role remain.
             Storage::recordFindingFailure(*t.controller, "LOGICAL_DRIVE_CONFIG", "Logical Drive 3", {});
         },
         counts({{AC::ATTR_NAME_ARRAY_COUNT, ABSENT},
                 {AC::ATTR_NAME_CACHE_ARRAY_COUNT, ABSENT},
                 {AC::ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT, ABSENT},
                 {AC::ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT, ABSENT},
                 {AC::ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT, ABSENT},
                 {AC::ATTR_NAME_CACHED_DATA_LOGICAL_DRIVE_COUNT, ABSENT},
                 {AC::ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT, "3"},
                 {AC::ATTR_NAME_UNKNOWN_ROLE_PHYSICAL_DRIVE_COUNT, "1"}})},
        {"an original configuration unread: the logical drives counted",
         [](Tree& t) {
             encryptedArray(t, false);
             t.encryptionEnabled();
             // This kind contains the text of the one in the case before, so a match on part of
             // the name would wrongly drop the counts here.
             Storage::recordFindingFailure(*t.controller, "ORIGINAL_LOGICAL_DRIVE_CONFIG", "Logical Drive 1", {});
         },
         encrypted("1", "3")},
        {"a data drive past the array's map: neither linked nor counted for encryption",
         [](Tree& t) {
             // Drive 200 is a data drive of no array: it raises the data count to 2, while only
             // drive 1 counts for encryption.
             DevicePtr const array = t.array({1});
             t.logical(array, DATA, true);
             t.drives({1, 200});
             t.encryptionEnabled();
         },
         counts({{AC::ATTR_NAME_ARRAY_COUNT, "1"},
                 {AC::ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT, "1"},
                 {AC::ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT, "1"},
                 {AC::ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT, "2"},
                 {AC::ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT, "1"}})},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh tree for each case, so that no array, attribute or recorded failure carries over
        // to the next.
        Tree tree;
        c.build(tree);
        EXPECT_EQ(tree.count(), c.expected);
    }
}

// The warning for SSD caching that writes back without a charged battery.
TEST(ControllerDriveTypeCounts, NoBatteryWarningForWriteBackCaching)
{
    // The first row meets every condition for the warning. The second shows that a missing version
    // does not prevent it, and each of the last four changes one input of the first row and loses
    // it.
    struct Case {
        char const* what;
        std::string noBatteryWriteCache;
        std::string batteryStatus;  // "" absent
        std::string cachingVersion;  // "" absent
        std::string writePolicy;     // of the second logical drive
        // False means the attribute is absent, not that it holds a false value.
        bool warning;
    };
    std::string const enabled = LD::ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED;
    std::string const writeBack = LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK;
    Case const cases[] = {
        {"write-back, battery absent, version 2", enabled, "", "2", writeBack, true},
        {"battery not fully charged, no version", enabled, AC::ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED, "",
         writeBack, true},
        {"battery OK", enabled, AC::ATTR_VALUE_BATTERY_STATUS_OK, "2", writeBack, false},
        {"caching version 1", enabled, "", "1", writeBack, false},
        {"battery-less write caching disabled", LD::ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED, "", "2", writeBack,
         false},
        {"no write-back logical drive", enabled, "", "2", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        // The first logical drive gets no write policy at all, so the warning has to come from
        // looking past it to the second.
        DevicePtr const array = tree.array({});
        tree.logical(array, DATA);
        DevicePtr const second = tree.logical(array, DATA);
        LogicalTree::put(second, LD::ATTR_NAME_CACHE_WRITE_POLICY, Core::AttributeValue(c.writePolicy));
        // The name comes from the logical drive vocabulary, but the attribute is set on the
        // controller.
        LogicalTree::put(tree.controller, LD::ATTR_NAME_NO_BATTERY_WRITE_CACHE, Core::AttributeValue(c.noBatteryWriteCache));
        // An empty string leaves the attribute out instead of writing an empty value, because a
        // missing battery status is itself a case that warns.
        if (!c.batteryStatus.empty()) {
            LogicalTree::put(tree.controller, AC::ATTR_NAME_BATTERY_STATUS, Core::AttributeValue(c.batteryStatus));
        }
        if (!c.cachingVersion.empty()) {
            LogicalTree::put(tree.controller, AC::ATTR_NAME_SSD_CACHING_VERSION, Core::AttributeValue(c.cachingVersion));
        }
        // Both logical drives were added with a known, disabled accelerator, so the cached count
        // keeps its "0" and the warning is the only entry that differs between rows.
        Changes const expected =
            counts({{AC::ATTR_NAME_ARRAY_COUNT, "1"},
                    {AC::ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT, "2"},
                    {AC::ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING,
                     c.warning ? AC::ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE : ABSENT}});
        EXPECT_EQ(tree.count(), expected);
    }
}

} // namespace

}  // namespace ControllerDriveTypeCountsTest
