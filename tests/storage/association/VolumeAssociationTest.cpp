// The link between an operating-system volume and the device that backs it:
// the rule by candidate type, and which candidates a volume is offered by
// the storage system and mode above it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "storage/AssociationTestSupport.h"
#include "storage/SchemaTestDevices.h"
#include "storage/TypedDevice.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/devices/logical/StorageVolume.h"
#include "core/operations/DeviceAssociationOperation.h"
#include "storage/association/AssociationStorageVolumeDevice.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/RemoteVolumeVocabulary.h"
#include "storage/vocabulary/StorageVolumeVocabulary.h"

namespace VolumeAssociationTest {

namespace {

using namespace AssociationTest;
using StorageTest::put;
using StorageTest::typed;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace RV = Interface::StorageMod::RemoteVolume;
namespace SV = Interface::StorageMod::StorageVolume;
using Interface::StorageMod::NonVelaArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE;

// Tests the rule that ties a volume to its backing device by calling the predicate on single
// pairs, then runs the whole association over small device trees. The pair tests also compare the
// key lists that both sides hand out, because the association uses those keys to choose which
// pairs to ask about. The tree tests show how the volume's parent and the controller's mode decide
// which kinds of candidate are offered, and that repeated runs add no duplicates. Each test builds
// its own devices, so nothing carries over from one to another.
char const* const LINK = SV::ASSOCIATION_STORAGE_VOLUME_DEVICE;

// An empty identifier, model or serial plays the part of a value the system did not report. The
// name also gives the device path, so sda becomes /dev/sda.
DevicePtr volume(std::string const& name, std::string const& identifier, std::string const& model,
                 std::string const& serial)
{
    return DevicePtr(new Schema::StorageVolume(SchemaTest::deviceInfo(name, "", "", "/dev/" + name), identifier,
                                               model, serial, "/dev/" + name));
}

// Holds bare pointers and owns nothing, so the text has to live until the attribute has been put
// on a device.
struct Attr {
    char const* name;
    char const* value;
};

// Only the attributes listed are put. One that is left out is absent, which the rule can treat
// differently from one that is present but empty.
DevicePtr candidate(char const* type, std::string const& name, std::vector<Attr> const& attributes)
{
    DevicePtr const device = typed(type, name);
    for (Attr const& a : attributes) {
        put(device, a.name, a.value);
    }
    return device;
}

TEST(StorageVolumeLogicalDrivePredicate, RulesByCandidateType)
{
    char const* const PHYS = PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
    struct Case {
        char const* what;
        std::string identifier, model, serial;  // the volume's
        char const* type;
        std::vector<Attr> attributes;  // the candidate's
        bool backs;
    };
    // A physical drive matches when its model contains the volume's model and one of its serials,
    // trimmed, equals the volume's serial: XYZ200 is inside ATA XYZ200GB, and S1 is found in the
    // unit serial page although the plain serial is S2. Failing that, its WWID has to equal a
    // non-empty identifier. Logical drives and remote volumes go by identifier alone. There empty
    // equals empty if the attribute exists, while a logical drive without it never matches.
    std::vector<Case> const cases = {
        {"model inside the trimmed drive model, serial after blanks", "", "XYZ200", "S1", PHYS,
         {{PD::ATTR_NAME_DRIVE_MODEL, "ATA     XYZ200GB "}, {PD::ATTR_NAME_SERIAL_NUMBER, "  S1"}}, true},
        {"through the unit serial number page", "", "XYZ200", "S1", PHYS,
         {{PD::ATTR_NAME_DRIVE_MODEL, "ATA     XYZ200GB "}, {PD::ATTR_NAME_SERIAL_NUMBER, "S2"},
          {PD::ATTR_NAME_VPD80_SERIAL_NUMBER, "S1 "}},
         true},
        {"the same on a drive beside the controllers", "", "XYZ200", "S1", ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE,
         {{PD::ATTR_NAME_DRIVE_MODEL, "XYZ200"}, {PD::ATTR_NAME_SERIAL_NUMBER, "S1"}}, true},
        {"the volume's serial is not trimmed", "", "XYZ200", " S1", PHYS,
         {{PD::ATTR_NAME_DRIVE_MODEL, "XYZ200"}, {PD::ATTR_NAME_SERIAL_NUMBER, "S1"}}, false},
        {"model compared with case", "", "xyz200", "S1", PHYS,
         {{PD::ATTR_NAME_DRIVE_MODEL, "XYZ200"}, {PD::ATTR_NAME_SERIAL_NUMBER, "S1"}}, false},
        {"model but another serial, no WWID", "600A", "XYZ200", "S1", PHYS,
         {{PD::ATTR_NAME_DRIVE_MODEL, "XYZ200"}, {PD::ATTR_NAME_SERIAL_NUMBER, "S9"}}, false},
        {"without a model only the WWID counts", "600A", "", "S1", PHYS,
         {{PD::ATTR_NAME_SERIAL_NUMBER, "S1"}, {PD::ATTR_NAME_WWID, "600A"}}, true},
        {"another WWID", "600A", "", "S1", PHYS, {{PD::ATTR_NAME_WWID, "600B"}}, false},
        {"no model and no identifier: an empty WWID does not count", "", "", "", PHYS, {{PD::ATTR_NAME_WWID, ""}},
         false},
        {"logical drive by identifier", "600A", "", "", LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE,
         {{LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "600A"}}, true},
        {"logical drive with another identifier", "600A", "", "", LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE,
         {{LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "600B"}}, false},
        {"no identifier on either side but the attribute", "", "", "", LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE,
         {{LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, ""}}, true},
        {"a logical drive without the attribute", "", "", "", LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, {}, false},
        {"remote volume by identifier", "600A", "", "", RV::ATTR_VALUE_TYPE_REMOTE_VOLUME,
         {{RV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "600A"}}, true},
        {"any other type", "600A", "XYZ200", "S1", "ATTR_VALUE_TYPE_TAPE_DRIVE",
         {{PD::ATTR_NAME_DRIVE_MODEL, "XYZ200"}, {PD::ATTR_NAME_SERIAL_NUMBER, "S1"}, {PD::ATTR_NAME_WWID, "600A"}},
         false},
    };
    Operations::StorageVolumeLogicalDrivePredicate const backs(LINK, 3);
    // Stops the test here if the predicate offers no keys, since the key checks below would then
    // have no meaning.
    ASSERT_TRUE(backs.indexesCandidates());
    for (Case const& c : cases) {
        DevicePtr const sda = volume("sda", c.identifier, c.model, c.serial);
        DevicePtr const device = candidate(c.type, "c", c.attributes);
        // The volume is the first argument and the candidate the second. The rule is not
        // symmetric: only the candidate's serial is trimmed, for example.
        EXPECT_EQ(backs(sda, device), c.backs) << c.what;
        // The association asks only candidates that share a key with the
        // volume: every pair the rule links shares one.
        std::vector<std::string> wanted;
        std::vector<std::string> given;
        backs.wantedKeys(*sda, wanted);
        backs.candidateKeys(*device, given);
        bool const shared = std::any_of(wanted.begin(), wanted.end(), [&given](std::string const& key) {
            return std::find(given.begin(), given.end(), key) != given.end();
        });
        // Only one direction is required. A shared key without a link is fine, because keys merely
        // narrow the choice and the rule still decides. A link without a shared key would be lost
        // in a real run.
        EXPECT_TRUE(shared || !c.backs) << c.what << ": linked, yet no key in common";
    }
}

// A drive behind a host adapter read through SCSI gives its target port's
// name as its WWID; its volume names the logical unit, which the drive
// keeps beside it: either name ties them.
TEST(StorageVolumeLogicalDrivePredicate, AHostDriveByItsLogicalUnitsNameOrItsWwid)
{
    // The concrete pointer is kept because logicalUnitName is called through it below. The
    // DevicePtr made next owns the drive, so this pointer is good only as long as host is.
    auto* drive = new Schema::NonVelaArrayPhysicalDrive(SchemaTest::deviceInfo("sdb", "", "", "/dev/sdb"),
                                                        SchemaTest::deviceInfo("hba", "", "", "/dev/hba"));
    DevicePtr const host(drive);
    put(host, PD::ATTR_NAME_WWID, "500C0F0000010001");
    put(host, PD::ATTR_NAME_DRIVE_MODEL, "SIM     SAS 1200");
    drive->logicalUnitName("5000C0F000000010");
    struct Case {
        char const* what;
        std::string identifier, serial;  // the volume's (its serial page unread: none)
        bool backs;
    };
    // The volume's model SIM is part of the drive's model in all four cases, but neither side has
    // a serial, so the names decide. The last case shows that two missing serials do not count as
    // equal and that an empty identifier matches neither name.
    std::vector<Case> const cases = {
        {"the logical unit's name", "5000C0F000000010", "", true},
        {"the port's name", "500C0F0000010001", "", true},
        {"another name", "5000C0F000000020", "", false},
        {"no name", "", "", false},
    };
    Operations::StorageVolumeLogicalDrivePredicate const backs(LINK, 3);
    for (Case const& c : cases) {
        DevicePtr const sdb = volume("sdb", c.identifier, "SIM", c.serial);
        EXPECT_EQ(backs(sdb, host), c.backs) << c.what;
        // The association's index asks the drive only when they share a key.
        std::vector<std::string> wanted;
        std::vector<std::string> given;
        backs.wantedKeys(*sdb, wanted);
        backs.candidateKeys(*host, given);
        bool const shared = std::any_of(wanted.begin(), wanted.end(), [&given](std::string const& key) {
            return std::find(given.begin(), given.end(), key) != given.end();
        });
        EXPECT_TRUE(shared || !c.backs) << c.what << ": linked, yet no key in common";
    }
}

// A controller holding one candidate of each kind that backs volume "sda"
// (and a logical drive that does when `logicalMatches`).
struct ModeCase {
    char const* what;
    // Put on the controller before the run. An empty list leaves both mode attributes unset, which
    // counts as RAID mode.
    std::vector<Attr> controller;
    // When false, the logical drive is still in the tree but carries identifier 600F instead of
    // 600A, so it is offered and turned down.
    bool logicalMatches;
    // The names expected, in the order the volume lists them.
    Ids linked;
};

TEST(AssociationStorageVolumeDevice, CandidatesByControllerMode)
{
    Attr const hbaEnabled{AC::ATTR_NAME_HBA_MODE_ENABLED, AC::ATTR_VALUE_HBA_MODE_ENABLED_TRUE};
    // Remote volumes are a fallback for logical drives: RV matches in each case but is linked only
    // where LD does not, and a matching physical drive in mixed mode does not hold it back.
    // Physical drives come in only with HBA or mixed mode. In the last case HBA mode enabled alone
    // would give PD, but the controller mode is set as well and wins, so LD is linked.
    std::vector<ModeCase> const cases = {
        {"RAID mode: logical drives", {}, true, {"LD"}},
        {"RAID mode, no logical drive: remote volumes", {}, false, {"RV"}},
        {"HBA mode enabled: physical drives", {hbaEnabled}, true, {"PD"}},
        {"controller mode HBA", {{AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA}}, true, {"PD"}},
        {"mixed mode: drives and logical drives",
         {{AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_MIXED}}, true, {"PD", "LD"}},
        {"mixed mode, no logical drive: remote volumes too although a drive matched",
         {{AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_MIXED}}, false, {"PD", "RV"}},
        {"the controller mode decides over HBA mode enabled",
         {hbaEnabled, {AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_VELAARRAY}}, true, {"LD"}},
    };
    for (ModeCase const& c : cases) {
        // A new tree for each case, so that neither mode attributes nor links from the case before
        // can affect it.
        DevicePtr const root = SchemaTest::newRoot();
        DevicePtr const controller = SchemaTest::arrayController(root);
        for (Attr const& a : c.controller) {
            put(controller, a.name, a.value);
        }
        DevicePtr const sda = SchemaTest::attach(controller, volume("sda", "600A", "XYZ200", "S1"));
        // The logical drive sits below an array, so it is found only if the search goes deeper
        // than the controller's own children.
        DevicePtr const array = SchemaTest::attach(controller, typed("ATTR_VALUE_TYPE_ARRAY", "A"));
        SchemaTest::attach(array, candidate(LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, "LD",
                                            {{LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, c.logicalMatches ? "600A" : "600F"}}));
        // Matches by model and serial and has no WWID, while LD and RV match by identifier. Each
        // candidate therefore passes the rule for its own type.
        SchemaTest::attach(controller, candidate(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, "PD",
                                                 {{PD::ATTR_NAME_DRIVE_MODEL, "XYZ200"}, {PD::ATTR_NAME_SERIAL_NUMBER, "S1"}}));
        SchemaTest::attach(controller, candidate(RV::ATTR_VALUE_TYPE_REMOTE_VOLUME, "RV",
                                                 {{RV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "600A"}}));
        run<Operations::AssociationStorageVolumeDevice>(sda);
        // In mixed mode PD is expected ahead of LD although the logical drive was attached first,
        // so the physical drives are gone through before the logical ones.
        EXPECT_EQ(linked(sda, LINK), c.linked) << c.what;
    }
}

TEST(AssociationStorageVolumeDevice, LinksBothWaysEveryMatch)
{
    DevicePtr const root = SchemaTest::newRoot();
    DevicePtr const adapter =
        SchemaTest::attach(root, DevicePtr(new Schema::HostBusAdapter(SchemaTest::deviceInfo("hba", "", "", "/dev/hba"))));
    DevicePtr const sdb = SchemaTest::attach(adapter, volume("sdb", "600A", "XYZ200", "S1"));
    // Shared by D1, D2 and the physical drive PD, so PD would pass the rule too. What keeps it out
    // is its type.
    std::vector<Attr> const backing = {{PD::ATTR_NAME_DRIVE_MODEL, "XYZ200"}, {PD::ATTR_NAME_SERIAL_NUMBER, "S1"}};
    DevicePtr const first = SchemaTest::attach(adapter, candidate(ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE, "D1", backing));
    // Puts the second drive one level down, to show that drives inside an enclosure are offered
    // along with those directly on the adapter.
    DevicePtr const enclosure = SchemaTest::attach(adapter, typed("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "E"));
    DevicePtr const second = SchemaTest::attach(enclosure, candidate(ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE, "D2", backing));
    // Below an adapter only drives beside the controllers are offered.
    SchemaTest::attach(adapter, candidate(LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, "LD",
                                          {{LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "600A"}}));
    SchemaTest::attach(adapter, candidate(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, "PD", backing));

    run<Operations::AssociationStorageVolumeDevice>(sdb);
    // Two drives with the same model and serial both back the volume. The search does not stop at
    // the first match.
    EXPECT_EQ(linked(sdb, LINK), (Ids{"D1", "D2"}));
    // The drives list the volume under the same association name that the volume uses for them.
    EXPECT_EQ(linked(first, LINK), Ids{sdb->toString()});
    EXPECT_EQ(linked(second, LINK), Ids{sdb->toString()});

    // Run again: nothing is listed twice.
    run<Operations::AssociationStorageVolumeDevice>(sdb);
    EXPECT_EQ(linked(sdb, LINK), (Ids{"D1", "D2"}));
}

// An adapter's volumes in one association pass, each linked to its own
// drive, by model and serial number or by world wide name alone.
TEST(AssociationStorageVolumeDevice, ManyVolumesFindTheirDrivesByKey)
{
    DevicePtr const root = SchemaTest::newRoot();
    DevicePtr const adapter =
        SchemaTest::attach(root, DevicePtr(new Schema::HostBusAdapter(SchemaTest::deviceInfo("hba", "", "", "/dev/hba"))));
    std::vector<DevicePtr> volumes;
    constexpr int DISKS = 40;
    for (int disk = 0; disk < DISKS; ++disk) {
        std::string const n = std::to_string(disk);
        // Even disks are tied by model and serial, odd ones by name alone. Disk 4 has serial S4
        // and its drive an empty WWID. Disk 5 has no model or serial, and its drive's WWID
        // 5000C5005 equals the volume's identifier.
        bool const byName = disk % 2 == 0;
        volumes.push_back(SchemaTest::attach(
            adapter, volume("sd" + n, "5000C500" + n, byName ? "XYZ200" : "", byName ? "S" + n : "")));
        // The strings behind c_str are temporaries that last until the end of this whole
        // statement. That is long enough, since candidate puts the attributes within it. Moving
        // the attribute list into a variable of its own would leave the pointers dangling.
        SchemaTest::attach(adapter, candidate(ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE, "D" + n,
                                              {{PD::ATTR_NAME_DRIVE_MODEL, "ATA XYZ200"},
                                               {PD::ATTR_NAME_SERIAL_NUMBER, ("S" + n).c_str()},
                                               {PD::ATTR_NAME_WWID, byName ? "" : ("5000C500" + n).c_str()}}));
    }
    {
        // The object is not used by name; what matters is that it lives across the whole loop, so
        // the runs inside belong to one pass. Volumes and drives are all attached before it is
        // created, so the tree does not change during the pass.
        Core::DeviceAssociationOperation::PassIndex const pass;
        for (DevicePtr const& sd : volumes) {
            run<Operations::AssociationStorageVolumeDevice>(sd);
        }
    }
    for (int disk = 0; disk < DISKS; ++disk) {
        // Exactly one drive is expected for each volume. All the drives share one model, and some
        // serials begin with others, so volume 2 with serial S2 must find D2 and not D20, whose
        // serial is S20.
        EXPECT_EQ(linked(volumes[static_cast<std::size_t>(disk)], LINK), Ids{"D" + std::to_string(disk)}) << disk;
    }
}

} // namespace

}  // namespace VolumeAssociationTest
