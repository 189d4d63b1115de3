// Physical drive discovery on controllers and drive cages, through the
// simulated controller: which drives each device gets, their kinds and
// attributes, the box and logical-drive scans, the non-disk pass, and what
// a second pass keeps.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DriveDiscoveryBench.h"
#include "DriveDiscoveryTestSupport.h"
#include "FeatureFlagPages.h"
#include "command/controller/ConcreteBMICDevice.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/Phy.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/enclosures/DriveCage.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/devices/logical/Array.h"
#include "storage/discovery/DiscoverPhysicalDrive.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace PhysicalDriveDiscoveryTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;
using Lines = std::vector<std::string>;
using Info = FakeFeaturePublishers::Attributes;
using Sim::ArrayControllerDescription;

// Hands out a fresh description by value, so a test or a table row can alter its own before
// bench.add() without touching the next one's. Every test here starts from this model and spells
// out only what differs from it.
ArrayControllerDescription kesh()
{
    return ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
}

// Without a box no cage claims drives 2 and 3, so they fall to the controller. The cases on
// controller modes need this, because 2 and 3 are the drives that no logical drive names.
void noBoxes(ArrayControllerDescription& description)
{
    description.drives.boxes.clear();
}

std::pair<std::string, std::string> mode(char const* value)
{
    return {AC::ATTR_NAME_CONTROLLER_MODE, value};
}
std::pair<std::string, std::string> const HBA_ENABLED{AC::ATTR_NAME_HBA_MODE_ENABLED,
                                                      AC::ATTR_VALUE_HBA_MODE_ENABLED_TRUE};
std::pair<std::string, std::string> const PENDING_HBA{AC::ATTR_NAME_PENDING_CONTROLLER_MODE,
                                                      AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA};

// The pointer leads into description.drives.driveAnswers and holds only while that vector is
// neither resized nor destroyed. A number without an entry gives null, and the callers dereference
// at once, so they may ask only for a number the description answers for, such as 6.
Sim::DriveAnswers* answersOf(ArrayControllerDescription& description, std::uint16_t number)
{
    for (Sim::DriveAnswers& answers : description.drives.driveAnswers) {
        if (answers.number == number) {
            return &answers;
        }
    }
    return nullptr;
}

// The standard configuration: drives 0-6 present (6 a disk listed as
// tape-class), logical drives 0 {0, 1} spare 4 and 1 {0, 1} from {0, 1, 5}
// with 4 an active spare, a box with drives 2 and 3.
TEST(PhysicalDriveDiscovery, KindsAndAttributesOnTheController)
{
    // An empty describe leaves the standard configuration as it is. Each string in drives is a
    // drive's number and kind, with a word added for a spare's standing or a transient drive, and
    // the strings follow child order.
    struct Case {
        char const* name;
        std::function<void(ArrayControllerDescription&)> describe;
        Info info;
        Lines drives;
    };
    // Drives 2 and 3 show the effect of the mode: kind 2 without HBA mode, 3 in HBA mode, 4 when
    // the mode is RAID and HBA is still to come. HBA_ENABLED alone therefore gives 3, but next to
    // a RAID controller mode it gives 4. Drives that a logical drive names keep their kind in all
    // of these rows.
    std::vector<Case> const cases = {
        {"standard: boxed drives 2 and 3 left to their cage", {}, {},
         {"0:0", "1:0", "4:1 active", "5:0 transient", "6:7"}},
        {"no box: 2 and 3 unassigned", noBoxes, {},
         {"0:0", "1:0", "2:2", "3:2", "4:1 active", "5:0 transient", "6:7"}},
        {"HBA mode by the controller mode", noBoxes, {mode(AC::ATTR_VALUE_CONTROLLER_MODE_HBA)},
         {"0:0", "1:0", "2:3", "3:3", "4:1 active", "5:0 transient", "6:7"}},
        {"HBA mode by the enabled flag, no controller mode", noBoxes, {HBA_ENABLED},
         {"0:0", "1:0", "2:3", "3:3", "4:1 active", "5:0 transient", "6:7"}},
        {"controller mode RAID, pending by the enabled flag", noBoxes,
         {mode(AC::ATTR_VALUE_CONTROLLER_MODE_VELAARRAY), HBA_ENABLED},
         {"0:0", "1:0", "2:4", "3:4", "4:1 active", "5:0 transient", "6:7"}},
        {"controller mode RAID, pending mode HBA", noBoxes,
         {mode(AC::ATTR_VALUE_CONTROLLER_MODE_VELAARRAY), PENDING_HBA},
         {"0:0", "1:0", "2:4", "3:4", "4:1 active", "5:0 transient", "6:7"}},
        {"HBA mode and HBA mode pending", noBoxes, {mode(AC::ATTR_VALUE_CONTROLLER_MODE_HBA), PENDING_HBA},
         {"0:0", "1:0", "2:3", "3:3", "4:1 active", "5:0 transient", "6:7"}},
        {"a drive in the data and the spare maps is a data drive",
         [](ArrayControllerDescription& d) { d.drives.logicalDrives[0].spares = {1, 4}; }, {},
         {"0:0", "1:0", "4:1 active", "5:0 transient", "6:7"}},
        {"a spare standing in for no drive",
         [](ArrayControllerDescription& d) { d.drives.logicalDrives[1].activeSpares.clear(); }, {},
         {"0:0", "1:0", "4:1 idle", "5:0 transient", "6:7"}},
        {"an original configuration that assigns nothing adds no transient drive",
         [](ArrayControllerDescription& d) {
             // Drive 5 is named by the original configuration alone. It also leaves the present
             // drives below, since a present drive without a role would be listed as unassigned,
             // as 2 and 3 are when there is no box.
             d.drives.logicalDrives[1].original.clear();
             d.drives.present = {0, 1, 4, 6};
         },
         {}, {"0:0", "1:0", "4:1 active", "6:7"}},
        {"present and non-disk, not listed as tape-class: no drive",
         [](ArrayControllerDescription& d) { d.drives.devices.back().flags = 0; }, {},
         {"0:0", "1:0", "4:1 active", "5:0 transient"}},
        {"a number the report does not list is still a drive",
         [](ArrayControllerDescription& d) { d.drives.devices.erase(d.drives.devices.begin()); }, {},
         {"0:0", "1:0", "4:1 active", "5:0 transient", "6:7"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        DriveDiscoveryBench bench;
        ArrayControllerDescription description = kesh();
        // Calling an empty std::function throws std::bad_function_call, so the rows that change
        // nothing have to be passed over.
        if (c.describe) {
            c.describe(description);
        }
        Info const others = describeFeatureFlags(description, c.info);
        bench.add(description);
        // Appended, not assigned, so attributes the bench already holds under this key stay. It
        // has to come before reenumerate(), whose discovery reads them.
        bench.info()[""].insert(bench.info()[""].end(), others.begin(), others.end());
        bench.reenumerate();
        EXPECT_EQ(driveSummariesOf(bench.drivesOf(bench.only())), c.drives);
    }
}

TEST(PhysicalDriveDiscovery, DrivesOfArraysWithoutLogicalDrives)
{
    DriveDiscoveryBench bench;
    ArrayControllerDescription description = kesh();
    // Drives 8 and 9 are present but belong to no logical drive. Only the array added below gives
    // them a role.
    description.drives.present = {0, 1, 2, 3, 4, 5, 6, 8, 9};
    bench.add(description);
    bench.reenumerate();
    PhysicalDriveMap data, spares;
    data.set(8);
    spares.set(4);
    spares.set(9);
    // The controller device exists only after a pass, so the array is attached between two of them
    // and the second pass finds it in the tree. Array 7 has data drive 8 and dedicated spares 4
    // and 9, and no logical drives.
    ASSERT_TRUE(bench.only()->receive(DevicePtr(new Schema::Array(
        7, LogicalDriveMap(), data, PhysicalDriveMap(), spares, PhysicalDriveMap(), PhysicalDriveMap(),
        Common::list<Schema::Array::LogicalDriveDetails>(), Schema::Array::SPARE_TYPE_DEDICATED, false))));
    bench.reenumerate();
    // Drive 4 is a spare of logical drive 0 and of the array: the array's kind 6 wins over kind 1,
    // while "active" still comes from the status of logical drive 1. Drive 9 stands in for nothing
    // and is idle, and 8 becomes an array data drive of kind 5.
    EXPECT_EQ(driveSummariesOf(bench.drivesOf(bench.only())),
              (Lines{"0:0", "1:0", "4:6 active", "5:0 transient", "8:5", "9:6 idle", "6:7"}))
        << "the non-disk pass hands its drives over last";
}

TEST(PhysicalDriveDiscovery, DrivesInBoxesBelongToTheirCages)
{
    DriveDiscoveryBench bench;
    bench.add(kesh());
    // The box holds 2, 3 and 9; 9 is not present.
    bench.cages().push_back({0, 0, 0, "1I", {2, 3, 9}});
    bench.reenumerate();
    // Drive 9 must not turn up here either: what a cage holds is left to that cage.
    EXPECT_EQ(driveSummariesOf(bench.drivesOf(bench.only())), (Lines{"0:0", "1:0", "4:1 active", "5:0 transient", "6:7"}));
    ASSERT_EQ(bench.cageDevices().size(), 1u);
    DevicePtr const cage = bench.cageDevices().front();
    // The cage's drives come from its own installed map, so 9 is listed although the controller
    // does not report it present. None of the three has a role, which makes them kind 2.
    EXPECT_EQ(driveSummariesOf(bench.drivesOf(cage)), (Lines{"2:2", "3:2", "9:2"}));
    // A drive in a cage is still named after the controller, not after the cage it hangs under.
    EXPECT_EQ(bench.drivesOf(cage).front()->toString(), bench.only()->toString() + ",PD:2");
}

TEST(PhysicalDriveDiscovery, BoxScanStopsAtTheEnclosureCount)
{
    struct Case {
        char const* name;
        std::uint8_t count;
        std::vector<std::uint32_t> boxes;
        // The highest bus the scan may reach. Each bus up to it is asked exactly once, whether or
        // not a box answers there.
        std::uint32_t lastSensed;  // FFFFFFFF: none
        Lines drives;
    } const cases[] = {
        {"two boxes on buses 0 and 7", 2, {0, 7}, 7, {"0:0", "1:0", "4:1 active", "5:0 transient", "6:7"}},
        {"no enclosure: no box sensed, every drive on the controller", 0, {0}, 0xFFFFFFFF,
         {"0:0", "1:0", "2:2", "3:2", "4:1 active", "5:0 transient", "6:7"}},
        {"three counted, two answer: all 16 buses", 3, {0, 7}, 15,
         {"0:0", "1:0", "4:1 active", "5:0 transient", "6:7"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        DriveDiscoveryBench bench;
        ArrayControllerDescription description = kesh();
        description.drives.enclosureCount = c.count;
        description.drives.boxes.clear();
        for (std::uint32_t bus : c.boxes) {
            Sim::BoxDescription box;
            box.parameter = bus;
            // Bus 0 holds drive 2 and bus 7 drive 3, so both numbers leave the controller's list
            // only if the scan finds both boxes.
            box.installed = {static_cast<std::uint16_t>(bus == 0 ? 2 : 3)};
            description.drives.boxes.push_back(box);
        }
        // A box answering with all three counts zero is none.
        Sim::BoxDescription empty;
        // Bus 3 lies between the two real boxes. If this answer counted as an enclosure, a scan
        // for two would end here, never reach bus 7, and leave drive 3 on the controller.
        empty.parameter = 3;
        empty.inquiryValid = 0;
        empty.installed = {0, 1};
        description.drives.boxes.push_back(empty);
        std::shared_ptr<Sim::CissController> const controller = bench.add(description);
        // A refused read on bus 1 neither ends the scan nor counts as a box. The bus is still
        // expected to have been asked once, except where there are no enclosures at all.
        controller->FailAnswer(Sim::BoxKey(1));
        bench.reenumerate();
        // Runs one past the last of the 16 buses, so a scan that asked bus 16 would be caught.
        for (std::uint32_t bus = 0; bus < 17; ++bus) {
            // The marker needs its own test: every bus number is below FFFFFFFF, so the comparison
            // alone would expect a read of each bus in the row without enclosures.
            unsigned const expected = c.lastSensed != 0xFFFFFFFF && bus <= c.lastSensed ? 1 : 0;
            EXPECT_EQ(controller->Count(Sim::BoxKey(bus)), expected) << "bus " << bus;
        }
        EXPECT_EQ(driveSummariesOf(bench.drivesOf(bench.only())), c.drives);
    }
}

TEST(PhysicalDriveDiscovery, LogicalDriveScanPassesOverEmptyNumbers)
{
    DriveDiscoveryBench bench;
    ArrayControllerDescription description = kesh();
    // A copy of logical drive 1 under the number 5 leaves 1 to 4 as gaps while the drives' roles
    // stay the same. A scan that ended at the first empty number would miss the transient drive 5
    // and the active standing of drive 4.
    Sim::LogicalDriveDescription fifth = description.drives.logicalDrives[1];
    fifth.number = 5;
    description.drives.logicalDrives[1] = fifth;
    std::shared_ptr<Sim::CissController> const controller = bench.add(description);
    // Array discovery is refused in HBA mode, so the reads counted are this
    // scan's and the information read's: its drive-status and layout checks
    // each read 50h up to the last configured drive; this scan and the
    // status check read 12h of the configured drives only.
    bench.info()[""].push_back(mode(AC::ATTR_VALUE_CONTROLLER_MODE_HBA));
    bench.reenumerate();
    // Number 6 is one past the last configured drive and must not be read by anyone.
    for (std::uint16_t number = 0; number <= 6; ++number) {
        unsigned const scan = number <= 5 ? 1 : 0;
        // Adds up to three reads of 50h for each of 0 to 5, gaps included, and none for 6. The
        // status, 12h, is read twice for 0 and 5 and never for a gap.
        EXPECT_EQ(controller->Count(Sim::LogicalDriveKey(0x50, number)), scan + (number <= 5 ? 2 : 0)) << number;
        EXPECT_EQ(controller->Count(Sim::LogicalDriveKey(0x12, number)), number == 0 || number == 5 ? 2u : 0u)
            << number;
    }
    // The original configuration is read by this scan alone, hence once where 50h has three reads.
    EXPECT_EQ(controller->Count(Sim::LogicalDriveKey(0x55, 5)), 1u);
    EXPECT_EQ(driveSummariesOf(bench.drivesOf(bench.only())), (Lines{"0:0", "1:0", "4:1 active", "5:0 transient", "6:7"}));
}

// Drive 6 is kept only if its device type is a disk's, its block size is not zero and its inquiry
// is answered. Each refused row breaks just one of these. 0x94 without its top bit is 0x14, the
// zoned type, so that drive is kept.
TEST(PhysicalDriveDiscovery, NonDiskPassKeepsDisksWithABlockSize)
{
    struct Case {
        char const* name;
        std::uint8_t deviceType;
        std::uint16_t blockSize;
        bool inquiryFails;
        bool created;
    } const cases[] = {
        {"direct access", 0x00, 512, false, true},
        {"host-managed zoned", 0x14, 4096, false, true},
        {"zoned with the top bit set", 0x94, 512, false, true},
        {"sequential access", 0x01, 512, false, false},
        {"block size 0", 0x00, 0, false, false},
        {"the special inquiry fails", 0x00, 512, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        DriveDiscoveryBench bench;
        ArrayControllerDescription description = kesh();
        answersOf(description, 6)->inquiryDeviceType = c.deviceType;
        answersOf(description, 6)->logicalBlockSize = c.blockSize;
        std::shared_ptr<Sim::CissController> const controller = bench.add(description);
        if (c.inquiryFails) {
            controller->FailAnswer(Sim::PhysicalDriveKey(0x92, 6));
        }
        Core::Device::ResultList const results = bench.reenumerate();
        Lines const drives = driveSummariesOf(bench.drivesOf(bench.only()));
        EXPECT_EQ(std::find(drives.begin(), drives.end(), "6:7") != drives.end(), c.created);
        // A drive that is passed over, even for a failed inquiry, is no failure of the discovery:
        // the result stays good in every row.
        EXPECT_TRUE(DriveDiscoveryBench::resultOf(results, AC::OPERATION_DISCOVER_PHYSICAL_DRIVES,
                                                  bench.only()->toString()));
    }
}

TEST(PhysicalDriveDiscovery, NonDiskPassAddressesDriveNumbersAboveByte)
{
    DriveDiscoveryBench bench;
    ArrayControllerDescription description = kesh();
    // The number 300 needs a controller with more than 300 units. It is 0x12C, so cut to one byte
    // it would address drive 44.
    description.maxPhysicalUnits = 512;
    description.drives.devices.back().number = 300;
    // The report entry and the answers must carry the same number, or the reads for 300 would find
    // nothing. From here on answersOf(description, 6) gives null.
    answersOf(description, 6)->number = 300;
    std::shared_ptr<Sim::CissController> const controller = bench.add(description);
    bench.reenumerate();
    // Exactly one read of each kind arrives under the full number. A shortened one would be
    // counted under another key and leave these at 0.
    EXPECT_EQ(controller->Count(Sim::PhysicalDriveKey(0x92, 300)), 1u);
    EXPECT_EQ(controller->Count(Sim::PhysicalDriveKey(0x15, 300)), 1u);
    Lines const drives = driveSummariesOf(bench.drivesOf(bench.only()));
    EXPECT_NE(std::find(drives.begin(), drives.end(), "300:7"), drives.end());
}

// 65535 is the largest 16-bit number. A 16-bit counter that ran up to and including it would wrap
// to 0 and never finish, so the test also shows that the scans end.
TEST(PhysicalDriveDiscovery, AControllerOf65535UnitsIsScannedToTheEnd)
{
    DriveDiscoveryBench bench;
    ArrayControllerDescription description = kesh();
    // Maps of 8192 bytes: the logical drives' lie behind their fixed parts,
    // the identify's present map does not fit its answer.
    description.maxPhysicalUnits = 65535;
    bench.add(description);
    bench.reenumerate();
    EXPECT_EQ(driveSummariesOf(bench.drivesOf(bench.only())),
              (Lines{"0:0", "1:0", "4:1 active", "5:0 transient", "6:7"}))
        << "the logical drives' drives, then the non-disk pass after the scan";
}

// A logical drive whose configuration (or original configuration) cannot be
// read hides no drive: every drive is handed over, on the controller and in
// its cage. A drive no logical drive that was read names may be one of the
// unread logical drive's, so it is shown of unknown role (kind 8, drive
// type unknown) rather than as unassigned; a spare's standing is unknown when a
// logical drive's status went unread with its configuration. Drives the
// logical drives that were read name keep their roles. The failure stays
// in the result.
TEST(PhysicalDriveDiscovery, AFailedLogicalDriveReadHidesNoDrive)
{
    struct Case {
        char const* name;
        std::uint8_t opcode;
        std::uint16_t logicalDrive;
        Lines drives;
        Lines cage;
    };
    // Without 50h of logical drive 1, drive 4 is still a spare through logical drive 0, but its
    // standing is unknown, and 5 loses its only mention. Without 50h of logical drive 0, drives 0
    // and 1 stay data drives through logical drive 1, while 4 becomes kind 8. When only 55h fails,
    // the status is still read and 4 stays active.
    std::vector<Case> const cases = {
        {"configuration of the logical drive naming the transient drive and the active spare", 0x50, 1,
         {"0:0", "1:0", "4:1", "5:8", "6:7"}, {"2:8", "3:8"}},
        {"configuration of the logical drive naming the spare", 0x50, 0,
         {"0:0", "1:0", "4:8", "5:0 transient", "6:7"}, {"2:8", "3:8"}},
        {"original configuration of the transformed logical drive", 0x55, 1,
         {"0:0", "1:0", "4:1 active", "5:8", "6:7"}, {"2:8", "3:8"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        DriveDiscoveryBench bench;
        bench.cacheOn();
        std::shared_ptr<Sim::CissController> const controller = bench.add(kesh());
        bench.cages().push_back({0, 0, 0, "1I", {2, 3}});
        controller->FailAnswer(Sim::LogicalDriveKey(c.opcode, c.logicalDrive));
        Core::Device::ResultList const results = bench.reenumerate();
        EXPECT_EQ(driveSummariesOf(bench.drivesOf(bench.only())), c.drives);
        EXPECT_EQ(driveSummariesOf(bench.drivesOf(bench.cageDevices().at(0))), c.cage);
        for (DevicePtr const& drive : bench.drivesOf(bench.only())) {
            // The kind and the published attribute are set apart from each other, so both are
            // checked. Rows differ in which drive this is: 5 in the first and third, 4 in the
            // second.
            if (dynamic_cast<Schema::PhysicalDrive const&>(*drive).driveType() ==
                Schema::PhysicalDrive::DRIVE_TYPE_ROLE_UNKNOWN) {
                EXPECT_EQ(drive->getValueFor(PD::ATTR_NAME_DRIVE_TYPE), PD::ATTR_VALUE_DRIVE_TYPE_UNKNOWN)
                    << drive->toString();
            }
        }
        // The controller and the cage each run the discovery and have a result of their own, and
        // both must report the failed read although all their drives were handed over.
        for (DevicePtr const& device : {bench.only(), bench.cageDevices().at(0)}) {
            Core::OperationReturn const result =
                DriveDiscoveryBench::resultOf(results, AC::OPERATION_DISCOVER_PHYSICAL_DRIVES, device->toString());
            EXPECT_FALSE(result);
            // Sense key 5 is SCSI's illegal request. It shows that the result carries the sense
            // data of the refused read and not just a bare failure.
            EXPECT_EQ(result.getValueFor("ATTR_NAME_SCSI_SENSE_KEY"), "5");
        }
    }
}

// A status that cannot be read hides no drive: the configuration gives the
// roles; only whether a spare stands in for a drive is then unknown (no
// active-spare attribute unless another status names it); the failure
// stays in the result.
TEST(PhysicalDriveDiscovery, AnUnreadStatusHidesNoDrive)
{
    struct Case {
        char const* name;
        std::uint16_t logicalDrive;
        Lines drives;
    };
    // With the status of logical drive 1 unread, drive 4 shows neither active nor idle: the other
    // status, which does not name it, is not enough to call it idle. With that of logical drive 0
    // unread, the one naming drive 4 was read, so it is active.
    std::vector<Case> const cases = {
        {"the logical drive whose status names the active spare", 1, {"0:0", "1:0", "4:1", "5:0 transient", "6:7"}},
        {"another logical drive's status names it active", 0, {"0:0", "1:0", "4:1 active", "5:0 transient", "6:7"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        DriveDiscoveryBench bench;
        std::shared_ptr<Sim::CissController> const controller = bench.add(kesh());
        bench.cages().push_back({0, 0, 0, "1I", {2, 3}});
        controller->FailAnswer(Sim::LogicalDriveKey(0x12, c.logicalDrive));
        Core::Device::ResultList const results = bench.reenumerate();
        EXPECT_EQ(driveSummariesOf(bench.drivesOf(bench.only())), c.drives);
        // These stay kind 2, not 8: every configuration was read, so no logical drive is left that
        // could own them.
        EXPECT_EQ(driveSummariesOf(bench.drivesOf(bench.cageDevices().at(0))), (Lines{"2:2", "3:2"}));
        for (DevicePtr const& device : {bench.only(), bench.cageDevices().at(0)}) {
            Core::OperationReturn const result =
                DriveDiscoveryBench::resultOf(results, AC::OPERATION_DISCOVER_PHYSICAL_DRIVES, device->toString());
            EXPECT_FALSE(result);
            EXPECT_EQ(result.getValueFor("ATTR_NAME_SCSI_SENSE_KEY"), "5");
        }
    }
}

TEST(PhysicalDriveDiscovery, ASecondPassKeepsTheDrivesWithFreshAttributes)
{
    DriveDiscoveryBench bench;
    ArrayControllerDescription description = kesh();
    std::shared_ptr<Sim::CissController> const controller = bench.add(description);
    bench.reenumerate();
    std::vector<DevicePtr> const first = bench.drivesOf(bench.only());
    // Guards the fixed indices below. In child order first[2] is the spare 4 and first[4] is drive
    // 6, which the non-disk pass adds last.
    ASSERT_EQ(first.size(), 5u);
    DevicePtr const spare = first[2];
    // Stands for an attribute this discovery does not produce. The second pass must replace the
    // whole set, not merge into it, for this one to vanish.
    spare->Receive(Core::Attribute("ATTR_NAME_FROM_ANOTHER_READ", Core::AttributeValue("x")));
    DevicePtr const phy(new Schema::Phy(0));
    ASSERT_TRUE(first[4]->receive(phy));

    // Drive 6 is pulled; drive 4 stands in for nothing any more.
    description.drives.present = {0, 1, 2, 3, 4, 5};
    // Drive 6 leaves the present drives, the non-disk map and the device report together, so that
    // the description agrees with itself.
    description.drives.nonDisk.clear();
    description.drives.devices.pop_back();
    description.drives.logicalDrives[1].activeSpares.clear();
    // The same simulated controller gets new answers. The second pass thus meets the device it
    // already knows, which is what lets drives be matched with earlier ones.
    Sim::AnswerAsDescribed(*controller, description);
    bench.reenumerate();

    std::vector<DevicePtr> const second = bench.drivesOf(bench.only());
    EXPECT_EQ(driveSummariesOf(second), (Lines{"0:0", "1:0", "4:1 idle", "5:0 transient"}));
    // Compares pointers, not contents: drives 0, 1, 4 and 5 must be the very objects of the first
    // pass, in the same order.
    EXPECT_EQ(std::vector<DevicePtr>(second.begin(), second.end()), std::vector<DevicePtr>(first.begin(), first.begin() + 4))
        << "the same drive objects";
    EXPECT_FALSE(spare->hasAttribute("ATTR_NAME_FROM_ANOTHER_READ")) << "a drive found again carries only the new attributes";
    // The vector still holds the pulled drive, so it can be asked after it has left the tree.
    EXPECT_FALSE(first[4]->isValid());
    EXPECT_FALSE(phy->isValid()) << "the pulled drive went with its subtree";
}

TEST(PhysicalDriveDiscovery, EachCageRepeatsTheControllerReadsUnlessCached)
{
    for (bool const cached : {false, true}) {
        SCOPED_TRACE(cached ? "cache on" : "cache off");
        DriveDiscoveryBench bench;
        if (cached) {
            bench.cacheOn();
        }
        std::shared_ptr<Sim::CissController> const controller = bench.add(kesh());
        bench.cages().push_back({0, 0, 0, "1I", {2}});
        bench.cages().push_back({0, 1, 0, "2I", {3}});
        bench.reenumerate();
        ASSERT_EQ(bench.cageDevices().size(), 2u);
        EXPECT_EQ(driveSummariesOf(bench.drivesOf(bench.cageDevices()[0])), (Lines{"2:2"}));
        EXPECT_EQ(driveSummariesOf(bench.drivesOf(bench.cageDevices()[1])), (Lines{"3:2"}));
        // Without the cache: controller discovery's identify, the information
        // read's in both passes, array discovery's reads, and physical drive
        // discovery's on the controller and each cage; the information read
        // also reads 50h of every configured logical drive twice (its
        // abnormal-state and layout checks) and 12h once.
        EXPECT_EQ(controller->Count(Sim::IDENTIFY_CONTROLLER_KEY), cached ? 1u : 1u + 2u + 1u + 3u);
        // Logical drive 1 without the cache: one read by array discovery, three by drive discovery
        // on the controller and two cages, and the information read's share. That makes 6 for 50h,
        // 5 for 12h and 4 for 55h; with the cache each is read once.
        for (std::uint8_t const opcode : {0x50, 0x12, 0x55}) {
            unsigned const informationRead = opcode == 0x55 ? 0u : opcode == 0x50 ? 2u : 1u;
            EXPECT_EQ(controller->Count(Sim::LogicalDriveKey(opcode, 1)), cached ? 1u : 1u + 3u + informationRead)
                << int(opcode);
        }
    }
}

TEST(PhysicalDriveDiscovery, ACageWithoutAnArrayControllerAboveGetsNoDrive)
{
    // A sender that reaches the simulated controller, for a cage that has
    // no array controller above it.
    DriveDiscoveryBench bench;
    bench.add(kesh());
    bench.reenumerate();
    auto const* controller = dynamic_cast<Schema::ArrayController const*>(bench.only().get());
    ConcreteBMICDevice sender(controller->ConcreteBMICDevice::handle(), 32, 128);

    DevicePtr const root = (new Schema::ModRoot())->getDevicePtr();
    DevicePtr const enclosure(new Schema::StorageEnclosure(0, "SIMENC9", "SIMENC9"));
    ASSERT_TRUE(root->receive(enclosure));
    PhysicalDriveMap installed;
    // Gives the cage a drive it could hand over, so that an empty result comes from the missing
    // controller and not from an empty map.
    installed.set(2);
    DevicePtr const cage(new Schema::DriveCage(0, 0, "1I", installed));
    ASSERT_TRUE(enclosure->receive(cage));
    // Having no array controller above is not an error: the call succeeds and leaves the cage
    // without children.
    EXPECT_TRUE(Operations::DiscoverPhysicalDrive::discover(*cage, sender));
    EXPECT_TRUE(cage->childSnapshot().empty());
}

} // namespace

}  // namespace PhysicalDriveDiscoveryTest
